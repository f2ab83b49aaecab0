#include "common/window/CMessageWindow.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"

#include <new>
#include <utility>

namespace {
std::function<void(CMessageWindow*)>& showObserver()
{
    static std::function<void(CMessageWindow*)> observer;
    return observer;
}
} // namespace

CMessageWindow* CMessageWindow::create()
{
    auto* window = new (std::nothrow) CMessageWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

CMessageWindow* CMessageWindow::createInRunningScene()
{
    CMessageWindow* window = create();
    if (window == nullptr)
    {
        return nullptr;
    }
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        if (CCockpit* cockpit = scene->getCockpit())
        {
            cockpit->getWindowNode()->addChild(window);
        }
        else
        {
            scene->addChild(window);
        }
    }
    return window;
}

void CMessageWindow::setupPages(const std::string& title, const std::vector<std::string>& pages,
                                const std::string& buttonTitle, std::function<void()> onCancel)
{
    title_ = title;
    pages_ = pages;
    buttonTitle_ = buttonTitle;
    onCancel_ = std::move(onCancel);
}

void CMessageWindow::addActionButton(const std::string& title, std::function<void()> onAction)
{
    actionTitle_ = title;
    onAction_ = std::move(onAction);
}

void CMessageWindow::onActionButtonPushed()
{
    if (!shown_ || actionTitle_.empty())
    {
        return;
    }
    std::function<void()> onAction = std::move(onAction_);
    onAction_ = nullptr;
    onCancel_ = nullptr;
    shown_ = false;
    if (onAction)
    {
        onAction();
    }
}

void CMessageWindow::show(bool animated)
{
    (void)animated;
    shown_ = true;
    if (showObserver())
    {
        showObserver()(this);
    }
}

void CMessageWindow::onCancelButtonPushed()
{
    if (!shown_)
    {
        return;
    }
    shown_ = false;
    // The window closes once; a callback that opens another window is not cut short.
    std::function<void()> onCancel = std::move(onCancel_);
    onCancel_ = nullptr;
    if (onCancel)
    {
        onCancel();
    }
}

void CMessageWindow::setShowObserver(std::function<void(CMessageWindow*)> observer)
{
    showObserver() = std::move(observer);
}
