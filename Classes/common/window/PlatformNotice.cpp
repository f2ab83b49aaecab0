/*
 * Turns the outcome of opening a page or a mail, or of saving a share, into a short text and a
 * flag, then shows it over the running scene. The three notice builders only choose words;
 * showPlatformNotice alone touches the screen, and an empty text passes through it as silence.
 */
#include "common/window/PlatformNotice.h"

#include "common/CBaseScene.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A path under the home folder as the player knows it, "~/...".
std::string homeRelative(const std::string& path)
{
    // Without a home folder there is nothing to shorten, so the path stays whole.
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
    {
        return path;
    }
    std::string prefix = home;
    // The closing slash keeps a neighbour from matching: with HOME "/home/me", "/home/me/out/"
    // becomes "~/out/" but "/home/mextra/" stays as it is.
    if (prefix.back() != '/')
    {
        prefix += '/';
    }
    return path.compare(0, prefix.size(), prefix) == 0 ? "~/" + path.substr(prefix.size()) : path;
}

} // namespace

PlatformNotice pageNotice(LinkResult result)
{
    switch (result)
    {
    case LinkResult::Opened:
        return {"已在浏览器中打开页面。", false};
    case LinkResult::SwitchedOff:
        return {"打开网页的功能已关闭。", true};
    case LinkResult::NoOpener:
        return {"没有能打开网页的应用。", true};
    case LinkResult::NoAddress:
        return {"此页面目前无法显示。", true};
    // Refused falls to the empty notice below, so the player is told nothing.
    case LinkResult::Refused:
        break;
    }
    return {};
}

PlatformNotice mailNotice(LinkResult result)
{
    switch (result)
    {
    case LinkResult::Opened:
        return {"已打开邮件应用。", false};
    case LinkResult::SwitchedOff:
        return {"打开邮件应用的功能已关闭。", true};
    case LinkResult::NoOpener:
        return {"没有能发送邮件的应用。", true};
    case LinkResult::NoAddress:
        return {"目前没有可以联系的邮箱地址。", true};
    case LinkResult::Refused:
        break;
    }
    return {};
}

PlatformNotice shareNotice(const SharedPost& post)
{
    if (!post.offered)
    {
        return {};
    }
    if (post.textPath.empty())
    {
        return {"分享的内容无法保存。", true};
    }
    namespace fs = std::filesystem;
    const fs::path text(post.textPath);
    std::string saved = text.filename().string();
    if (!post.picturePath.empty())
    {
        // The picture's name goes on its own line; its folder is not shown, only the text's.
        saved += "\n" + fs::path(post.picturePath).filename().string();
    }
    // A folder given relative to where the game was started means nothing to a player: the whole path.
    std::error_code error;
    fs::path folder = fs::absolute(text.parent_path(), error);
    // Normalising drops the dots: "../out" from "/home/me/game" reads "/home/me/out". If the
    // absolute path cannot be had, the folder is shown as given.
    folder = error ? text.parent_path() : folder.lexically_normal();
    return {"分享的内容已保存到\n" + homeRelative(folder.string() + "/") + "\n" + saved, true};
}

void showPlatformNotice(const PlatformNotice& notice)
{
    if (notice.text.empty() || CBaseScene::getRunningBaseScene() == nullptr)
    {
        return;
    }
    if (notice.lasting)
    {
        CMessageWindow::showMessage("通知", notice.text);
    }
    else
    {
        CInstantMessageWindow::show(notice.text, 0.0f, 2.0f);
    }
}

bool tellOfPage(LinkResult result)
{
    showPlatformNotice(pageNotice(result));
    // The result depends on the link alone, not on whether a notice could be shown.
    return result == LinkResult::Opened;
}

bool openPageAndTell(const std::string& url, const char* page)
{
    return tellOfPage(openPage(url, page));
}
