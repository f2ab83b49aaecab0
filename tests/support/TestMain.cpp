#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Every test process works in the build's own folders, however it is started (CTest, by hand, by
// a debugger): the bundle the build made, and a private home for settings, saves and caches.
// OpenAL gets its null back-end unless a test asks for another in a child process.
void isolateEnvironment()
{
    const std::string build = ARBOR_TEST_BUILD_DIR;
    const std::string home = build + "/test-home";
    setenv("ARBOR_RESOURCE_ROOT", (build + "/resources").c_str(), 1);
    setenv("ARBOR_WRITABLE_PATH", (home + "/data/arbor/").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    // No operator settings: the network services stay off unless a test gives its own file.
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
}

} // namespace

// fontconfig keeps its caches for the process's life behind offsets the leak checker cannot
// follow; everything it allocates would be reported as leaked once a test draws system-font text.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// One main for every test binary, so process-wide environments (the GL context, the
// resource folders) are registered in a single place.
int main(int argc, char** argv)
{
    isolateEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    // Owns the GL context; the context itself is only made by the first test that needs it.
    ::testing::AddGlobalTestEnvironment(new e2d::test::GLEnvironment());
    return RUN_ALL_TESTS();
}
