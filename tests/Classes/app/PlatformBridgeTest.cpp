/*
 * Covers the functions through which the game reaches the system: text measured in UTF-16 units,
 * notifications, device names, mail, web pages and shared posts. The first fixture reads the
 * records those functions keep, with the opening of addresses left off by default. The second one
 * turns it on and puts a small script named xdg-open at the front of the PATH, so an address
 * travels from the bridge through the application to a real process and back through a file.
 * Records and settings are process-wide, so both fixtures clean them up around each test.
 */
#include "app/PlatformBridge.h"

#include "app/CServiceSettings.h"
#include "core/FileUtils.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class PlatformBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The records outlive a single test, so they are emptied here as well as afterwards; the
        // exact counts in the tests depend on it.
        clearAdRecord();
        e2d::clearShownMessageBoxes();
        cancelAllLocalNotifications();
    }
    void TearDown() override
    {
        clearAdRecord();
        e2d::clearShownMessageBoxes();
        cancelAllLocalNotifications();
        // Settings loaded by one test would otherwise decide in the next whether pages are opened.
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
    // The units are 0 "a", 1 "食", 2 and 3 "😀", 4 "b". A range is past the end when start + length
    // exceeds 5: 3 + 3 gives 6 and returns the whole text, while 5 + 0 gives exactly 5 and returns
    // nothing. A range that holds half of a pair drops that half: 3 + 2 covers units 3 and 4, and
    // only "b" is left.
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
    // 0xC3 opens a two-byte character, but "z" cannot continue it, so it stands as one unit of its
    // own. The units are "a", 0xFF, 0xC3 and "z", and the range takes the middle two.
    EXPECT_EQ(substringUtf16("a\xff\xc3z", 1, 2), "\xff\xc3");
    // Decoded blindly, these three bytes would give U+D800, half of a surrogate pair; they are
    // counted as three malformed bytes instead.
    EXPECT_EQ(getUtf16Length("\xed\xa0\x80"), 3u) << "an encoded surrogate is not a character";
}

TEST_F(PlatformBridgeTest, OneNotificationPerTagIsPending)
{
    scheduleLocalNotification("菜单全部卖完了哦！", 60, "", 1, 1);
    scheduleLocalNotification("体力全部恢复了哦！", 30, "", 1, 2);
    // The tag of the first notification again: this one takes its place and goes to the end of the
    // list, so tag 2 comes first below and tag 1 has a delay of 90.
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
    // An identifier missing from the table is returned unchanged, the empty one included. For the
    // simulator's processor names the width decides: x86_64 is an iPhone at 640 and an iPad at
    // 768.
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
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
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
    // Only a sent or failed mail brings an alert; cancelling and saving stay silent. The last case
    // sets the result to Sent on purpose: without a mail account nothing is composed, so that
    // result must not be announced.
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
        // Set after the clearing, because clearAdRecord() resets switches as well as records; the
        // share at the end of this test depends on that.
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
        // The support id closes the body, behind the version, device and system lines.
        const std::string expected = "\n\n世界树市集 (v" + getAppVersion() + ")\nDevice: " + getDeviceModelName() +
                                     "\nSystem: " + getSystemInfo() + "\nSupportID: -";
        EXPECT_EQ(mail.body, expected);
    }
    setShareAvailableForTest(false);
    EXPECT_FALSE(shareToTwitter("文", "").offered);
    EXPECT_TRUE(getComposedShares().empty());
    // This also makes sharing available again: the next share is composed although nothing else
    // switches it back on.
    clearAdRecord();
    shareToTwitter("文", "/tmp/shot.png");
    ASSERT_EQ(getComposedShares().size(), 1u);
    EXPECT_EQ(getComposedShares()[0].imagePath, "/tmp/shot.png");
}

TEST_F(PlatformBridgeTest, OnlyWebPagesAreOpenedAndOnlyWhenTheSettingsAllow)
{
    testing::internal::CaptureStdout();
    // Refusal depends on the scheme. The last entry has no colon after "https", so it does not
    // count as a web address.
    for (const char* url : {"file:///etc/passwd", "itms-apps://x", "javascript:alert(1)", "", "https//x"})
        EXPECT_EQ(openUrl(url), LinkResult::Refused) << url;
    // The scheme is compared without regard to case, and the address is passed on in the spelling
    // it came in.
    for (const char* url : {"HTTPS://example.org/a", "http://example.org/b"})
        EXPECT_EQ(openUrl(url), LinkResult::SwitchedOff) << url;
    const std::string log = testing::internal::GetCapturedStdout();
    // The record holds addresses that passed the scheme check even though opening is switched off;
    // the refused ones are not in it.
    EXPECT_EQ(getOpenedUrls(), (std::vector<std::string>{"HTTPS://example.org/a", "http://example.org/b"}));
    EXPECT_NE(log.find("openUrl: refused a URL that is not http or https"), std::string::npos);
    EXPECT_NE(log.find("opening pages and mail is switched off"), std::string::npos) << "nothing reaches the browser";
}

// The review page is the settings' address; without one nothing is opened, and the log says so
// as information.
TEST_F(PlatformBridgeTest, TheReviewPageIsTheSettingsAddress)
{
    testing::internal::CaptureStdout();
    // No settings have been loaded yet, so there is no address to open.
    EXPECT_EQ(openReviewPage(), LinkResult::NoAddress);
    EXPECT_TRUE(getOpenedUrls().empty());
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(R"({"review_url": "https://store.example.org/review"})"));
    // The settings now hold an address but do not allow opening, so the page is recorded and goes
    // no further.
    EXPECT_EQ(openReviewPage(), LinkResult::SwitchedOff);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(getOpenedUrls(), std::vector<std::string>{"https://store.example.org/review"});
    EXPECT_NE(log.find("the review page: no address in the services settings"), std::string::npos) << log;
}

// The mailto: address keeps the recipient's "@" and encodes all else a mail program could read as
// a delimiter.
TEST_F(PlatformBridgeTest, MailtoAddressesEncodeEverythingButTheRecipientsAt)
{
    // The plus sign in the recipient becomes %2B, while its "@" stays. In subject and body the
    // space becomes %20 and the line break %0A.
    EXPECT_EQ(buildMailtoUrl("help+arbor@example.org", "世界树市集 Support", "有问题 & 想法?\na=b #1"),
              "mailto:help%2Barbor@example.org?subject=%E4%B8%96%E7%95%8C%E6%A0%91%E5%B8%82%E9%9B%86%20Support"
              "&body=%E6%9C%89%E9%97%AE%E9%A2%98%20%26%20%E6%83%B3%E6%B3%95%3F%0Aa%3Db%20%231");
    // Only the "@" in front of the domain stays; the earlier one belongs to the mailbox name and
    // becomes %40.
    EXPECT_EQ(buildMailtoUrl("a@b@c.test", "s", ""), "mailto:a%40b@c.test?subject=s&body=") << "the last @ parts it";
    EXPECT_EQ(buildMailtoUrl("nobody", "", ""), "mailto:nobody?subject=&body=");
}

} // namespace

// A stand-in xdg-open in front of the PATH that writes its arguments, one a line, to a file; and
// the application that hands addresses to it.
class DesktopOpenerTest : public PlatformBridgeTest
{
protected:
    // Keeps each address its opener was started with.
    class ProbeApplication : public e2d::Application
    {
    public:
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        bool openURL(const std::string& url) override
        {
            // The real opening is done by the base class; an address is kept only if that reports
            // a start, so a failed attempt leaves the list empty.
            const bool started = e2d::Application::openURL(url);
            if (started)
                opened.push_back(url);
            return started;
        }
        std::vector<std::string> opened;
    };

    void SetUp() override
    {
        PlatformBridgeTest::SetUp();
        ASSERT_FALSE(folder_.path().empty());
        // The script writes to a temporary name and renames the file when it is complete, so the
        // waiting test never reads a half-written log. Each argument gets its own line, which
        // would reveal an address that was split.
        const std::string script = folder_.write("bin/xdg-open", "#!/bin/sh\n"
                                                                 "printf '%s\\n' \"$@\" > \"$OPEN_LOG.tmp\"\n"
                                                                 "mv \"$OPEN_LOG.tmp\" \"$OPEN_LOG\"\n");
        // A file has to be executable to be found and started through the PATH.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // An existing folder without any programs, used as the PATH where no opener may be found.
        std::filesystem::create_directories(folder_.path() + "empty");
        const char* path = std::getenv("PATH");
        // The script's folder comes first so that it wins over an installed xdg-open. The old PATH
        // stays behind it because the script itself calls mv.
        fullPath_ = folder_.path() + "bin:" + (path ? path : "/usr/bin:/bin");
        environment_.set("PATH", fullPath_);
        logPath_ = folder_.path() + "open.log";
        // The opener inherits the environment, which is how the script learns where to write.
        environment_.set("OPEN_LOG", logPath_);
        oldWritable_ = e2d::FileUtils::getInstance()->getWritablePath();
        // Shared posts are written below the writable path, so it is moved into the temporary
        // folder for the test.
        e2d::FileUtils::getInstance()->setWritablePath(folder_.path() + "save/");
        ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(R"({"open_urls": true})"));
    }
    void TearDown() override
    {
        e2d::FileUtils::getInstance()->setWritablePath(oldWritable_);
        PlatformBridgeTest::TearDown();
    }

    // The stand-in's arguments, waited for; empty when it never ran.
    std::string waitForOpener(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            if (std::filesystem::exists(logPath_))
            {
                const std::string text = folder_.read("open.log");
                // Removed after reading, so that the next wait sees the next start and not this
                // one again.
                std::filesystem::remove(logPath_);
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // An empty result means the time ran out; a run of the script leaves at least a line
        // break.
        return std::string();
    }

    // Members are destroyed in reverse order, so the environment guard goes before the folder that
    // PATH and OPEN_LOG point into.
    arbor::test::TempFolder folder_;
    arbor::test::ScopedEnvironment environment_;
    std::string fullPath_;
    std::string logPath_;
    std::string oldWritable_;
};

TEST_F(DesktopOpenerTest, PagesAndTheSupportMailGoToTheDesktopsOpener)
{
    // An application has to exist for an address to be handed on; without one the result is
    // NoOpener, as the next test shows.
    ProbeApplication application;
    // A shell would end the command at the semicolon and run touch. The address must arrive whole,
    // as a single argument.
    EXPECT_EQ(openUrl("https://news.example.org/a?b=c;touch${IFS}x"), LinkResult::Opened);
    EXPECT_EQ(waitForOpener(std::chrono::seconds(20)), "https://news.example.org/a?b=c;touch${IFS}x\n");

    EXPECT_EQ(openSupportMail("help+arbor@example.org", "世界树市集", "-"), LinkResult::Opened);
    const std::string mailto = waitForOpener(std::chrono::seconds(20));
    ASSERT_FALSE(mailto.empty());
    // The version, device and system between are this machine's.
    const std::string start = "mailto:help%2Barbor@example.org?subject=%E4%B8%96%E7%95%8C%E6%A0%91%E5%B8%82%E9%9B%86"
                              "%20Support&body=%0A%0A%E4%B8%96%E7%95%8C%E6%A0%91%E5%B8%82%E9%9B%86%20%28v";
    const std::string end = "%0ASupportID%3A%20-\n";
    EXPECT_EQ(mailto.rfind(start, 0), 0u) << mailto;
    // Without this check a shorter text would make the subtraction below wrap to a huge position,
    // and substr would throw.
    ASSERT_GE(mailto.size(), end.size());
    EXPECT_EQ(mailto.substr(mailto.size() - end.size()), end) << mailto;
    EXPECT_NE(mailto.find("%29%0ADevice%3A%20"), std::string::npos) << mailto;
    EXPECT_NE(mailto.find("%0ASystem%3A%20"), std::string::npos) << mailto;
    // Line breaks of the mail are encoded as %0A, so the only real one is the one the script's
    // printf adds at the end.
    EXPECT_EQ(mailto.find('\n'), mailto.size() - 1) << "one argument, one line";
    // The page and the mail both went through the application's openURL.
    EXPECT_EQ(application.opened.size(), 2u);
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(std::filesystem::exists(folder_.path() + "x")) << "no shell ran the address";
}

TEST_F(DesktopOpenerTest, WhatCannotOpenSaysWhy)
{
    struct Case
    {
        const char* name;
        bool application;
        bool opener;
        const char* settings;
        std::string url;
        LinkResult result;
    };
    // Each case takes away or changes one thing the opening needs, and the last one shows that
    // mailto: is refused by openUrl even with everything in place.
    const Case cases[] = {
        {"no opener on the PATH", true, false, R"({"open_urls": true})", "https://a.test/", LinkResult::NoOpener},
        {"no application", false, true, R"({"open_urls": true})", "https://a.test/", LinkResult::NoOpener},
        {"switched off", true, true, "{}", "https://a.test/", LinkResult::SwitchedOff},
        {"not a web page", true, true, R"({"open_urls": true})", "mailto:a@b.test", LinkResult::Refused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearAdRecord();
        environment_.set("PATH", c.opener ? fullPath_ : folder_.path() + "empty");
        ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(c.settings));
        // The application is created only for the cases that ask for one and ends with the
        // iteration, so the "no application" case really runs without it.
        std::optional<ProbeApplication> application;
        if (c.application)
        {
            application.emplace();
        }
        EXPECT_EQ(openUrl(c.url), c.result);
        if (application)
        {
            EXPECT_TRUE(application->opened.empty());
        }
    }
    // A mail that cannot be sent brings the system alert as well; one without an address is not tried.
    ProbeApplication application;
    environment_.set("PATH", folder_.path() + "empty");
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(R"({"open_urls": true})"));
    clearAdRecord();
    EXPECT_EQ(openSupportMail("help@example.org", "世界树市集", "-"), LinkResult::NoOpener);
    EXPECT_EQ(alerts(), std::vector<std::string>{"メール初期化エラー: メール機能を利用できません。"});
    EXPECT_EQ(openSupportMail("", "世界树市集", "-"), LinkResult::NoAddress);
    // Still the one alert from the call before: a missing address is reported through the result
    // alone.
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(application.opened.empty());
}

TEST_F(DesktopOpenerTest, ASharedPostIsWrittenWhereThePlayerCanFindIt)
{
    ProbeApplication application;
    const std::string picture = folder_.write("save/screenshot.jpg", "JPEG");
    const SharedPost first = shareToTwitter("「面包」做好了！ #世界树市集", picture);
    const SharedPost second = shareToTwitter("第二次", "");
    EXPECT_TRUE(first.offered);
    // Text and picture of one post share a number, and the picture keeps its extension.
    EXPECT_EQ(first.textPath, getShareFolder() + "share_001.txt");
    EXPECT_EQ(first.picturePath, getShareFolder() + "share_001.jpg");
    EXPECT_EQ(second.textPath, getShareFolder() + "share_002.txt");
    EXPECT_EQ(second.picturePath, "");
    EXPECT_EQ(folder_.read("save/share/share_001.txt"), "「面包」做好了！ #世界树市集\n");
    EXPECT_EQ(folder_.read("save/share/share_001.jpg"), "JPEG");
    EXPECT_EQ(folder_.read("save/share/share_002.txt"), "第二次\n");
    EXPECT_FALSE(folder_.exists("save/share/share_002.jpg"));
    EXPECT_TRUE(application.opened.empty()) << "nothing is opened for a share";

    // The first free number: a gap is filled, then the numbers go on past the file that is there.
    folder_.write("save/share/share_004.txt", "");
    // 001, 002 and 004 are taken, so the next post fills 003. The one after it finds all four in
    // use and becomes 005.
    EXPECT_EQ(shareToTwitter("第三次", "").textPath, getShareFolder() + "share_003.txt");
    EXPECT_EQ(shareToTwitter("第五次", "").textPath, getShareFolder() + "share_005.txt");
    EXPECT_EQ(folder_.read("save/share/share_004.txt"), "") << "never overwritten";
    // Past the three-digit names, a name grows a digit rather than being cut to one already used.
    EXPECT_EQ(shareFileStem(999), "share_999");
    EXPECT_EQ(shareFileStem(1000), "share_1000");

    // A folder that cannot be made: nothing is reported as written.
    folder_.write("blocked", "a file where the folder would go");
    // "blocked" is an ordinary file, so no share folder can be created below it.
    e2d::FileUtils::getInstance()->setWritablePath(folder_.path() + "blocked/");
    const SharedPost blocked = shareToTwitter("文", "");
    // The post still counts as offered; only the empty path tells that no file was written.
    EXPECT_TRUE(blocked.offered);
    EXPECT_EQ(blocked.textPath, "");
}
