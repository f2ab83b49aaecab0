/*
 * Holds the state shared by menu items: a callback, an enabled flag and a selected flag. A menu
 * calls selected() and unselected() as the touch moves and activate() when it is lifted;
 * subclasses add the visuals on top.
 */
#include "scene/MenuItem.h"

#include "core/StringUtils.h"

namespace e2d {

MenuItem::~MenuItem() = default;

std::string MenuItem::getDescription() const
{
    return StringUtils::format("<MenuItem | tag = %d>", getTag());
}

void MenuItem::onExit()
{
    Node::onExit();
}

bool MenuItem::initWithCallback(const Callback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::setCallback(const Callback& callback)
{
    callback_ = callback;
}

void MenuItem::activate()
{
    // A disabled item or an empty callback makes this a no-op.
    if (enabled_ && callback_)
        callback_(this);
}

void MenuItem::selected()
{
    selected_ = true;
}

void MenuItem::unselected()
{
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

Rect MenuItem::rect() const
{
    const Vec2& position = getPosition();
    const Size& size = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    // Takes no account of scale or rotation. Position (100, 50), size 40 x 20 and anchor (0.5,
    // 0.5) give the box (80, 40, 40, 20).
    return Rect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width, size.height);
}

} // namespace e2d
