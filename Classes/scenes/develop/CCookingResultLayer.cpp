/*
 * Stages the outcome of a development: the dish drops in, its stars and text follow, then the
 * buttons appear, and later a character rises to taste it. setup must run first, since it stores
 * result_ and food_, which the later steps read, and undoes what an earlier showing changed. Each
 * step is a set of timed actions, and the longer ones report their end through a callback, so the
 * caller decides what comes next. Button pushes are passed on to scene_.
 */
#include "scenes/develop/CCookingResultLayer.h"

#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "data/CDatabase.h"
#include "extension/ControlButton.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "scenes/develop/CCookingResultScene.h"
#include "scenes/develop/DevelopParts.h"
#include "text/Label.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kSmokeParentTag = 1;
// Height of the dish while it is presented; prepareToTalk lowers it to kTalkFoodY and setup brings
// it back.
constexpr float kFoodY = 680.0f;
constexpr float kTalkFoodY = 380.0f;
constexpr float kSmokeRange = 200.0f;
// Points per second: both smoke moves multiply it by their duration, so a puff rises at an even
// speed through swelling and fading.
constexpr float kRise = 150.0f;
constexpr float kCharacterDrop = 100.0f;
constexpr float kTastingRise = 250.0f;
constexpr float kJitter = 1.6f;

e2d::Vec2 screenSize()
{
    const e2d::Size size = e2d::Director::getInstance()->getVisibleSize();
    return e2d::Vec2(size.width, size.height);
}

// One endless puff: reset around the dish, swell and rise, then fade while rising on.
void startSmoke(e2d::Sprite* puff)
{
    // One draw sets both durations, and a puff keeps them for all its rounds. With r = 0.5 it
    // swells for 1.2 s, rising 180 points, and fades for 0.3 s, rising 45.
    const float r = randomFloat();
    const float c = (r + 1.0f) * 0.8f;
    const float e = (r + 1.0f) * 0.2f;
    const float scale = randomRange(1.0f, 0.5f);
    // A callback, because the position has to be drawn anew in each round; a fixed action would
    // bring the puff up at the same point every time. The moves that follow are relative and start
    // from there.
    auto* reset = e2d::CallFuncN::create([](e2d::Node* node) {
        node->setPosition(randomPosition(e2d::Vec2::ZERO, kSmokeRange));
        node->setScale(0.0f);
        node->setOpacity(0);
    });
    auto* swell = e2d::Spawn::create(e2d::ScaleTo::create(c, scale), e2d::FadeTo::create(c, 200),
                                     e2d::MoveBy::create(c, e2d::Vec2(0.0f, c * kRise)), nullptr);
    auto* vanish = e2d::Spawn::createWithTwoActions(e2d::FadeTo::create(e, 0),
                                                    e2d::MoveBy::create(e, e2d::Vec2(0.0f, e * kRise)));
    puff->runAction(e2d::RepeatForever::create(e2d::Sequence::create(reset, swell, vanish, nullptr)));
}

// A full-screen colour layer at opacity 0 that runs the steps and then removes itself.
void runCurtain(e2d::Node* parent, const e2d::Color4B& colour, e2d::Vector<e2d::FiniteTimeAction*> steps)
{
    const e2d::Vec2 size = screenSize();
    e2d::LayerColor* curtain = e2d::LayerColor::createWithColorAndSize(colour, size.x, size.y);
    if (curtain == nullptr)
    {
        return;
    }
    // The steps fade the curtain in from nothing, whatever alpha the colour carries.
    curtain->setOpacity(0);
    parent->addChildAtZOrder(curtain, INT_MAX);
    // Removal comes last, so callbacks among the steps run while the curtain is still in place.
    steps.pushBack(e2d::RemoveSelf::create(true));
    curtain->runAction(e2d::Sequence::createFromVector(steps));
}
} // namespace

const CLytBindings<CCookingResultLayer>& CCookingResultLayer::lytBindings()
{
    static const CLytBindings<CCookingResultLayer> bindings{
        "Classes/scenes/develop/CCookingResultLayer",
        {LYT_MEMBER(CCookingResultLayer, mpBackground), LYT_MEMBER(CCookingResultLayer, mpSuccessEffectImage),
         LYT_MEMBER(CCookingResultLayer, mpCharacterImage), LYT_MEMBER(CCookingResultLayer, mpFoodNode),
         LYT_MEMBER(CCookingResultLayer, mpFoodImage), LYT_MEMBER(CCookingResultLayer, mpDetailNode),
         LYT_MEMBER(CCookingResultLayer, mpTextNode), LYT_MEMBER(CCookingResultLayer, mpNoLabel),
         LYT_MEMBER(CCookingResultLayer, mpNameLabel), LYT_MEMBER(CCookingResultLayer, mpTextLabel),
         LYT_MEMBER(CCookingResultLayer, mpRareNode), LYT_MEMBER(CCookingResultLayer, mpUINode),
         LYT_MEMBER(CCookingResultLayer, mpNextButton), LYT_MEMBER(CCookingResultLayer, mpTwitterButton)},
        {LYT_CONTROL_HANDLER(CCookingResultLayer, onTwitterButtonPushed),
         LYT_CONTROL_HANDLER(CCookingResultLayer, onNextButtonPushed)},
        {}};
    return bindings;
}

void CCookingResultLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // These parts wait for their cue: showFood reveals the dish and its details at its start and
    // the button group at its end, playTastingMotionNormal the character.
    for (e2d::Node* node : {static_cast<e2d::Node*>(mpCharacterImage), mpFoodNode, mpDetailNode, mpUINode})
    {
        if (node != nullptr)
        {
            node->setVisible(false);
        }
    }
    // Fades are run on the parent nodes only; without the cascade their labels, stars and pictures
    // would stay at full opacity. The dish picture is included because the dish effect becomes its
    // child.
    for (e2d::Node* node : {mpDetailNode, mpRareNode, mpTextNode, mpFoodNode, static_cast<e2d::Node*>(mpFoodImage)})
    {
        if (node != nullptr)
        {
            node->setCascadeOpacityEnabled(true);
        }
    }
    useBodyFontOnEnter(mpTextLabel);
    if (mpNextButton != nullptr)
    {
        // Kept from the layout because setup moves the button to the middle when there is no share
        // button, and needs the way back.
        nextButtonX_ = mpNextButton->getPositionX();
    }
}

e2d::Node* CCookingResultLayer::getSmokeNode() const
{
    // Null without a dish node or without its tagged child; the callers then do without smoke.
    return mpFoodNode != nullptr ? mpFoodNode->getChildByTag(kSmokeParentTag) : nullptr;
}

std::string CCookingResultLayer::tastingFileForRarity(std::uint32_t rarity)
{
    // Rarity 0 and 1 give level 1, 2 and 3 level 2, anything higher level 3: rarity 3 names
    // "tasting_2.plist".
    const unsigned level = rarity < 2 ? 1u : (rarity < 4 ? 2u : 3u);
    char name[32];
    std::snprintf(name, sizeof name, "tasting_%u.plist", level);
    return name;
}

e2d::Vec2 CCookingResultLayer::sparkDirection(int index)
{
    // The sparks sweep the fan three times: t runs from 0 towards 3 and its fraction f starts
    // again at each whole number.
    const float t = static_cast<float>(index) / static_cast<float>(kSparkCount) * 3.0f;
    const float f = t - std::floor(t);
    // The angle goes from 234 degrees at f = 0 towards 306 at f = 1, a fan of 72 degrees around
    // straight down, which f = 0.5 hits at 270.
    const float angle = f * 1.2566369f + 4.0840697f;
    e2d::Vec2 direction(std::cos(angle), -std::fabs(std::sin(angle)));
    direction.normalize();
    return direction;
}

void CCookingResultLayer::setup(Result result, const CFoodData& food, const CMainCharacterData& chef)
{
    result_ = result;
    std::string picture;
    const char* nextTitle = "继续";
    bool share = true;
    // Failure is tested first, so it wins over a rainbow dish. Failure and rainbow show the
    // player's own picture and the plain title; only the remaining case shows the chef and invites
    // to a tasting.
    if (result == kResultFailure)
    {
        picture = CDatabase::getMainCharacterDatabase()->getDataWithID(CDatabaseMainCharacter::kPlayerId).getPictureFileName(2);
        share = false;
    }
    else if (food.isRainbow())
    {
        picture = CDatabase::getMainCharacterDatabase()->getDataWithID(CDatabaseMainCharacter::kPlayerId).getPictureFileName(3);
    }
    else
    {
        picture = chef.getPictureFileNameWithRarity(food.rarity);
        nextTitle = "来吧，试吃！";
    }
    if (mpCharacterImage != nullptr)
    {
        setSpriteImage(mpCharacterImage, picture);
        mpCharacterImage->setVisible(false);
    }
    if (mpNextButton != nullptr)
    {
        mpNextButton->setTitleForState(nextTitle, e2d::extension::Control::State::NORMAL);
    }
    if (mpTwitterButton != nullptr)
    {
        mpTwitterButton->setVisible(share);
    }
    // Alone, the next button stands in the middle of the screen, not beside the missing share.
    if (mpNextButton != nullptr)
    {
        mpNextButton->setPositionX(share ? nextButtonX_ : getScreenHalfWidth());
    }
    if (mpFoodNode != nullptr)
    {
        // Undoes the lowering by prepareToTalk. The scale it changed needs no reset here, as
        // showFood sets its own starting scale.
        mpFoodNode->setPositionY(kFoodY);
        mpFoodNode->setVisible(false);
    }
    if (e2d::Node* smoke = getSmokeNode())
    {
        // The puffs of an earlier failure repeat endlessly and would go on smoking around the new
        // dish.
        smoke->removeAllChildren();
    }
    if (mpFoodImage != nullptr)
    {
        // This takes away the effect sprite of the previous dish, which is why foodEffect_ is
        // cleared further down.
        mpFoodImage->removeAllChildren();
        setSpriteImage(mpFoodImage, food.getImageFileName());
    }
    if (mpSuccessEffectImage != nullptr)
    {
        // The turning and pulsing never end by themselves; showFoodEffect would otherwise start a
        // second set on top of them.
        mpSuccessEffectImage->stopAllActions();
    }
    foodEffect_ = nullptr;
    if (mpNoLabel != nullptr)
    {
        mpNoLabel->setString(food.getNumberText());
        // The failed dish is no dish of the book: it has no number to show.
        mpNoLabel->setVisible(result != kResultFailure);
    }
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(food.name);
    }
    if (mpTextLabel != nullptr)
    {
        mpTextLabel->setString(food.text);
    }
    if (mpBackground != nullptr)
    {
        setSpriteImage(mpBackground, result == kResultFailure ? "cooking_result_bg_failure.png"
                                                              : "cooking_result_bg_success.png");
    }
    if (mpDetailNode != nullptr)
    {
        mpDetailNode->setVisible(false);
        // prepareToTalk fades the details to 0, and showFood only makes them visible without
        // touching this node's opacity.
        mpDetailNode->setOpacity(255);
    }
    food_ = food;
}

void CCookingResultLayer::attachUIToCockpit()
{
    // Once the group hangs under the scene, another call changes nothing.
    if (mpUINode == nullptr || scene_ == nullptr || mpUINode->getParent() == scene_)
    {
        return;
    }
    // The parent's reference goes away with the removal, so this one keeps the group alive until
    // the scene holds it. Passing false leaves its running actions and callbacks intact across the
    // move.
    mpUINode->retain();
    mpUINode->removeFromParentAndCleanup(false);
    static_cast<e2d::Node*>(scene_)->addChildAtZOrder(mpUINode, INT_MAX);
    mpUINode->release();
}

void CCookingResultLayer::showFood()
{
    if (mpFoodNode == nullptr || mpDetailNode == nullptr || mpRareNode == nullptr || mpTextNode == nullptr)
    {
        return;
    }
    mpFoodNode->setVisible(true);
    mpDetailNode->setVisible(true);
    // Started together with the drop; the effects bring their own delays.
    showFoodEffect();
    // The dish starts large and unseen and shrinks to its normal size within 0.25 s, as if falling
    // onto the table; the sounds wait for the end of that.
    mpFoodNode->setScale(2.5f);
    mpFoodNode->setOpacity(0);
    const bool success = result_ == kResultSuccess;
    auto* land = e2d::CallFunc::create([this, success] {
        if (success)
        {
            CArborSound::playSe(CArborSound::Se::Gong, 1.0f);
            CArborSound::playSe(CArborSound::Se::CookingSuccess, 1.0f);
        }
        else
        {
            CArborSound::playSe(CArborSound::Se::CookingFailure, 1.0f);
        }
        // Runs once, half a second after the landing, so that the result sound is heard before the
        // music fades in. It is scheduled for both results, whatever the key says.
        getScheduler()->schedule(
            [](float) {
                CArborSound::playBgm(CArborSound::Bgm::Arbor);
                CArborSound::getInstance()->fadeInBgm(nullptr, 1.5f);
            },
            this, 0.0f, 0, 0.5f, !isRunning(), "failure");
    });
    mpFoodNode->runAction(e2d::Sequence::createWithTwoActions(
        e2d::EaseSineIn::create(e2d::Spawn::createWithTwoActions(e2d::FadeTo::create(0.25f, 255),
                                                                 e2d::ScaleTo::create(0.25f, 1.0f))),
        land));

    mpRareNode->removeAllChildren();
    const std::uint32_t rarity = food_.rarity;
    // With rarity 0 the body never runs, so the unsigned rarity - 1 below cannot wrap around.
    for (std::uint32_t i = 0; i < rarity; ++i)
    {
        e2d::Sprite* star = createSpriteImage("rarity_star.png");
        if (star == nullptr)
        {
            continue;
        }
        // Centres the row on the node: three stars stand at -1, 0 and +1 times kStarSpacing.
        star->setPosition(e2d::Vec2(static_cast<float>(rarity - 1) * kStarSpacing * -0.5f +
                                        static_cast<float>(i) * kStarSpacing,
                                    0.0f));
        star->setOpacity(0);
        star->setScale(2.0f);
        mpRareNode->addChild(star);
        // The first star starts when the dish has landed, each further one 0.1 s later; until then
        // it is invisible at opacity 0.
        star->runAction(e2d::Sequence::createWithTwoActions(
            e2d::DelayTime::create(0.1f * static_cast<float>(i) + 0.25f),
            e2d::Spawn::createWithTwoActions(e2d::FadeTo::create(0.2f, 255), e2d::ScaleTo::create(0.2f, 1.0f))));
    }

    mpTextNode->setOpacity(0);
    // The text is lowered by 20 here and raised by the same 20 below, so it ends at its layout
    // height each time the sequence runs through.
    mpTextNode->setPositionY(mpTextNode->getPositionY() - 20.0f);
    // The text waits until the stars are done. With rarity 3 the last star lands at 0.65 s, the
    // text starts at 0.75 s and the buttons appear at 1.05 s.
    mpTextNode->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(0.1f * static_cast<float>(rarity) + 0.25f + 0.2f),
        e2d::Spawn::createWithTwoActions(e2d::MoveBy::create(0.3f, e2d::Vec2(0.0f, 20.0f)),
                                         e2d::FadeTo::create(0.3f, 255)),
        e2d::CallFunc::create([this] {
            if (mpNextButton != nullptr)
            {
                // prepareToTalk hides the next button by itself as well as the group, so both have
                // to be shown again.
                mpNextButton->setVisible(true);
            }
            if (mpUINode != nullptr)
            {
                mpUINode->setVisible(true);
            }
        }),
        nullptr));
}

void CCookingResultLayer::showFoodEffect()
{
    if (mpSuccessEffectImage == nullptr)
    {
        return;
    }
    if (result_ == kResultFailure)
    {
        // The glow belongs to a good dish and may still be visible from an earlier one.
        mpSuccessEffectImage->setVisible(false);
        e2d::Node* smoke = getSmokeNode();
        if (smoke == nullptr)
        {
            return;
        }
        for (int k = 0; k < kSmokeCount; ++k)
        {
            e2d::Sprite* puff = createSpriteImage("effect_failure.png");
            if (puff == nullptr)
            {
                continue;
            }
            puff->setOpacity(0);
            puff->setColor(e2d::Color3B(127, 127, 127));
            smoke->addChild(puff);
            // The puffs start 0.2 s apart so that they do not pulse in step. The endless loop is
            // started from a callback because an action that never ends cannot be a step of a
            // sequence.
            puff->runAction(e2d::Sequence::createWithTwoActions(
                e2d::DelayTime::create(0.2f * static_cast<float>(k)),
                e2d::CallFuncN::create([](e2d::Node* node) { startSmoke(static_cast<e2d::Sprite*>(node)); })));
        }
        return;
    }
    mpSuccessEffectImage->setVisible(true);
    mpSuccessEffectImage->setOpacity(0);
    // Three independent actions share the glow: a full turn every 8 s, a pulse between 1.3 and 1.5
    // times its size, and a fade to half opacity that begins when the dish lands.
    mpSuccessEffectImage->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(4.0f, 180.0f)));
    mpSuccessEffectImage->runAction(e2d::RepeatForever::create(
        e2d::Sequence::createWithTwoActions(e2d::EaseSineInOut::create(e2d::ScaleTo::create(0.5f, 1.3f)),
                                            e2d::EaseSineInOut::create(e2d::ScaleTo::create(0.5f, 1.5f)))));
    mpSuccessEffectImage->runAction(
        e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.25f), e2d::FadeTo::create(1.0f, 127)));

    const std::string effectFile = food_.getEffectImageFileName();
    // A dish without an effect picture is an ordinary case and passes silently; only a file that
    // exists but fails to load is logged.
    if (mpFoodImage == nullptr || !e2d::FileUtils::getInstance()->isFileExist(effectFile))
    {
        return;
    }
    e2d::Sprite* effect = e2d::Sprite::create(effectFile);
    if (effect == nullptr)
    {
        e2d::log("CCookingResultLayer: the dish effect %s could not be loaded", effectFile.c_str());
        return;
    }
    const e2d::Size size = mpFoodImage->getContentSize();
    // Starting half a jitter to the left makes the hops lie evenly around the centre, 0.8 points
    // to either side.
    effect->setPosition(e2d::Vec2(size.width * 0.5f - kJitter * 0.5f, size.height * 0.5f));
    mpFoodImage->addChild(effect);
    foodEffect_ = effect;
    // Moves of zero duration make it jump rather than glide. Each round adds and takes away the
    // same distance, so the effect does not drift however long it runs.
    effect->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::MoveBy::create(0.0f, e2d::Vec2(kJitter, 0.0f)), e2d::DelayTime::create(0.1f),
        e2d::MoveBy::create(0.0f, e2d::Vec2(-kJitter, 0.0f)), e2d::DelayTime::create(0.1f), nullptr)));
    effect->runAction(e2d::RepeatForever::create(
        e2d::Sequence::createWithTwoActions(e2d::EaseSineInOut::create(e2d::FadeTo::create(0.5f, 200)),
                                            e2d::EaseSineInOut::create(e2d::FadeTo::create(0.5f, 255)))));
}

void CCookingResultLayer::prepareToTalk(const CMainCharacterData&, std::function<void()> then)
{
    // Sparkles are for a success only; the character comes up after either result.
    if (result_ == kResultSuccess)
    {
        showTastingEffect();
    }
    if (mpNextButton != nullptr)
    {
        mpNextButton->setVisible(false);
    }
    // The button group floats above every window; the share button would cover the talk.
    if (mpUINode != nullptr)
    {
        mpUINode->setVisible(false);
    }
    if (mpDetailNode != nullptr)
    {
        mpDetailNode->runAction(e2d::FadeTo::create(0.1f, 0));
    }
    if (mpFoodNode != nullptr)
    {
        mpFoodNode->runAction(e2d::Spawn::createWithTwoActions(
            e2d::MoveTo::create(0.5f, e2d::Vec2(mpFoodNode->getPositionX(), kTalkFoodY)),
            e2d::ScaleTo::create(0.5f, 0.8f)));
    }
    // The callback is handed on and runs when the character has risen, about one second from now;
    // the dish has reached its lower place after half of that.
    playTastingMotionNormal(std::move(then));
}

void CCookingResultLayer::showTastingEffect()
{
    const std::string file = tastingFileForRarity(food_.rarity);
    // The wait equals the one before the character's rise, so both begin together. The file name
    // is captured now, so a later change of food_ has no influence.
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.5f), e2d::CallFunc::create([this, file] {
        if (mpBackground == nullptr || mpCharacterImage == nullptr)
        {
            return;
        }
        e2d::ParticleSystemQuad* sparkles = e2d::ParticleSystemQuad::create(file);
        if (sparkles == nullptr)
        {
            e2d::log("CCookingResultLayer: no tasting particles %s", file.c_str());
            return;
        }
        // The character is only beginning its rise at this point, so the offset counts from its
        // low position, not from where it comes to rest.
        sparkles->setPosition(mpCharacterImage->getPosition() + e2d::Vec2(0.0f, kTastingRise));
        sparkles->setPositionType(e2d::ParticleSystem::PositionType::GROUPED);
        mpBackground->addChild(sparkles);
    })));
}

void CCookingResultLayer::playTastingMotionNormal(std::function<void()> then)
{
    // Without a character there is nothing to wait for, but the caller's next step must still run.
    if (mpCharacterImage == nullptr)
    {
        if (then)
        {
            then();
        }
        return;
    }
    // The layout height is read only once. A later call could find the character still lowered or
    // in motion, and taking that as its place would make it sink further each time.
    if (!characterYKnown_)
    {
        characterY_ = mpCharacterImage->getPositionY();
        characterYKnown_ = true;
    }
    mpCharacterImage->setVisible(true);
    mpCharacterImage->setOpacity(0);
    mpCharacterImage->setPositionY(characterY_ - kCharacterDrop);
    const bool success = result_ == kResultSuccess;
    // Half a second of waiting, the sound on success, then half a second of rising and fading in.
    // The back easing carries the character slightly past its place before it settles there.
    mpCharacterImage->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(0.5f), e2d::CallFunc::create([success] {
            if (success)
            {
                CArborSound::playSe(CArborSound::Se::CookingSuccess, 0.5f);
            }
        }),
        e2d::Spawn::createWithTwoActions(
            e2d::EaseBackOut::create(
                e2d::MoveTo::create(0.5f, e2d::Vec2(mpCharacterImage->getPositionX(), characterY_))),
            e2d::FadeTo::create(0.5f, 255)),
        e2d::CallFunc::create([then = std::move(then)] {
            if (then)
            {
                then();
            }
        }),
        nullptr));
}

void CCookingResultLayer::showDummyFade(std::function<void()> then)
{
    if (mpUINode != nullptr)
    {
        // The group may hang under the scene, above this layer, where the curtain added to this
        // layer would not cover it.
        mpUINode->setVisible(false);
    }
    e2d::Vector<e2d::FiniteTimeAction*> steps;
    steps.pushBack(e2d::FadeTo::create(1.5f, 255));
    // Runs at full black just before the curtain removes itself, so what the callback changes is
    // not seen changing.
    steps.pushBack(e2d::CallFunc::create([then = std::move(then)] {
        if (then)
        {
            then();
        }
    }));
    runCurtain(this, e2d::Color4B(0, 0, 0, 255), std::move(steps));
}

void CCookingResultLayer::showRainbowEffect()
{
    CArborSound::playSe(CArborSound::Se::Rainbow, 1.0f);
    const e2d::Vec2 screen = screenSize();
    const float foodY = mpFoodNode != nullptr ? mpFoodNode->getPositionY() : 0.0f;
    // The straight-down spark ends 180 points below the dish's position: with the dish at 680 and
    // a screen 1136 high, each spark flies 636 points from the top edge.
    const float distance = screen.y - (foodY - 180.0f);
    for (int i = 0; i < kSparkCount; ++i)
    {
        e2d::Sprite* spark = createSpriteImage("effect_rainbow.png");
        if (spark == nullptr)
        {
            continue;
        }
        spark->setOpacity(0);
        spark->setPosition(e2d::Vec2(screen.x * 0.5f, screen.y));
        // High values in all three channels keep the tints pale.
        const int red = randomInt(200, 255);
        const int green = randomInt(200, 255);
        const int blue = randomInt(200, 255);
        spark->setColor(e2d::Color3B(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                     static_cast<std::uint8_t>(blue)));
        addChild(spark);
        spark->runAction(e2d::Sequence::create(
            e2d::DelayTime::create(0.07f * static_cast<float>(i)),
            e2d::Spawn::createWithTwoActions(
                e2d::MoveBy::create(2.0f, sparkDirection(i) * distance),
                e2d::Sequence::create(e2d::FadeTo::create(0.2f, 255), e2d::DelayTime::create(1.6f),
                                      e2d::FadeTo::create(0.2f, 0), nullptr)),
            e2d::RemoveSelf::create(true), nullptr));
    }
}

void CCookingResultLayer::showWhiteFade(std::function<void()> atFull, std::function<void()> atEnd)
{
    e2d::Vector<e2d::FiniteTimeAction*> steps;
    steps.pushBack(e2d::DelayTime::create(1.0f));
    steps.pushBack(e2d::FadeTo::create(2.4f, 255));
    // Called after 3.4 s, when white covers the layer and its contents can be exchanged unseen;
    // atEnd follows at 4.4 s, when the white has cleared. Either callback may be empty.
    steps.pushBack(e2d::CallFunc::create([atFull = std::move(atFull)] {
        if (atFull)
        {
            atFull();
        }
    }));
    steps.pushBack(e2d::FadeTo::create(1.0f, 0));
    steps.pushBack(e2d::CallFunc::create([atEnd = std::move(atEnd)] {
        if (atEnd)
        {
            atEnd();
        }
    }));
    runCurtain(this, e2d::Color4B(255, 255, 255, 255), std::move(steps));
}

void CCookingResultLayer::onNextButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onNextButtonPushed();
    }
}

void CCookingResultLayer::onTwitterButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ == nullptr || mpUINode == nullptr)
    {
        return;
    }
    // Hidden first so that the buttons do not appear in the shared picture.
    mpUINode->setVisible(false);
    // The picture is written with the next frame: the buttons come back once it is taken.
    e2d::Node* ui = mpUINode;
    scene_->onTwitterButtonPushed([ui] { ui->setVisible(true); });
}

e2d::Scene* CCookingResultLayer::getScene() const
{
    // Answers with the stored scene instead of searching upwards through the parents, so it does
    // not depend on where the layer hangs.
    return scene_;
}
