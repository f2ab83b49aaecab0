/*
 * Draws a punyon as a body sprite over a shadow, plays its walking or standing frames and makes it
 * hop. The other methods use the sprites and the frame unit unchecked, so initWithID() must have
 * succeeded first. Frame animation and hops run on the body side by side; the tag lets one be
 * exchanged without stopping the other.
 */
#include "scenes/quest/dungeon/CPunyon.h"

#include "common/sound/CArborSound.h"
#include "library/Random.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CPunyonAnimationFrameUnit.h"

#include <new>

namespace {
constexpr float kBodyScale = 4.0f;
constexpr float kShadowScale = 5.0f;
} // namespace

CPunyon* CPunyon::createWithID(unsigned int punyonId)
{
    auto* punyon = new (std::nothrow) CPunyon();
    if (punyon != nullptr && punyon->initWithID(punyonId))
    {
        punyon->autorelease();
        return punyon;
    }
    delete punyon;
    return nullptr;
}

CPunyon::~CPunyon()
{
    // Still null when initialisation failed early and createWithID() deletes the object.
    if (frameUnit_ != nullptr)
    {
        frameUnit_->release();
    }
}

bool CPunyon::initWithID(unsigned int punyonId)
{
    if (!e2d::Node::init())
    {
        return false;
    }
    frameUnit_ = CPunyonAnimationFrameUnit::create();
    if (frameUnit_ == nullptr)
    {
        return false;
    }
    // create() returns an autoreleased unit; this retain keeps it alive until the destructor
    // releases it.
    frameUnit_->retain();
    frameUnit_->initWithID(punyonId);

    shadow_ = e2d::Sprite::createWithSpriteFrameName("chara_shadow.png");
    // The body begins with the picture of punyon 1 whatever the ID, and keeps it if that ID has no
    // standing frames.
    body_ = e2d::Sprite::createWithSpriteFrameName("punyon_1_0_0.png");
    if (shadow_ == nullptr || body_ == nullptr)
    {
        return false;
    }
    shadow_->setScale(kShadowScale);
    shadow_->setOpacity(127);
    addChild(shadow_);
    body_->setScale(kBodyScale);
    addChild(body_);
    setBodyAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    setAnimation(2, 1.0f);
    voicePitch_ = randomFloat() + 0.5f;
    return true;
}

void CPunyon::setBodyAnchorPoint(const e2d::Vec2& anchor)
{
    body_->setAnchorPoint(anchor);
    // Places the shadow 5 points above the body's lower edge: a body 16 high at scale 4 with
    // anchor 0.5 gives 5 - 32 = -27.
    shadow_->setPositionY(5.0f - body_->getContentSize().height * body_->getScale() * anchor.y);
}

void CPunyon::setAnimation(unsigned int type, float speed)
{
    const e2d::Vector<e2d::SpriteFrame*>& frames =
        type == 1 ? frameUnit_->getWalkFrames() : frameUnit_->getStandFrames();
    // The old animation stops even if there is no new one; the body then rests on its current
    // picture.
    body_->stopActionByTag(kAnimationTag);
    if (e2d::ActionInterval* animate = CPunyonAnimationFrameUnit::getAnimate(frames, speed))
    {
        animate->setTag(kAnimationTag);
        body_->runAction(animate);
    }
    animationType_ = type;
}

void CPunyon::jump(unsigned int count, float duration)
{
    // Less than one hop's way to go: the punyon glides, silently.
    if (count == 0)
    {
        return;
    }
    const float per = duration / static_cast<float>(count);
    body_->runAction(e2d::Repeat::create(e2d::JumpBy::create(per, e2d::Vec2::ZERO, kHopHeight, 1), count));
    const float pitch = voicePitch_;
    // Each shadow cycle lasts as long as one hop, so the sound at its end falls on the landing: 3
    // hops in 1.5 s land every 0.5 s.
    shadow_->runAction(e2d::Repeat::create(
        e2d::Sequence::create(e2d::ScaleTo::create(per / 2.0f, 4.5f), e2d::ScaleTo::create(per / 2.0f, 4.0f),
                              e2d::CallFunc::create(
                                  [pitch] { CArborSound::playSeWithPitch(CArborSound::Se::Punyon, pitch, 0.5f); }),
                              nullptr),
        count));
}

float CPunyon::getBodyHeight() const
{
    return body_->getContentSize().height * body_->getScale();
}

void CPunyon::setShadowVisible(bool visible)
{
    shadow_->setVisible(visible);
}
