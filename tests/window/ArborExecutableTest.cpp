// The arbor executable's headless screenshot: run as a child process, its PNG read back.

#include "core/AutoreleasePool.h"
#include "renderer/Image.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

#ifdef ARBOR_EXECUTABLE
int runArbor(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ARBOR_EXECUTABLE);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ArborExecutable, HeadlessScreenshotIsAFullScreenPng)
{
    arbor::test::TempFolder folder;
    const std::string shot = folder.path() + "shot.png";
    ASSERT_EQ(runArbor({"--headless", "--frames", "3", "--screenshot", shot}), 0);
    auto* image = new e2d::Image();
    ASSERT_TRUE(image->initWithImageFileAsGiven(shot));
    EXPECT_EQ(image->getFileType(), e2d::Image::Format::PNG);
    EXPECT_EQ(image->getWidth(), 640);
    EXPECT_EQ(image->getHeight(), 960);
    image->release();
}

TEST(ArborExecutable, FrameBoundIsRequiredForAScreenshot)
{
    EXPECT_EQ(runArbor({"--headless", "--screenshot", "x.png", "--frames"}), 2);
}
#endif

} // namespace
