#include "app/PlatformBridge.h"

#include "app/CServiceSettings.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class PlatformBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearAdRecord();
        e2d::clearShownMessageBoxes();
        cancelAllLocalNotifications();
    }
    void TearDown() override
    {
        clearAdRecord();
        e2d::clearShownMessageBoxes();
        cancelAllLocalNotifications();
        CServiceSettings::destroyInstanceForTest();
    }

    static std::vector<std::string> alerts()
    {
        std::vector<std::string> shown;
        for (const e2d::MessageBoxRecord& alert : e2d::shownMessageBoxes())
            shown.push_back(alert.title + ": " + alert.message);
        return shown;
    }
};

TEST_F(PlatformBridgeTest, Utf16SubstringsTakeWholeCharactersAndTheWholeTextPastTheEnd)
{
    // Five units: "a", "食", "😀" (two), "b".
    const std::string text = "a食😀b";
    ASSERT_EQ(getUtf16Length(text), 5u);
    struct Case
    {
        std::uint32_t start;
        std::uint32_t length;
        std::string expected;
    };
    const Case cases[] = {
        {3, 3, text},                 // past the end: the whole text
        {1, 2, "食"},                 // the pair's first half would be cut: left out
        {1, 3, "食😀"},
        {0, 5, text},
        {3, 2, "b"},                  // starts inside the pair
        {2, 2, "😀"},
        {5, 0, ""},
        {1, 0xFFFFFFFFu, text},       // 1 + length wraps to 0 in 32 bits
        {0xFFFFFFFFu, 1, text},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        EXPECT_EQ(substringUtf16(text, c.start, c.length), c.expected);
    }
    // Malformed bytes count one unit each and come back as they were.
    EXPECT_EQ(getUtf16Length("a\xff\xc3"), 3u);
    EXPECT_EQ(substringUtf16("a\xff\xc3z", 1, 2), "\xff\xc3");
    EXPECT_EQ(getUtf16Length("\xed\xa0\x80"), 3u) << "an encoded surrogate is not a character";
}

TEST_F(PlatformBridgeTest, OneNotificationPerTagIsPending)
{
    scheduleLocalNotification("菜单全部卖完了哦！", 60, "", 1, 1);
    scheduleLocalNotification("体力全部恢复了哦！", 30, "", 1, 2);
    scheduleLocalNotification("菜单全部卖完了哦！", 90, "", 1, 1);
    const std::vector<LocalNotification>& pending = getScheduledLocalNotifications();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].tag, 2);
    EXPECT_EQ(pending[1].tag, 1);
    EXPECT_EQ(pending[1].delaySeconds, 90);
    cancelLocalNotification(1);
    ASSERT_EQ(getScheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(getScheduledLocalNotifications()[0].tag, 2);
}

TEST_F(PlatformBridgeTest, ModelNamesComeFromTheTableOrAreTheIdentifier)
{
    struct Case
    {
        const char* identifier;
        float width;
        const char* name;
    };
    const Case cases[] = {
        {"iPhone1,1", 320, "iPhone 1G"},
        {"iPad4,9", 768, "iPad mini 3G (Cellular)"},
        {"iPod5,1", 320, "iPod touch 5G"},
        {"iPhone9,9", 320, "iPhone9,9"},
        {"x86_64", 640, "iPhone Simulator"},
        {"x86_64", 768, "iPad Simulator"},
        {"i386", 320, "iPhone Simulator"},
        {"aarch64", 640, "aarch64"},
        {"", 640, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(modelNameForModelIdentifier(c.identifier, c.width), c.name);
    }
    EXPECT_FALSE(getDeviceModelName().empty());
    EXPECT_EQ(getSystemInfo().rfind("Linux ", 0), 0u) << getSystemInfo();
    const std::string a = createUuid();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_NE(a, createUuid());
}

TEST_F(PlatformBridgeTest, TheSupportMailEndsWithTheSupportIdAndItsResultIsAnnounced)
{
    struct Case
    {
        const char* name;
        bool available;
        MailResult result;
        std::vector<std::string> alerts;
        bool composed;
    };
    const Case cases[] = {
        {"cancelled", true, MailResult::Cancelled, {}, true},
        {"saved", true, MailResult::Saved, {}, true},
        {"sent", true, MailResult::Sent, {"送信成功: メールの送信に成功しました。"}, true},
        {"failed", true, MailResult::Failed, {"送信失敗: メールの送信に失敗しました。"}, true},
        {"no mail account", false, MailResult::Sent, {"メール初期化エラー: メール機能を利用できません。"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearAdRecord();
        e2d::clearShownMessageBoxes();
        setMailAvailableForTest(c.available);
        setMailResultForTest(c.result);
        openSupportMail("help@example.org", "世界树市集", "-");
        EXPECT_EQ(alerts(), c.alerts);
        ASSERT_EQ(getComposedMails().size(), c.composed ? 1u : 0u);
        if (!c.composed)
            continue;
        const ComposedMail& mail = getComposedMails()[0];
        EXPECT_EQ(mail.recipient, "help@example.org");
        EXPECT_EQ(mail.subject, "世界树市集 Support");
        const std::string expected = "\n\n世界树市集 (v" + getAppVersion() + ")\nDevice: " + getDeviceModelName() +
                                     "\nSystem: " + getSystemInfo() + "\nSupportID: -";
        EXPECT_EQ(mail.body, expected);
    }
    setShareAvailableForTest(false);
    shareToTwitter("文", "");
    EXPECT_TRUE(getComposedShares().empty());
    clearAdRecord();
    shareToTwitter("文", "/tmp/shot.png");
    ASSERT_EQ(getComposedShares().size(), 1u);
    EXPECT_EQ(getComposedShares()[0].imagePath, "/tmp/shot.png");
}

TEST_F(PlatformBridgeTest, OnlyWebPagesAreOpenedAndOnlyWhenTheSettingsAllow)
{
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(R"({"review_url":"https://store.example.org/r"})"));
    testing::internal::CaptureStdout();
    for (const char* url : {"file:///etc/passwd", "itms-apps://x", "javascript:alert(1)", "", "https//x",
                            "HTTPS://example.org/a", "http://example.org/b"})
        openUrl(url);
    openReviewPage();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(getOpenedUrls(),
              (std::vector<std::string>{"HTTPS://example.org/a", "http://example.org/b", "https://store.example.org/r"}));
    EXPECT_NE(log.find("openUrl: refused a URL that is not http or https"), std::string::npos);
    EXPECT_NE(log.find("opening pages is switched off"), std::string::npos) << "nothing reaches the browser";
}

} // namespace
