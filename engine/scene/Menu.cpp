/*
 * Turns one touch at a time into the press of a child item. The touch listener registered during
 * init drives a small state machine: a touch that begins on an item moves the menu from Waiting to
 * TrackingTouch, moves shift selectedItem_, and the end or cancel returns it to Waiting.
 * selectedItem_ is a bare pointer, so removeChild() and onExit() clear it when the item or the
 * menu leaves.
 */
#include "scene/Menu.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/StringUtils.h"
#include "core/Touch.h"

#include <new>

namespace e2d {

Menu* Menu::create()
{
    return createWithItemVector(Vector<MenuItem*>());
}

Menu* Menu::createWithItemVector(const Vector<MenuItem*>& items)
{
    auto* menu = new (std::nothrow) Menu();
    if (menu && menu->initWithItemVector(items))
    {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

Menu::~Menu() = default;

bool Menu::init()
{
    return initWithItemVector(Vector<MenuItem*>());
}

// Meant to run once per menu, since each successful run registers another listener.
bool Menu::initWithItemVector(const Vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    enabled_ = true;

    const Size& winSize = Director::getInstance()->getWinSize();
    // With the anchor ignored, the menu's origin itself lies at the window centre, so an item at
    // (0, 0) appears in the middle: at (480, 320) in a 960 x 640 window.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    setPosition(Vec2(winSize.width / 2, winSize.height / 2));

    // Rising z orders draw later items on top, which matches the back-to-front search in
    // getItemForTouch().
    int z = 0;
    for (MenuItem* item : items)
        addChildAtZOrder(item, z++);

    selectedItem_ = nullptr;
    state_ = State::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The callbacks capture a bare this; Node's destructor has the dispatcher remove the listeners
    // of this target.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

std::string Menu::getDescription() const
{
    return StringUtils::format("<Menu | Tag = %d>", getTag());
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    const Vec2 location = touch->getLocation();
    const Vector<Node*>& children = getChildrenConst();
    // Walks from the last child, the one drawn on top, so that it wins where items overlap.
    // Children that are not menu items are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (state_ != State::Waiting || !isVisible() || !enabled_)
        return false;
    // Visibility is stored per node, so a hidden ancestor has to be looked for explicitly.
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;

    selectedItem_ = getItemForTouch(touch);
    if (!selectedItem_)
        return false;
    state_ = State::TrackingTouch;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/)
{
    MenuItem* item = getItemForTouch(touch);
    // Also covers a finger that stays off the items, where both are null. Tracking goes on with no
    // selection, so sliding back onto an item selects it again.
    if (item == selectedItem_)
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    // The callback may remove the menu, or the item itself, from the stage.
    retain();
    if (MenuItem* item = selectedItem_)
    {
        // Held across both calls because the callback may drop the last reference to the item. It
        // is unselected first, so the callback already finds it in its released state.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    state_ = State::Waiting;
    release();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    retain();
    if (selectedItem_)
        selectedItem_->unselected();
    state_ = State::Waiting;
    release();
}

void Menu::onExit()
{
    // The menu may leave the stage in mid-touch; without this reset it would stay in TrackingTouch
    // and refuse later touches.
    if (state_ == State::TrackingTouch)
    {
        if (selectedItem_)
        {
            selectedItem_->unselected();
            selectedItem_ = nullptr;
        }
        state_ = State::Waiting;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Cleared before the base call, which may release the child.
    if (child == selectedItem_)
        selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

} // namespace e2d
