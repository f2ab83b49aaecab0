#include "common/window/PlatformNotice.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(PlatformNoticeTest, EachWayAPageOrAMailWentHasItsWord)
{
    struct Case
    {
        LinkResult result;
        PlatformNotice page;
        PlatformNotice mail;
    };
    const Case cases[] = {
        {LinkResult::Opened, {"已在浏览器中打开页面。", false}, {"已打开邮件应用。", false}},
        {LinkResult::SwitchedOff, {"打开网页的功能已关闭。", true}, {"打开邮件应用的功能已关闭。", true}},
        {LinkResult::NoOpener, {"没有能打开网页的应用。", true}, {"没有能发送邮件的应用。", true}},
        // A page without an address is the caller's to say (or not); a mail's is the player's to know.
        {LinkResult::NoAddress, {}, {"目前没有可以联系的邮箱地址。", true}},
        {LinkResult::Refused, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.result));
        EXPECT_EQ(pageNotice(c.result).text, c.page.text);
        EXPECT_EQ(pageNotice(c.result).lasting, c.page.lasting);
        EXPECT_EQ(mailNotice(c.result).text, c.mail.text);
        EXPECT_EQ(mailNotice(c.result).lasting, c.mail.lasting);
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
