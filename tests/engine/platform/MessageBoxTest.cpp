/*
 * Checks that a message box does not wait for an answer but is recorded and printed to stdout,
 * with null title and text stored as empty strings.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, RecordsEachAlertAndReturnsAtOnce)
{
    // The record is shared by the process, so it must be emptied before counting.
    e2d::clearShownMessageBoxes();
    testing::internal::CaptureStdout();
    e2d::showMessageBox("メールを送信しました", "Mail");
    e2d::showMessageBox(nullptr, nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    const auto& shown = e2d::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Mail");
    EXPECT_EQ(shown[0].message, "メールを送信しました");
    EXPECT_EQ(shown[1].title, "");
    EXPECT_EQ(shown[1].message, "");
    EXPECT_NE(output.find("MessageBox: [Mail] メールを送信しました (OK)"), std::string::npos);
    e2d::clearShownMessageBoxes();
    EXPECT_TRUE(e2d::shownMessageBoxes().empty());
}

} // namespace
