/*
 * Dresses one shop's car in the home layout and keeps its marks in step with the saved shop state.
 * setRootNode has to come first: it finds the tagged children and builds the shadow and car
 * sprites that the other methods work on. startAnimation then loops the car's frames, onSell plays
 * a bounce on the same sprite, and updateParameters reads the save data to show or hide the marks.
 * The root's tag does double duty, as the number in the frame names and as the shop category for
 * the save data queries.
 */
#include "scenes/home/CShopCar.h"

#include "core/Log.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "scene/Animate.h"
#include "scene/Animation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <cstdio>
#include <string>

namespace {
constexpr float kCarMarkRotation = -30.0f;
constexpr float kCarFrameSeconds = 0.25f;

constexpr const char* kSoldOutFrame = "mark_soldout.png";
constexpr const char* kPreparingFrame = "mark_preparing.png";

// One slot that is both opened and filled is enough; food id 0 counts as an empty plate.
bool hasDishOnSale(const CSavedataShop::Unit& unit)
{
    for (const CSavedataShop::Unit::FoodSet& slot : unit.foodSets)
    {
        if (slot.opened && slot.foodId != 0)
        {
            return true;
        }
    }
    return false;
}

// Shop 3 with suffix "_1" gives "car_3_1.png", and an empty suffix gives the resting frame
// "car_3.png".
std::string carFrame(int shop, const char* suffix)
{
    char name[32];
    std::snprintf(name, sizeof name, "car_%u%s.png", static_cast<unsigned>(shop), suffix);
    return name;
}
} // namespace

void CShopCar::setRootNode(e2d::Node* root)
{
    rootNode = root;
    button = nullptr;
    carSprite = nullptr;
    if (root == nullptr)
    {
        return;
    }
    button = root->getChildByTag(kButtonTag);
    newTalkMark = root->getChildByTag(kNewTalkTag);
    feverMark = root->getChildByTag(kFeverTag);
    soldOutMark = root->getChildByTag(kSoldOutTag);
    for (e2d::Node* mark : {newTalkMark, feverMark, soldOutMark})
    {
        if (mark != nullptr)
        {
            mark->setRotation(kCarMarkRotation);
        }
    }
    if (button == nullptr)
    {
        e2d::log("CShopCar: car %d has no shop button (tag 1)", root->getTag());
        return;
    }
    // The button's size places both sprites: the shadow is centred, while the car is anchored at
    // its bottom middle and stands on the button's lower edge.
    const e2d::Size size = button->getContentSize();
    if (e2d::Sprite* shadow = e2d::Sprite::createWithSpriteFrameName("car_0_shadow.png"))
    {
        shadow->setPosition(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
        shadow->setOpacity(200);
        button->addChild(shadow);
    }
    carSprite = e2d::Sprite::createWithSpriteFrameName(carFrame(root->getTag(), ""));
    if (carSprite != nullptr)
    {
        carSprite->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
        carSprite->setPosition(e2d::Vec2(size.width / 2.0f, 0.0f));
        button->addChild(carSprite);
    }
    button->setOpacity(0);
}

void CShopCar::startAnimation()
{
    if (rootNode == nullptr || carSprite == nullptr)
    {
        return;
    }
    e2d::Animation* animation = e2d::Animation::create();
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    // A frame the cache does not have is skipped, so the loop runs on those found; with all three,
    // one round takes 0.75 s.
    for (const char* suffix : {"", "_0", "_1"})
    {
        if (e2d::SpriteFrame* frame = frames->getSpriteFrameByName(carFrame(rootNode->getTag(), suffix)))
        {
            animation->addSpriteFrame(frame);
        }
    }
    animation->setDelayPerUnit(kCarFrameSeconds);
    carSprite->runAction(e2d::RepeatForever::create(e2d::Animate::create(animation)));
}

void CShopCar::onSell()
{
    if (carSprite != nullptr)
    {
        // Both scales are absolute, so bounces that overlap during quick sales do not add up.
        carSprite->runAction(
            e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(0.1f, 1.1f), e2d::ScaleTo::create(0.1f, 1.0f)));
    }
}

void CShopCar::updateParameters()
{
    if (rootNode == nullptr || !rootNode->isWishedVisible())
    {
        return;
    }
    const auto shop = static_cast<ShopCategory>(rootNode->getTag());
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const CSavedataShop* shops = rules->getShop();
    // Handled before the tutorial test, so the fever mark also follows the shop during the
    // tutorial. Either condition is enough: 2000 points or a running fever.
    if (feverMark != nullptr)
    {
        feverMark->setVisible(shops->getFeverPoint(shop) >= kFeverMarkPoints || shops->isFever(shop));
    }
    if (rules->isTutorialCompleted())
    {
        if (newTalkMark != nullptr)
        {
            newTalkMark->setVisible(rules->hasNewTalk(shop));
        }
        // One local copy answers both questions below, whether the shop is sold out and which
        // picture fits.
        const CSavedataShop::Unit unit = shops->getUnit(shop);
        soldOut = unit.isSoldOut();
        if (soldOutMark != nullptr)
        {
            soldOutMark->setVisible(soldOut);
            // A shop with nothing on its plates has sold nothing out: a new shop, or plates cleared.
            if (auto* sprite = dynamic_cast<e2d::Sprite*>(soldOutMark); sprite != nullptr && soldOut)
            {
                sprite->setSpriteFrameByName(hasDishOnSale(unit) ? kSoldOutFrame : kPreparingFrame);
            }
        }
        return;
    }
    // Until the tutorial is completed these two marks stay hidden, and soldOut keeps its last
    // value.
    for (e2d::Node* mark : {newTalkMark, soldOutMark})
    {
        if (mark != nullptr)
        {
            mark->setVisible(false);
        }
    }
}
