#pragma once

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

namespace e2d::test {

// The process's headless GL context, created on the first call (so processes that run no GL
// test never pay for it); null when it cannot be made.
HeadlessGLContext* sharedGLContext();

// Owns the shared context; registered once by the test main, tears the context down at exit.
class GLEnvironment : public ::testing::Environment
{
public:
    void TearDown() override;
};

// Fixture for tests that draw or compile: fails, never skips, without a GL context, and
// leaves the engine's GL caches fresh for the next test.
class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    HeadlessGLContext* context() const { return sharedGLContext(); }
};

} // namespace e2d::test
