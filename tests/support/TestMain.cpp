#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARBOR_EARLY_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ARBOR_EARLY_LEAK_CHECK 1
#endif
#ifdef ARBOR_EARLY_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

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
    const int result = RUN_ALL_TESTS();
#ifdef ARBOR_EARLY_LEAK_CHECK
    // The leak check runs here, while the threads the GL driver and the audio library started sit
    // idle. At exit their libraries stop and join those threads while the checker suspends the
    // process, and its tracer now and then crashed reading a half-gone thread's TLS. A leak still
    // fails the process as the check at exit would; the one at exit is then skipped.
    __lsan_do_leak_check();
#endif
    return result;
}
