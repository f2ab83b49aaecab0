#include "scenes/story/CPartnerSelectWindow.h"

#include "common/CommonDefines.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"

#include <new>
#include <utility>

CPartnerSelectWindow* CPartnerSelectWindow::create()
{
    auto* window = new (std::nothrow) CPartnerSelectWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CPartnerSelectWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    // Modal: every touch stops here.
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event* event) { return onTouchBegan(touch, event); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    return true;
}

void CPartnerSelectWindow::show(std::function<void(unsigned int)> onSelected)
{
    onSelected_ = std::move(onSelected);
}

void CPartnerSelectWindow::onSelected(unsigned int id)
{
    std::function<void(unsigned int)> selected = std::move(onSelected_);
    onSelected_ = nullptr;
    retain();
    if (selected)
    {
        selected(id);
    }
    removeFromParent();
    release();
}
