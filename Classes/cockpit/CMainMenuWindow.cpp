/*
 * Turns a push on a menu button into the window or scene behind it. onButtonPushed looks the kind
 * up in two tables shared by all menus, first the replacements set through setOpener, then the
 * defaults built here, and runs the opener it finds with the menu as argument. Openers of windows
 * place them under the cockpit's window node; openers of scenes go through the owner scene and do
 * nothing without one. The layer's input flag gates both pushes and closing, so neither acts while
 * input is disabled.
 */
#include "cockpit/CMainMenuWindow.h"

#include "app/CRankingManager.h"
#include "app/CServiceSettings.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/CMainMenuWindowLayer.h"
#include "cockpit/achievement/CAchievementWindow.h"
#include "cockpit/book/CBookWindow.h"
#include "cockpit/config/CConfigWindow.h"
#include "cockpit/food/CCookMenu.h"
#include "cockpit/information/CInformationWindow.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/PlatformNotice.h"
#include "core/Log.h"
#include "scenes/home/CStatusScene.h"
#include "scenes/home/CUpgradeWindow.h"
#include "scenes/shop/CChefScene.h"

#include <map>
#include <new>
#include <string>
#include <utility>

namespace {
using Kind = CMainMenuWindow::ButtonKind;

// The window over the menu, which stays open under it but out of sight (getNodesWindowsWouldHide).
// The menu shows again once the window has left (a scene pushed over both takes neither away).
void addToWindowNode(CMainMenuWindow& menu, CWindowBase* window)
{
    // Asked for at each opening, because the owner scene may be set after the menu was created.
    e2d::Node* parent = menu.getWindowNode();
    if (parent == nullptr)
    {
        return;
    }
    parent->addChild(window);
}

// A one-page message with a closing button in the running scene.
void showNotice(const std::string& title, const std::string& text)
{
    if (CMessageWindow* window = CMessageWindow::createInRunningScene())
    {
        window->setupPages(title, {text}, "OK", nullptr);
        window->show(true);
    }
}

void openCookMenu(CMainMenuWindow& menu)
{
    if (CCookMenu* cookMenu = CCookMenu::create())
    {
        addToWindowNode(menu, cookMenu);
        // The owner is handed on before setup and show, so the cook menu has it from the start.
        cookMenu->setOwnerScene(menu.getOwnerScene());
        cookMenu->setup(CCookMenu::Kind::Eat, 0);
        cookMenu->show();
    }
}

void openChefScene(CMainMenuWindow& menu)
{
    CBaseScene* owner = menu.getOwnerScene();
    // The scene is created only when there is an owner to change from.
    CChefScene* chef = owner != nullptr ? CChefScene::create() : nullptr;
    if (chef != nullptr)
    {
        chef->setup(1, CChefScene::Kind::Chef);
        owner->changeScene(chef);
    }
}

void openBook(CMainMenuWindow& menu)
{
    if (CBookWindow* book = CBookWindow::create())
    {
        // Filled before it joins the scene and is shown.
        book->setup();
        addToWindowNode(menu, book);
        book->show();
    }
}

void openAchievements(CMainMenuWindow& menu)
{
    // Conditions met since the last check unlock first, so the window shows them cleared.
    checkAllAchievements();
    if (CAchievementWindow* window = CAchievementWindow::create())
    {
        window->setup();
        addToWindowNode(menu, window);
        window->show();
    }
}

void openStatusScene(CMainMenuWindow& menu)
{
    CBaseScene* owner = menu.getOwnerScene();
    CStatusScene* status = owner != nullptr ? CStatusScene::create() : nullptr;
    if (status != nullptr)
    {
        owner->changeScene(status);
    }
}

// Asks first, since the help page leaves the game for the browser. The message goes to the running
// scene, not the window node, so it needs neither the menu nor its owner.
void openHelpConfirmation(CMainMenuWindow&)
{
    CMessageWindow* window = CMessageWindow::createInRunningScene();
    if (window == nullptr)
    {
        return;
    }
    window->setupPages("确认", {"请问您要启动浏览器，\n前往帮助网页吗？"}, "取消", nullptr);
    window->addActionButton("观看帮助",
                            [] { openPageAndTell(CMainMenuWindow::getHelpPageAddress(), "the help page"); });
    window->show(true);
}

void openRanking(CMainMenuWindow&)
{
    // Without an available ranking service the player gets a notice instead of a button that does
    // nothing.
    if (CRankingManager::getInstance()->isAvailable())
    {
        CRankingManager::getInstance()->showLeaderboard();
        return;
    }
    showNotice("通知", "登录至GameCenter之后能够参加排行榜！");
}

void openConfig(CMainMenuWindow& menu)
{
    if (CConfigWindow* window = CConfigWindow::create())
    {
        addToWindowNode(menu, window);
        window->show();
    }
}

void openInformation(CMainMenuWindow& menu)
{
    if (CInformationWindow* window = CInformationWindow::create())
    {
        addToWindowNode(menu, window);
        window->show();
    }
}

void openUpgrades(CMainMenuWindow& menu)
{
    if (CUpgradeWindow* upgrades = CUpgradeWindow::create())
    {
        addToWindowNode(menu, upgrades);
        upgrades->show();
    }
}

// Built on first use and const from then on. A new button kind needs an entry here, or its push is
// only logged.
const std::map<Kind, CMainMenuWindow::Opener>& defaultOpeners()
{
    static const std::map<Kind, CMainMenuWindow::Opener> openers = {
        {Kind::CookMenu, openCookMenu},        {Kind::Chef, openChefScene},     {Kind::Book, openBook},
        {Kind::Achievement, openAchievements}, {Kind::Status, openStatusScene}, {Kind::Help, openHelpConfirmation},
        {Kind::Ranking, openRanking},          {Kind::Config, openConfig},      {Kind::Information, openInformation},
        {Kind::Upgrade, openUpgrades},
    };
    return openers;
}

// Kept apart from the defaults, so erasing an entry is enough to bring the default back. The table
// outlives any single menu: a replacement stays until setOpener or resetOpeners removes it.
std::map<Kind, CMainMenuWindow::Opener>& replacedOpeners()
{
    static std::map<Kind, CMainMenuWindow::Opener> openers;
    return openers;
}

std::function<std::string()>& helpSiteProvider()
{
    static std::function<std::string()> provider;
    return provider;
}

constexpr const char* kHelpPagePath = "/entry/arbor_help";
} // namespace

CMainMenuWindow* CMainMenuWindow::create()
{
    auto* window = new (std::nothrow) CMainMenuWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CMainMenuWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    // A null layer makes init fail, and create then deletes the window, so a menu handed out by
    // create has its layer.
    layer_ = setupWindowLayer<CMainMenuWindowLayer>("CMainMenuWindow");
    return layer_ != nullptr;
}

e2d::extension::ControlButton* CMainMenuWindow::closeControl() const
{
    return layer_->getCloseButton();
}

void CMainMenuWindow::onTapOutside()
{
    close();
}

NodesUnderWindows CMainMenuWindow::getNodesWindowsWouldHide()
{
    // Names the menu itself, so its layer and buttons go out of sight with it.
    return {{this}, {}, {}};
}

void CMainMenuWindow::show()
{
    if (layer_ != nullptr)
    {
        layer_->show();
    }
}

void CMainMenuWindow::close()
{
    // While input is disabled even the click sound is left out.
    if (layer_ == nullptr || !layer_->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

e2d::Node* CMainMenuWindow::getWindowNode()
{
    // The cockpit's node is preferred because it lies above the status bar. The fallback can be
    // null when the menu is not in a scene; addToWindowNode checks for that.
    if (ownerScene_ != nullptr && ownerScene_->getCockpit() != nullptr)
    {
        return ownerScene_->getCockpit()->getWindowNode();
    }
    return getParent();
}

void CMainMenuWindow::onButtonPushed(ButtonKind kind)
{
    if (layer_ == nullptr || !layer_->isInputEnabled())
    {
        return;
    }
    const auto replaced = replacedOpeners().find(kind);
    const auto standard = defaultOpeners().find(kind);
    // The opener may change the scene or take the menu away: keep the menu until the click.
    retain();
    // A replacement hides the default of the same kind; the two are never both run.
    if (replaced != replacedOpeners().end())
    {
        replaced->second(*this);
    }
    else if (standard != defaultOpeners().end())
    {
        standard->second(*this);
    }
    else
    {
        // Reached by a value outside both tables, such as 6, which the enum skips. The click still
        // sounds.
        e2d::log("CMainMenuWindow: no opener for button kind %d", static_cast<int>(kind));
    }
    CArborSound::playSe(CArborSound::Se::Click);
    // Balances the retain above and may destroy the menu, so nothing after it may touch a member.
    release();
}

void CMainMenuWindow::setOpener(ButtonKind kind, Opener opener)
{
    if (opener)
    {
        // Takes effect at the next push, also for menus already open, as the table is searched on
        // each push.
        replacedOpeners()[kind] = std::move(opener);
    }
    else
    {
        replacedOpeners().erase(kind);
    }
}

void CMainMenuWindow::resetOpeners()
{
    replacedOpeners().clear();
}

void CMainMenuWindow::setHelpSiteProvider(std::function<std::string()> provider)
{
    helpSiteProvider() = std::move(provider);
}

std::string CMainMenuWindow::getHelpPageAddress()
{
    // A provider that is set decides alone: if it returns an empty string, the settings are not
    // asked.
    std::string site = helpSiteProvider() ? helpSiteProvider()() : CServiceSettings::getInstance()->getHelpUrl();
    // The path begins with a slash, so trailing ones are dropped to avoid doubling: "host//"
    // becomes "host" and then "host/entry/arbor_help". A site of slashes alone ends up empty and
    // counts as not configured.
    while (!site.empty() && site.back() == '/')
    {
        site.pop_back();
    }
    return site.empty() ? std::string() : site + kHelpPagePath;
}
