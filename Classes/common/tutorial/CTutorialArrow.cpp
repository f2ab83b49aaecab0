#include "common/tutorial/CTutorialArrow.h"

#include "common/CommonDefines.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <new>

CTutorialArrow* CTutorialArrow::create()
{
    auto* arrow = new (std::nothrow) CTutorialArrow();
    if (arrow != nullptr && arrow->init())
    {
        arrow->autorelease();
        return arrow;
    }
    delete arrow;
    return nullptr;
}

bool CTutorialArrow::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    cursor_ = e2d::Sprite::createWithSpriteFrameName("cursor_tutorial.png");
    if (cursor_ == nullptr)
    {
        // A missing frame is a fault of the atlas; the hints then show nothing.
        cursor_ = e2d::Sprite::createEmpty();
        if (cursor_ == nullptr)
        {
            return false;
        }
    }
    // The fingertip of the picture.
    cursor_->setAnchorPoint(e2d::Vec2(0.22f, 0.85f));
    cursor_->setVisible(false);
    addChild(cursor_);
    return true;
}

void CTutorialArrow::appear(const e2d::Vec2& position)
{
    cursor_->setVisible(true);
    cursor_->setPosition(position);
    cursor_->stopAllActions();
    cursor_->setOpacity(0);
    cursor_->runAction(e2d::FadeIn::create(0.2f));
}

void CTutorialArrow::pointAt(const e2d::Vec2& position)
{
    appear(position);
    pointing_ = true;
    target_ = position;
    auto* lift = e2d::Spawn::createWithTwoActions(e2d::RotateTo::create(0.0f, 0.0f),
                                                  e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, 40.0f)));
    auto* press = e2d::Spawn::createWithTwoActions(e2d::RotateTo::create(0.0f, -10.0f),
                                                   e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -40.0f)));
    cursor_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(lift, e2d::DelayTime::create(0.8f), press, e2d::DelayTime::create(0.2f), nullptr)));
}

void CTutorialArrow::swipeFrom(const e2d::Vec2& position)
{
    appear(e2d::Vec2(position.x - 200.0f, position.y));
    pointing_ = true;
    target_ = position;
    auto* slide = e2d::EaseSineInOut::create(e2d::MoveBy::create(1.3f, e2d::Vec2(400.0f, 0.0f)));
    auto* back = e2d::MoveBy::create(0.0f, e2d::Vec2(-400.0f, 0.0f));
    cursor_->runAction(e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(slide, back)));
}

void CTutorialArrow::hide()
{
    pointing_ = false;
    // Before any hint, or once hidden, there is nothing to fade.
    if (!cursor_->isVisible())
    {
        return;
    }
    cursor_->runAction(e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(0.2f, 0), e2d::Hide::create()));
}
