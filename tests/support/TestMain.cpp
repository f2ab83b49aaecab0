#include <gtest/gtest.h>

// One main for every test binary, so process-wide environments (the GL context, the
// resource folders) are registered in a single place.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
