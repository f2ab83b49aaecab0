#include "scenes/quest/dungeon/CDungeonStuff.h"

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
// over their white rims, level with the bottom one. The label's box starts with the ring, a point
// left of the digits.
const e2d::Vec2 kCountPlace(7.0f, 0.0f);
// Every element of a screen stays this far inside its edges.
constexpr float kScreenFrame = 15.0f;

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
    if (countHolder_ != nullptr)
    {
        countHolder_->removeFromParentAndCleanup(true);
        countHolder_->release();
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
        // White digits ringed in the text brown: they read on the pale fields and the dark ones alike.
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

std::vector<e2d::Node*> CDungeonStuff::getCountNodes() const
{
    std::vector<e2d::Node*> nodes;
    if (countLabel_ != nullptr)
    {
        nodes.push_back(countLabel_);
    }
    return nodes;
}

void CDungeonStuff::liftCount(e2d::Node* over)
{
    if (countLabel_ == nullptr)
    {
        return;
    }
    // Kept alive across each move: its old parent lets go of it first.
    countLabel_->retain();
    countLabel_->removeFromParentAndCleanup(false);
    if (over == nullptr)
    {
        unscheduleUpdate();
        countLabel_->setPosition(kCountPlace);
        addChild(countLabel_);
        if (countHolder_ != nullptr)
        {
            countHolder_->removeFromParentAndCleanup(true);
            countHolder_->release();
            countHolder_ = nullptr;
        }
    }
    else
    {
        // The holder follows the pile; the label's own visibility stays the windows' to keep.
        if (countHolder_ == nullptr)
        {
            countHolder_ = e2d::Node::create();
            countHolder_->retain();
        }
        countHolder_->removeFromParentAndCleanup(false);
        over->addChild(countHolder_);
        countLabel_->setPosition(e2d::Vec2::ZERO);
        countHolder_->addChild(countLabel_);
        scheduleUpdate();
        placeCount();
    }
    countLabel_->release();
}

void CDungeonStuff::placeCount()
{
    e2d::Node* over = countHolder_ != nullptr ? countHolder_->getParent() : nullptr;
    if (over == nullptr || countLabel_ == nullptr)
    {
        return;
    }
    bool shown = isRunning();
    for (const e2d::Node* node = this; node != nullptr && shown; node = node->getParentConst())
    {
        shown = node->isVisible();
    }
    countHolder_->setVisible(shown);
    if (!shown)
    {
        return;
    }
    const e2d::Vec2 origin = convertToWorldSpace(kCountPlace);
    const float scale = convertToWorldSpace(kCountPlace + e2d::Vec2(1.0f, 0.0f)).distance(origin);
    const float overScale =
        over->convertToWorldSpace(e2d::Vec2(1.0f, 0.0f)).distance(over->convertToWorldSpace(e2d::Vec2::ZERO));
    e2d::Vec2 at = origin;
    // A pile at the screen's side keeps its count inside the frame, over its own items if need be;
    // one that leaves the screen takes it along.
    const e2d::Vec2 pile = convertToWorldSpace(e2d::Vec2::ZERO);
    if (pile.x >= 0.0f && pile.x <= getScreenWidth() && pile.y >= 0.0f && pile.y <= getScreenHeight())
    {
        const e2d::Size size = countLabel_->getContentSize() * scale;
        at.x = std::max(kScreenFrame, std::min(at.x, getScreenWidth() - kScreenFrame - size.width));
        at.y = std::max(kScreenFrame + size.height / 2.0f,
                        std::min(at.y, getScreenHeight() - kScreenFrame - size.height / 2.0f));
    }
    countHolder_->setPosition(over->convertToNodeSpace(at));
    countHolder_->setScale(overScale > 0.0f ? scale / overScale : 1.0f);
}

void CDungeonStuff::update(float /*delta*/)
{
    placeCount();
}

void CDungeonStuff::onEnter()
{
    e2d::Node::onEnter();
    placeCount();
}

void CDungeonStuff::onExit()
{
    e2d::Node::onExit();
    // Out of the scene the pile shows nothing, its lifted count neither.
    if (countHolder_ != nullptr)
    {
        countHolder_->setVisible(false);
    }
}

float CDungeonStuff::getPileHeight() const
{
    return items_.empty() ? 0.0f : items_.back()->getPositionY();
}
