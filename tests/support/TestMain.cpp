#include "support/GLTest.h"

#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    // Owns the GL context; the context itself is only made by the first test that needs it.
    ::testing::AddGlobalTestEnvironment(new e2d::test::GLEnvironment());
    return RUN_ALL_TESTS();
}
