/*
 * Builds the dungeon select screen out of its layout and passes the player's taps on to the scene.
 * Loading the nodes puts the cars with their name signs on the background and starts a timer that
 * animates a chef now and then. The scene then sets itself as owner and calls setupCharacters,
 * which fills the tagged placeholders. A chef tap goes through selectCharacter, which looks the
 * chef up by the placeholder's tag and gives the record to the scene. One shop number, counted
 * from 1, serves as car image number, placeholder tag and chef id, so these must stay in step.
 */
#include "scenes/quest/select/CDungeonSelectLayer.h"

#include "cockpit/CCockpit.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "common/window/HintLine.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/quest/select/CDungeonSelectScene.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <cstdio>
#include <limits>

namespace {
// The cars overlap front to back: 5 and 6 at the back, 1 and 2 in front.
constexpr int kCarZOrders[] = {5, 6, 3, 4, 1, 2};
// Marks the chef among a placeholder's children: setupCharacters sets the tag and
// doCharacterAction finds the chef by it.
constexpr int kChefTag = 1;
constexpr float kMarkerDrop = 56.0f;
// Each car image draws a blank destination board above its car (questAtlas.json's "selectSign"):
// the board's centre in the layer's points, by the car's column and row (front row first). The
// label on it names the dungeon the car drives to.
constexpr float kSignX[] = {140.5f, 555.5f};
// Three rows by two columns give the six places of kShopCount; another shop would need a new row
// here and a new entry in kCarZOrders.
constexpr float kSignY[] = {341.0f, 501.0f, 661.0f};
constexpr unsigned kSignFontSize = 20;
// The first trip's line under the hand: on the road, clear of the cave's name and the cars.
const char* const kFirstTripHint = "点一位主厨，就能去那位主厨的地方进货。";
constexpr float kFirstTripHintWidth = 600.0f;
constexpr float kFirstTripHintY = 460.0f;
const e2d::Color4B kSignInk(kTextBrown);

// The car's sign label, or null when it cannot be made.
e2d::Label* createSignLabel(std::uint32_t shop)
{
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithID(shop);
    e2d::Label* sign = createTTFLabel(chef.dungeonName, kSignFontSize);
    if (sign != nullptr)
    {
        sign->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
        // Shop numbers start at 1, hence the minus 1: shop 4 gives column 3 % 2 = 1 and row 3 / 2
        // = 1, so its sign sits at (555.5, 501). The number must lie between 1 and 6, or the row
        // index leaves kSignY.
        sign->setPosition(e2d::Vec2(kSignX[(shop - 1) % 2], kSignY[(shop - 1) / 2]));
        sign->setTextColor(kSignInk);
    }
    return sign;
}
} // namespace

void CInfoWindow::setRootNode(e2d::Node* root)
{
    // A null root clears every field, so no pointer to an earlier root's children is left behind.
    rootNode = root;
    child1 = root != nullptr ? root->getChildByTag(1) : nullptr;
    child2 = root != nullptr ? root->getChildByTag(2) : nullptr;
    child3 = root != nullptr ? root->getChildByTag(3) : nullptr;
    rootPosition = root != nullptr ? root->getPosition() : e2d::Vec2();
}

const CLytBindings<CDungeonSelectLayer>& CDungeonSelectLayer::lytBindings()
{
    // Built on the first call and shared by every later layer of this class.
    static const CLytBindings<CDungeonSelectLayer> bindings{
        "Classes/scenes/quest/select/CDungeonSelectLayer",
        {LYT_MEMBER(CDungeonSelectLayer, mpBackground), LYT_MEMBER(CDungeonSelectLayer, mpTitleFrame),
         LYT_MEMBER(CDungeonSelectLayer, mpTitleLabel), LYT_MEMBER(CDungeonSelectLayer, mpMarkerNode),
         LYT_MEMBER(CDungeonSelectLayer, mpCharacterNode), LYT_MEMBER(CDungeonSelectLayer, mpInfoWindowNode),
         LYT_MEMBER(CDungeonSelectLayer, mpStaminaHealButtonNode), LYT_MEMBER(CDungeonSelectLayer, mpBackButton)},
        {LYT_CONTROL_HANDLER(CDungeonSelectLayer, onCharacterButtonPushed),
         LYT_CONTROL_HANDLER(CDungeonSelectLayer, onCharacterSelectButtonPushed),
         LYT_CONTROL_HANDLER(CDungeonSelectLayer, onStaminaHealButtonPushed),
         LYT_CONTROL_HANDLER(CDungeonSelectLayer, onBackButtonPushed)},
        {}};
    return bindings;
}

e2d::Scene* CDungeonSelectLayer::getScene() const
{
    if (scene_ != nullptr)
    {
        return scene_;
    }
    return CLytLayer<CDungeonSelectLayer>::getScene();
}

void CDungeonSelectLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpInfoWindowNode != nullptr)
    {
        mpInfoWindowNode->setVisible(false);
    }
    infoWindow_.setRootNode(mpInfoWindowNode);
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    if (mpBackground != nullptr)
    {
        // The cars get a parent of their own, so their z orders sort them against each other and
        // not against the background's other children.
        carNode_ = e2d::Node::create();
        if (carNode_ != nullptr)
        {
            mpBackground->addChild(carNode_);
            const std::uint32_t open = rules->getOpenShopCount();
            // The second bound keeps i - 1 inside kCarZOrders and the sign tables, whatever number
            // of open shops the save data reports.
            for (std::uint32_t i = 1; i <= open && i <= kShopCount; ++i)
            {
                // Room to spare: the text around the number takes 23 characters, so even a
                // ten-digit number would fit with its end mark.
                char name[48];
                std::snprintf(name, sizeof name, "dungeon_select_car_%u.png", i);
                if (e2d::Sprite* car = e2d::Sprite::create(name))
                {
                    // With its lower left corner on carNode_'s origin, the car shares the
                    // background's coordinates, so the sign positions can be used on the car
                    // without conversion.
                    car->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
                    carNode_->addChildAtZOrder(car, kCarZOrders[i - 1]);
                    // On the car, so a car in front covers the sign as it covers the board.
                    if (e2d::Label* sign = createSignLabel(i))
                    {
                        car->addChild(sign);
                    }
                }
            }
        }
    }
    refreshButtons();
    // The first run comes after 1.5 seconds, the next ones every 4 seconds. doCharacterAction
    // looks the chefs up afresh each time, so the timer may be set before setupCharacters has
    // placed any of them.
    scheduleCallbackRepeated([this](float) { doCharacterAction(); }, 4.0f, std::numeric_limits<std::uint32_t>::max(),
                             1.5f, "action");
}

void CDungeonSelectLayer::refreshButtons()
{
    // Both button nodes must be bound by the layout before this runs. It reads the save data on
    // each call and keeps nothing, so it has to be called again whenever stamina may have changed.
    mpBackButton->setVisible(true);
    const CSavedataUser* user = CSavedataUtility::getSavedataUser();
    // With a maximum of 100 the heal button shows at 49 and is gone at 50.
    mpStaminaHealButtonNode->setVisible(CSavedataUtility::getInstance()->isTutorialCompleted() &&
                                            user->getStamina() < user->getStaminaMax() / 2);
}

std::vector<e2d::Node*> CDungeonSelectLayer::getNodesRoundAPanel() const
{
    return {mpTitleFrame, mpTitleLabel, mpBackButton, mpStaminaHealButtonNode};
}

// Call this once for a layer: it adds chefs and markers without removing earlier ones, so a second
// call would lay a second set over the first.
void CDungeonSelectLayer::setupCharacters()
{
    if (mpCharacterNode == nullptr)
    {
        return;
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // Runs over all six places, not just the open shops, because the placeholder of a closed shop
    // has to be hidden.
    for (std::uint32_t i = 1; i <= kShopCount; ++i)
    {
        e2d::Node* placeholder = mpCharacterNode->getChildByTag(static_cast<int>(i));
        if (placeholder == nullptr)
        {
            e2d::log("CDungeonSelectLayer: no chef placeholder %u", i);
            continue;
        }
        if (!rules->isShopOpen(i))
        {
            placeholder->setVisible(false);
            continue;
        }
        CCharacter* chef = CCharacter::createWithID(i);
        if (chef == nullptr)
        {
            // An empty placeholder would still take taps for a chef nobody sees.
            e2d::log("CDungeonSelectLayer: chef %u cannot be built; its place stays hidden", i);
            placeholder->setVisible(false);
            continue;
        }
        const e2d::Size& size = placeholder->getContentSize();
        // A child's position counts from its parent's lower left corner, so half the size is the
        // middle of the placeholder.
        chef->setPosition(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
        chef->setTag(kChefTag);
        placeholder->addChild(chef);
        // Transparent, not invisible: setVisible(false) would take the chef, a child of the
        // placeholder, off the screen as well.
        placeholder->setOpacity(0);
        if (mpMarkerNode != nullptr)
        {
            if (e2d::Sprite* marker = e2d::Sprite::createWithSpriteFrameName("chef_marker.png"))
            {
                // The marker hangs under mpMarkerNode but uses the placeholder's position inside
                // mpCharacterNode, so it lands below the chef as long as those two nodes share an
                // origin and scale.
                marker->setPosition(placeholder->getPosition() + e2d::Vec2(0.0f, -kMarkerDrop));
                marker->setOpacity(0);
                // One blink takes two seconds, up to opacity 200 and back to 0. The marker starts
                // at 0 too, so the loop has no jump where it begins again.
                marker->runAction(e2d::RepeatForever::create(
                    e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(1.0f, 200), e2d::FadeTo::create(1.0f, 0))));
                mpMarkerNode->addChild(marker);
            }
        }
    }
}

void CDungeonSelectLayer::doCharacterAction()
{
    if (mpCharacterNode == nullptr)
    {
        return;
    }
    // Only the chefs that stand on the screen take part.
    std::vector<CCharacter*> chefs;
    const std::uint32_t open = CSavedataUtility::getInstance()->getOpenShopCount();
    for (std::uint32_t i = 1; i <= open && i <= kShopCount; ++i)
    {
        if (e2d::Node* placeholder = mpCharacterNode->getChildByTag(static_cast<int>(i)))
        {
            // A placeholder whose chef could not be built has no child with this tag and drops out
            // here.
            if (auto* chef = dynamic_cast<CCharacter*>(placeholder->getChildByTag(kChefTag)))
            {
                chefs.push_back(chef);
            }
        }
    }
    if (chefs.empty())
    {
        return;
    }
    // The draw counts from 1: with three chefs it gives 1 to 3, which becomes index 0 to 2. The
    // empty check above keeps the range from turning into 1 to 0.
    CCharacter* chef = chefs[static_cast<std::size_t>(randomInt(1, static_cast<int>(chefs.size())) - 1)];
    chef->action(0, 1, 1.0f, [chef] {
        // Half a second after the action ends, the chef turns to face down again. The wait runs as
        // an action on the chef itself, so it goes away with the node and does not call back into
        // a removed chef.
        chef->runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.5f), e2d::CallFunc::create([chef] {
                                                                chef->setDirection(CCharacter::Direction::Down, true);
                                                            })));
    });
}

void CDungeonSelectLayer::tutorialControl()
{
    keepLookWhenDisabled(mpBackButton);
    if (mpBackButton != nullptr)
    {
        mpBackButton->setEnabled(false);
    }
    // Tag 1 is the placeholder of shop 1, which is the chef the opening quest points at.
    e2d::Node* bread = mpCharacterNode != nullptr ? mpCharacterNode->getChildByTag(1) : nullptr;
    if (scene_ != nullptr && bread != nullptr)
    {
        scene_->showTutorialArrowAt(bread);
    }
    // The hand alone does not say why a chef: the line says it where the hand first shows.
    if (hintLine_ == nullptr)
    {
        // The pointer is kept so that selectCharacter can take the line away, and the null check
        // above keeps a repeated call from adding a second one.
        hintLine_ = createHintLine(kFirstTripHint, kFirstTripHintWidth);
        if (hintLine_ != nullptr)
        {
            hintLine_->setAnchorPoint(kCommonAnchorCenter);
            hintLine_->setPosition(e2d::Vec2(getContentSize().width / 2.0f, kFirstTripHintY));
            hintLine_->setName("tripHint");
            addChild(hintLine_);
        }
    }
}

void CDungeonSelectLayer::selectCharacter(std::uint32_t id)
{
    if (id == 0)
    {
        e2d::log("CDungeonSelectLayer: no character chosen");
        return;
    }
    if (hintLine_ != nullptr)
    {
        hintLine_->removeFromParent();
        // Removing the line can free it, so the pointer is cleared at once; a stale one would be
        // used again by the next choice or by getHintLine.
        hintLine_ = nullptr;
    }
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithID(id);
    if (scene_ != nullptr)
    {
        scene_->onCharacterSelectButtonPushed(chef);
    }
    if (mpInfoWindowNode != nullptr)
    {
        mpInfoWindowNode->setVisible(false);
    }
    characterId_ = 0;
}

void CDungeonSelectLayer::onCharacterButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    if (auto* button = dynamic_cast<e2d::Node*>(sender))
    {
        // A node without a tag of its own has -1, which as an unsigned id would become 4294967295.
        // Zero is refused as well, since shop numbers start at 1.
        if (button->getTag() <= 0)
        {
            e2d::log("CDungeonSelectLayer: a chef button without a character tag");
            return;
        }
        selectCharacter(static_cast<std::uint32_t>(button->getTag()));
    }
}

void CDungeonSelectLayer::onCharacterSelectButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    selectCharacter(characterId_);
}

void CDungeonSelectLayer::onStaminaHealButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onStaminaHealButtonPushed();
    }
}

void CDungeonSelectLayer::onBackButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (scene_ != nullptr)
    {
        scene_->changeScene(CHomeScene::create());
    }
}
