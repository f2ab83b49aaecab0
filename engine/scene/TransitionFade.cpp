/*
 * Runs a scene change behind a coloured veil. Initialisation stores the colour, onEnter adds the
 * veil and starts a sequence of actions on it, and the sequence calls back into the base class to
 * swap the visible scene and then to finish. onExit stops that sequence and removes the veil.
 */
#include "scene/TransitionFade.h"

#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/LayerColor.h"

#include <cstdint>
#include <new>

namespace e2d {

// The conversion wraps modulo 2^32: 4294967296 - 86050082 = 4208917214, which is 0xFADEFADE.
static_assert(static_cast<uint32_t>(TransitionFade::kSceneFade) == 0xFADEFADEu, "the veil tag is 0xFADEFADE");

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    TransitionFade* transition = new (std::nothrow) TransitionFade();
    if (transition && transition->initWithDuration(duration, scene, color))
    {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B(0, 0, 0));
}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    // Alpha 0 makes the veil start fully transparent.
    color_ = Color4B(color.r, color.g, color.b, 0);
    return true;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene)
{
    return initWithDuration(duration, scene, Color3B(0, 0, 0));
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    LayerColor* veil = LayerColor::createWithColor(color_);
    // The base class has just entered the incoming scene; it stays hidden until hideOutShowIn.
    if (inScene_)
        inScene_->setVisible(false);
    if (!veil)
        return;
    addChildWithTag(veil, 2, kSceneFade);
    Node* layer = getChildByTag(kSceneFade);
    if (!layer)
        return;
    const float half = duration_ / 2.0f;
    // With a duration of 1 second, the veil is opaque at 0.5, where the scenes swap unseen, and
    // clear again at 1, when finish schedules the hand-over.
    layer->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                      FadeOut::create(half), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    // An exit before the hand-over must not leave the veil's sequence able to call back into
    // this transition.
    if (Node* veil = getChildByTag(kSceneFade))
        veil->stopAllActions();
    removeChildByTag(kSceneFade, false);
}

} // namespace e2d
