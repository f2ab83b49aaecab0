#include "scenes/quest/dungeon/CDungeonStuff.h"

#include "common/CBaseScene.h"
#include "common/COverlayFollower.h"
#include "data/CDatabaseNeoStuff.h"
#include "library/ScreenUtility.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/ActionComposite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <new>
#include <string>

namespace {
// An item's size in the pile's own points: the pile hangs on the punyon's sprite, so it shows
// three times that on screen.
constexpr float kItemSize = 12.0f;

// Where the count starts in the pile's points: right of the items (12 points wide, centred), never
// over their white rims, level with the bottom one. The label's box starts with the outline, a point
// left of the digits.
const e2d::Vec2 kCountPlace(7.0f, 0.0f);

// The hop of the k-th item above the bottom one when the pile pops.
float hopHeight(int k, float squeeze)
{
    return 4.0f * static_cast<float>(k) * squeeze;
}
} // namespace

CDungeonStuff* CDungeonStuff::create()
{
    auto* made = new (std::nothrow) CDungeonStuff();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

CDungeonStuff::~CDungeonStuff()
{
    // Only a follower its layer has let go of is left here (it no longer holds the pile).
    if (countFollower_ != nullptr)
    {
        countFollower_->release();
    }
}

void CDungeonStuff::setup(const CNeoStuffData& stuff, std::uint32_t count)
{
    stackNode_ = e2d::Node::create();
    if (stackNode_ == nullptr)
    {
        return;
    }
    addChild(stackNode_);
    const std::string frame = stuff.getImageFileName();
    const float spacing = count <= 4 ? 10.0f : 6.0f;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        e2d::Sprite* item = e2d::Sprite::createWithSpriteFrameName(frame);
        if (item == nullptr)
        {
            break;
        }
        const e2d::Size size = item->getContentSize();
        const float longest = std::max(size.width, size.height);
        if (longest > kItemSize)
        {
            item->setScale(kItemSize / longest);
        }
        item->setPosition(e2d::Vec2(0.0f, static_cast<float>(i) * spacing));
        stackNode_->addChild(item);
        items_.push_back(item);
    }
    if (count >= 2)
    {
        // White digits outlined in the text brown: they read on the pale fields and the dark ones alike.
        countLabel_ = createBitmapFontLabel(std::to_string(count), kOutlinedNumberFont);
        if (countLabel_ != nullptr)
        {
            countLabel_->setAnchorPoint(e2d::Vec2(0.0f, 0.5f));
            countLabel_->setPosition(kCountPlace);
            addChild(countLabel_);
        }
    }
}

void CDungeonStuff::pop()
{
    int k = 0;
    for (e2d::Sprite* item : items_)
    {
        if (item->getPositionY() > 0.0f)
        {
            item->runAction(e2d::JumpBy::create(0.3f, e2d::Vec2::ZERO, hopHeight(k, squeeze_), 1));
            ++k;
        }
    }
}

float CDungeonStuff::getPopTop() const
{
    float top = 0.0f;
    int k = 0;
    for (const e2d::Sprite* item : items_)
    {
        float reach = item->getPositionY();
        if (reach > 0.0f)
        {
            reach += hopHeight(k, squeeze_);
            ++k;
        }
        top = std::max(top, reach + item->getBoundingBox().size.height / 2.0f);
    }
    return top;
}

void CDungeonStuff::keepBelow(float ceiling)
{
    const float top = getPopTop();
    if (items_.size() < 2 || top <= ceiling)
    {
        return;
    }
    // Spacing and hops shrink by one factor: the top item's reach is what is over.
    const float half = items_.back()->getBoundingBox().size.height / 2.0f;
    const float reach = top - half;
    const float factor = reach > 0.0f ? std::max(0.0f, (ceiling - half) / reach) : 0.0f;
    squeeze_ *= factor;
    for (e2d::Sprite* item : items_)
    {
        item->setPositionY(item->getPositionY() * factor);
    }
}

void CDungeonStuff::stack()
{
    std::vector<e2d::Sprite*> kept;
    for (e2d::Sprite* item : items_)
    {
        item->stopAllActions();
        if (item->getPositionY() > 0.0f)
        {
            item->runAction(e2d::Sequence::create(
                e2d::EaseSineOut::create(e2d::MoveTo::create(0.2f, e2d::Vec2::ZERO)), e2d::RemoveSelf::create(true),
                nullptr));
        }
        else
        {
            kept.push_back(item);
        }
    }
    items_ = kept;
}

void CDungeonStuff::liftCount(e2d::Node* over)
{
    liftedOver_ = over;
    placeCount(over);
}

void CDungeonStuff::placeCount(e2d::Node* over)
{
    if (countLabel_ == nullptr || (over == nullptr && countFollower_ == nullptr))
    {
        return;
    }
    // Kept alive across each move: its old parent lets go of it first.
    countLabel_->retain();
    countLabel_->removeFromParentAndCleanup(false);
    if (countFollower_ != nullptr)
    {
        COverlayFollower* follower = countFollower_;
        countFollower_ = nullptr;
        follower->leave();
        follower->release();
    }
    if (over == nullptr)
    {
        countLabel_->setPosition(kCountPlace);
        addChild(countLabel_);
    }
    else if ((countFollower_ = COverlayFollower::create(this, countLabel_, kCountPlace)) != nullptr)
    {
        // The follower's visibility is the pile's; the label's own stays the windows' to keep.
        countFollower_->retain();
        const float border = CBaseScene::kFrameBorder;
        countFollower_->keepInside(
            e2d::Rect(border, border, getScreenWidth() - 2.0f * border, getScreenHeight() - 2.0f * border));
        over->addChild(countFollower_);
        countFollower_->follow();
    }
    else
    {
        countLabel_->setPosition(kCountPlace);
        addChild(countLabel_);
    }
    countLabel_->release();
}

void CDungeonStuff::setCountOnLeft(bool left)
{
    if (countFollower_ == nullptr || countLabel_ == nullptr)
    {
        return;
    }
    // The mirror of the right-hand place about the items' middle line.
    const float width = countLabel_->getBoundingBox().size.width;
    countFollower_->setPoint(left ? e2d::Vec2(-kCountPlace.x - width, kCountPlace.y) : kCountPlace);
}

bool CDungeonStuff::isCountOnLeft() const
{
    return countFollower_ != nullptr && countFollower_->getPoint().x < 0.0f;
}

void CDungeonStuff::onEnter()
{
    e2d::Node::onEnter();
    // Lifted before it first enters, the count is already over the crowd.
    if (liftedOver_ != nullptr && countFollower_ == nullptr)
    {
        placeCount(liftedOver_);
    }
}

void CDungeonStuff::onExit()
{
    // The count leaves the stage with its pile, not later from another subtree.
    placeCount(nullptr);
    e2d::Node::onExit();
}

void CDungeonStuff::cleanup()
{
    liftCount(nullptr);
    e2d::Node::cleanup();
}

float CDungeonStuff::getPileHeight() const
{
    return items_.empty() ? 0.0f : items_.back()->getPositionY();
}
