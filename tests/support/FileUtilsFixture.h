#pragma once

#include "core/FileUtils.h"
#include "platform/FileUtilsLinux.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace arbor::test
{

// A fresh file-utilities instance whose resource root and writable path are temporary folders,
// destroyed again after the test.
class FileUtilsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        e2d::FileUtils::destroyInstance();
        files_ = static_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance());
        ASSERT_NE(files_, nullptr);
        files_->setResourceRoot(resources_.path());
        files_->setWritablePath(writable_.path());
    }
    void TearDown() override { e2d::FileUtils::destroyInstance(); }

    TempFolder resources_;
    TempFolder writable_;
    e2d::FileUtilsLinux* files_ = nullptr;
};

} // namespace arbor::test
