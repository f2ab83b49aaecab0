/*
 * Lets a timer on the node start one leaf after another. Each tick of play calls showLeaf, which
 * delays dropLeaf a little so the leaves do not fall in strict rhythm, and dropLeaf gives the new
 * sprite its own spin, path and removal.
 */
#include "scenes/home/CLeafDropEffect.h"

#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "math/Vec3.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <new>

CLeafDropEffect* CLeafDropEffect::create()
{
    auto* made = new (std::nothrow) CLeafDropEffect();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CLeafDropEffect::play()
{
    scheduleCallback([this](float) { showLeaf(); }, 1.0f, "leaf");
}

void CLeafDropEffect::showLeaf()
{
    const float r = randomFloat();
    // The delay runs on the effect itself, so it has to be in a running scene for leaves to
    // appear.
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(r * 0.3f),
                                                  e2d::CallFunc::create([this, r] { dropLeaf(r); })));
}

void CLeafDropEffect::dropLeaf(float)
{
    e2d::Sprite* leaf = e2d::Sprite::create(kLeafImage);
    if (leaf == nullptr)
    {
        return;
    }
    leaf->setScale(0.2f);
    leaf->setRotation(static_cast<float>(randomInt(0, 180)));
    addChildAtZOrder(leaf, 1);
    const float height = getScreenHeight();
    const float y = randomRange(height, 200.0f);
    const e2d::Vec2 start(getScreenWidth() + 48.0f, y);
    const e2d::Vec2 end(-100.0f, y - 800.0f);
    leaf->setPosition(start);
    // An endless action cannot be part of a sequence, so the tumbling runs beside the move and
    // ends when the leaf is removed with cleanup.
    leaf->runAction(e2d::RepeatForever::create(e2d::RotateBy::create3D(1.0f, e2d::Vec3(-90.0f, 0.0f, 0.0f))));
    const float speed = randomFloat() * 100.0f + 200.0f;
    // Duration is distance over speed. On a screen 640 wide the path is about 1123 long, taking
    // 3.7 to 5.6 s at speeds of 300 to 200.
    leaf->runAction(e2d::Sequence::createWithTwoActions(e2d::MoveTo::create(start.distance(end) / speed, end),
                                                        e2d::RemoveSelf::create(true)));
}
