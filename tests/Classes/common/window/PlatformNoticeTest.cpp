#include "common/window/PlatformNotice.h"

#include "Classes/common/window/WindowFixture.h"
#include "app/CServiceSettings.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "platform/Application.h"
#include "support/TempFolder.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An application whose desktop opener always starts.
class OpeningApplication : public e2d::Application
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool openURL(const std::string&) override { return true; }
};

class PlatformNoticeWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { messages_.push_back(window); });
    }
    void TearDown() override
    {
        CMessageWindow::setShowObserver(nullptr);
        CServiceSettings::destroyInstanceForTest();
        clearAdRecord();
        WindowTest::TearDown();
    }
    // The toast's text while it shows; empty when none shows.
    static std::string toast()
    {
        CInstantMessageWindow* toast = CInstantMessageWindow::getInstance();
        return toast != nullptr && toast->isRunning() && toast->getLabel() != nullptr ? toast->getLabel()->getString()
                                                                                      : "";
    }
    std::vector<CMessageWindow*> messages_;
};

// A page button's every outcome reaches the player through the one helper: a passing line when
// the page opened, a message to close when it could not, and nothing for an address the game
// refuses (a fault of the data, logged).
TEST_F(PlatformNoticeWindowTest, APageButtonTellsThePlayerHowItWent)
{
    struct Case
    {
        const char* name;
        const char* settings;
        bool application;
        const char* url;
        bool opened;
        const char* toast;   // the passing line, or null
        const char* message; // the message's one page, or null
    };
    const Case cases[] = {
        {"opened", R"({"open_urls": true})", true, "https://example.org/help", true, "已在浏览器中打开页面。", nullptr},
        {"switched off", "{}", true, "https://example.org/help", false, nullptr, "打开网页的功能已关闭。"},
        {"no opener", R"({"open_urls": true})", false, "https://example.org/help", false, nullptr,
         "没有能打开网页的应用。"},
        {"no address", R"({"open_urls": true})", true, "", false, nullptr, "此页面目前无法显示。"},
        {"refused", R"({"open_urls": true})", true, "file:///etc/passwd", false, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(c.settings));
        std::unique_ptr<OpeningApplication> application(c.application ? new OpeningApplication() : nullptr);
        CInstantMessageWindow::destroyInstanceForTest();
        messages_.clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(openPageAndTell(c.url, "the help page"), c.opened);
        testing::internal::GetCapturedStdout();
        frame();
        EXPECT_EQ(toast(), c.toast != nullptr ? c.toast : "");
        ASSERT_EQ(messages_.size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
        {
            EXPECT_EQ(messages_[0]->getPages(), std::vector<std::string>{c.message});
            messages_[0]->removeFromParent();
        }
    }
}

TEST(PlatformNoticeTest, AShareSaysWhereItWasWrittenFromTheHomeFolder)
{
    arbor::test::ScopedEnvironment environment;
    environment.set("HOME", "/home/player");
    struct Case
    {
        const char* name;
        SharedPost post;
        PlatformNotice notice;
    };
    const Case cases[] = {
        {"not offered", {false, "", ""}, {}},
        {"not written", {true, "", ""}, {"分享的内容无法保存。", true}},
        {"text and picture under home",
         {true, "/home/player/.local/share/arbor/share/share_001.txt",
          "/home/player/.local/share/arbor/share/share_001.jpg"},
         {"分享的内容已保存到\n~/.local/share/arbor/share/\nshare_001.txt\nshare_001.jpg", true}},
        {"text elsewhere",
         {true, "/srv/game/share/share_1000.txt", ""},
         {"分享的内容已保存到\n/srv/game/share/\nshare_1000.txt", true}},
        {"a folder only starting like home",
         {true, "/home/player2/share/share_002.txt", ""},
         {"分享的内容已保存到\n/home/player2/share/\nshare_002.txt", true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlatformNotice notice = shareNotice(c.post);
        EXPECT_EQ(notice.text, c.notice.text);
        EXPECT_EQ(notice.lasting, c.notice.lasting);
    }
}

TEST(PlatformNoticeTest, AShareInAFolderGivenRelativeToTheGamesStartNamesItsWholePath)
{
    // The game started in the home folder with a save folder of "save/": the path a player finds.
    arbor::test::ScopedEnvironment environment;
    environment.set("HOME", std::filesystem::current_path().string());
    EXPECT_EQ(shareNotice({true, "save/share/share_003.txt", "save/./share/share_003.jpg"}).text,
              "分享的内容已保存到\n~/save/share/\nshare_003.txt\nshare_003.jpg");
    environment.set("HOME", "/nowhere-near");
    const std::string whole = (std::filesystem::current_path() / "save/share/").string();
    EXPECT_EQ(shareNotice({true, "save/share/share_004.txt", ""}).text,
              "分享的内容已保存到\n" + whole + "\nshare_004.txt");
}

} // namespace
