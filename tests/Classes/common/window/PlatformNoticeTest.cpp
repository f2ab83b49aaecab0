/*
 * Checks what the player is told after the game hands a page, a mail or a share to the platform.
 * The window test pushes the information window's buttons under different settings and platform
 * answers, then reads two places: the shared toast for a passing line, and the list filled by the
 * message window's show observer for a message to close. The share tests need no window: they call
 * shareNotice with chosen paths and home folders and compare the text it returns.
 */
#include "common/window/PlatformNotice.h"

#include "Classes/common/window/WindowFixture.h"
#include "app/CServiceSettings.h"
#include "cockpit/information/CInformationWindow.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "support/TempFolder.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An application whose desktop opener starts, or fails, as the test says.
class DesktopApplication : public e2d::Application
{
public:
    explicit DesktopApplication(bool opens) : opens_(opens) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Ignores the address and starts nothing: the test decides the answer, and no browser or mail
    // program opens while it runs.
    bool openURL(const std::string&) override { return opens_; }

private:
    bool opens_;
};

class PlatformNoticeWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself before using a fixture that is half set up.
        if (HasFatalFailure())
            return;
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { messages_.push_back(window); });
    }
    void TearDown() override
    {
        // The observer holds this fixture, so it must be gone before the fixture is, or a message
        // shown in a later test would write to a destroyed list.
        CMessageWindow::setShowObserver(nullptr);
        CServiceSettings::destroyInstanceForTest();
        clearAdRecord();
        e2d::clearShownMessageBoxes();
        WindowTest::TearDown();
    }
    // The toast's text while it shows; empty when none shows.
    static std::string toast()
    {
        // The instance outlives its showing and keeps its label, so the text counts only while the
        // toast is running. Without that check an old line would pass for a new one.
        CInstantMessageWindow* toast = CInstantMessageWindow::getInstance();
        return toast != nullptr && toast->isRunning() && toast->getLabel() != nullptr ? toast->getLabel()->getString()
                                                                                      : "";
    }
    // Not owned: the scene may let a window go while its address is still listed here, so the list
    // is emptied before each case.
    std::vector<CMessageWindow*> messages_;
};

// The information window's page and mail buttons, driven as a player pushes them, with each
// answer of the platform: whatever became of the page or the mail, the player is told on screen
// (a passing line when it opened, a message to close when it did not), except for an address the
// game refuses (a fault of the server's data, logged).
TEST_F(PlatformNoticeWindowTest, ThePageAndMailButtonsTellThePlayerWhatBecameOfThem)
{
    struct Case
    {
        const char* name;
        CInformationWindow::InformationButton button;
        const char* settings;
        bool application;    // an application to hand the address to
        bool opens;          // its desktop opener starts
        bool composer;       // the mail composer is there
        // At most one of the two is set. Both null means that nothing at all may appear on screen.
        const char* toast;   // the passing line, or null
        const char* message; // the message's one page, or null
    };
    // A row without open_urls is the switched-off one, since a missing key counts as off; a row
    // with open_urls but no address is the unavailable one. The file: address is present and still
    // refused, so it expects neither toast nor message.
    const Case cases[] = {
        {"page opened", CInformationWindow::kNewsPage,
         R"({"open_urls": true, "news_url": "https://news.example.org/"})", true, true, true, "已在浏览器中打开页面。",
         nullptr},
        {"page not opened", CInformationWindow::kNewsPage,
         R"({"open_urls": true, "news_url": "https://news.example.org/"})", true, false, true, nullptr,
         "没有能打开网页的应用。"},
        {"page without an application", CInformationWindow::kNewsPage,
         R"({"open_urls": true, "news_url": "https://news.example.org/"})", false, false, true, nullptr,
         "没有能打开网页的应用。"},
        {"page switched off", CInformationWindow::kNewsPage, R"({"news_url": "https://news.example.org/"})", true, true,
         true, nullptr, "打开网页的功能已关闭。"},
        {"page not available", CInformationWindow::kNewsPage, R"({"open_urls": true})", true, true, true, nullptr,
         "此页面目前无法显示。"},
        {"page refused", CInformationWindow::kNewsPage, R"({"open_urls": true, "news_url": "file:///etc/passwd"})",
         true, true, true, nullptr, nullptr},
        {"mail opened", CInformationWindow::kSupportMail, R"({"open_urls": true, "mail_address": "help@example.org"})",
         true, true, true, "已打开邮件应用。", nullptr},
        {"mail not opened", CInformationWindow::kSupportMail,
         R"({"open_urls": true, "mail_address": "help@example.org"})", true, false, true, nullptr,
         "没有能发送邮件的应用。"},
        {"mail without a composer", CInformationWindow::kSupportMail,
         R"({"open_urls": true, "mail_address": "help@example.org"})", true, true, false, nullptr,
         "没有能发送邮件的应用。"},
        {"mail switched off", CInformationWindow::kSupportMail, R"({"mail_address": "help@example.org"})", true, true,
         true, nullptr, "打开邮件应用的功能已关闭。"},
        {"mail not available", CInformationWindow::kSupportMail, R"({"open_urls": true})", true, true, true, nullptr,
         "目前没有可以联系的邮箱地址。"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The settings are one shared object, so loading must replace what the case before left.
        // "page switched off" follows a row with open_urls true and merely omits the key; a load
        // that kept old keys would open the page.
        ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(c.settings));
        // Made anew for each case and destroyed at the end of its round; a null pointer stands for
        // a platform with no application to ask.
        std::unique_ptr<DesktopApplication> application(c.application ? new DesktopApplication(c.opens) : nullptr);
        clearAdRecord();
        setMailAvailableForTest(c.composer);
        // A toast from the case before could still be running, and its text would then be read as
        // this case's answer.
        CInstantMessageWindow::destroyInstanceForTest();
        messages_.clear();
        CInformationWindow* window = CInformationWindow::create();
        ASSERT_NE(window, nullptr);
        scene_->addChild(window);
        window->show();
        // Keeps what is printed while the button is handled, such as the log line for a refused
        // address, out of the test's own output. The text is dropped unchecked.
        testing::internal::CaptureStdout();
        window->onButtonPushed(c.button);
        testing::internal::GetCapturedStdout();
        frame();
        EXPECT_EQ(toast(), c.toast != nullptr ? c.toast : "");
        // Has to be an ASSERT: with an empty list, messages_[0] below would read past its end.
        ASSERT_EQ(messages_.size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(messages_[0]->isRunning()) << "on screen";
            EXPECT_EQ(messages_[0]->getTitle(), "通知");
            EXPECT_EQ(messages_[0]->getPages(), std::vector<std::string>{c.message});
            // Both windows are taken out by hand so that the next case starts without them in the
            // scene.
            messages_[0]->removeFromParent();
        }
        window->removeFromParent();
    }
}

TEST(PlatformNoticeTest, AShareSaysWhereItWasWrittenFromTheHomeFolder)
{
    arbor::test::ScopedEnvironment environment;
    // A fixed home folder keeps the expected texts the same on every machine.
    environment.set("HOME", "/home/player");
    struct Case
    {
        const char* name;
        SharedPost post;
        PlatformNotice notice;
    };
    // The post holds whether a share was offered, then the text's path and the picture's. An
    // offered share with an empty text path was not written, while an empty picture path only
    // drops the last line. The folder gets a line of its own with the file names below it.
    // "/home/player2" begins with the same letters as the home folder, and cutting off the bare
    // prefix would give "~2/share/", so whole folder names have to match.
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
    // Relative paths start from the current folder, so making that folder the home lets
    // "save/share/" come out as "~/save/share/". The picture's "save/./share/" is the same folder
    // written differently and must not be listed as a second one.
    environment.set("HOME", std::filesystem::current_path().string());
    EXPECT_EQ(shareNotice({true, "save/share/share_003.txt", "save/./share/share_003.jpg"}).text,
              "分享的内容已保存到\n~/save/share/\nshare_003.txt\nshare_003.jpg");
    // With the home folder elsewhere nothing can be shortened to "~", and the full path is
    // expected. It is built from the current folder, so the test may be started anywhere.
    environment.set("HOME", "/nowhere-near");
    const std::string whole = (std::filesystem::current_path() / "save/share/").string();
    EXPECT_EQ(shareNotice({true, "save/share/share_004.txt", ""}).text,
              "分享的内容已保存到\n" + whole + "\nshare_004.txt");
}

} // namespace
