/*
 * Lets the player choose a dish for a dungeon and start the run with it. The layer owns the
 * layout's nodes and drops taps while input is off; the window around it keeps the level and the
 * dish, opens the cook menu and calls the scene back. Call setup before show, because choosing a
 * dish reads the level and chef stored there. Once open, the window slides in its close button,
 * then either hands out a leaf to a player without food or looks for a tutorial. A chosen dish
 * goes through selectFood to the layer's setFood, which enables the start button.
 */
#include "scenes/quest/select/CFoodSelectWindow.h"

#include "cockpit/food/CCookMenu.h"
#include "common/CBaseScene.h"
#include "common/sound/CArborSound.h"
#include "common/window/CTalkWindow.h"
#include "data/CDatabase.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <new>

namespace {
constexpr CTutorialText::Tutorial kFoodTutorial = 17;
constexpr CTutorialText::Tutorial kStartTutorial = 20;

// The chef's daily taste (index) and the dungeon's food category (index) as words.
const char* const kTasteWords[] = {"", "甜", "辣", "油腻浓厚的", "清淡爽口的", "苦", "水果味的"};
// The taste word is put in front of the category word to make one phrase, so the order of both
// lists must match the numbers in the save data and the database.
const char* const kCategoryWords[] = {"料理", "面包", "西点", "肉料理", "鱼料理", "米料理", "和点心"};

// The array's length comes from its type, so a value past the end gives an empty word instead of a
// read outside the list. Both lists have seven entries: 6 is the last valid index and 7 gives "".
template <std::size_t N> const char* wordOf(const char* const (&words)[N], std::uint32_t value)
{
    return value < N ? words[value] : "";
}

void blinkForever(e2d::Node* label)
{
    if (label == nullptr)
    {
        return;
    }
    // The easing wraps the whole two-second sequence, not each fade, so the label lingers around
    // full opacity and passes quickly through zero.
    label->runAction(e2d::RepeatForever::create(e2d::EaseSineInOut::create(
        e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(1.0f, 0), e2d::FadeTo::create(1.0f, 255)))));
}

void disable(e2d::extension::ControlButton* button)
{
    keepLookWhenDisabled(button);
    if (button != nullptr)
    {
        button->setEnabled(false);
    }
}
} // namespace

// ---- CFoodSelectWindowLayer ----

const CLytBindings<CFoodSelectWindowLayer>& CFoodSelectWindowLayer::lytBindings()
{
    static const CLytBindings<CFoodSelectWindowLayer> bindings{
        "Classes/scenes/quest/select/CFoodSelectWindow",
        {LYT_MEMBER(CFoodSelectWindowLayer, mpWindowLayer), LYT_MEMBER(CFoodSelectWindowLayer, mpCharacterNode),
         LYT_MEMBER(CFoodSelectWindowLayer, mpMessageLabel), LYT_MEMBER(CFoodSelectWindowLayer, mpNameLabel),
         LYT_MEMBER(CFoodSelectWindowLayer, mpCategoryBonusLabel),
         LYT_MEMBER(CFoodSelectWindowLayer, mpTasteBonusLabel), LYT_MEMBER(CFoodSelectWindowLayer, mpFoodImage),
         LYT_MEMBER(CFoodSelectWindowLayer, mpFoodButton), LYT_MEMBER(CFoodSelectWindowLayer, mpStartButton),
         LYT_MEMBER(CFoodSelectWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CFoodSelectWindowLayer, onFoodButtonPushed),
         LYT_CONTROL_HANDLER(CFoodSelectWindowLayer, onStartButtonPushed),
         LYT_CONTROL_HANDLER(CFoodSelectWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CFoodSelectWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    takePanelTouches(this, mpWindowLayer);
    if (mpStartButton != nullptr)
    {
        // Stays off until setFood has a dish to show, so the run cannot be started empty-handed.
        mpStartButton->setEnabled(false);
    }
    if (mpCloseButton != nullptr)
    {
        // Hidden while the window opens; showButton slides it in afterwards.
        mpCloseButton->setVisible(false);
    }
    if (mpCategoryBonusLabel != nullptr && mpTasteBonusLabel != nullptr)
    {
        // The layout's own places are noted here because setFood moves the labels and must be able
        // to put them back.
        categoryBonusX_ = mpCategoryBonusLabel->getPositionX();
        tasteBonusX_ = mpTasteBonusLabel->getPositionX();
    }
    // The chosen dish is the food button's face: on the button, it presses and dims with it and is
    // part of what the button shows, not something lying over it.
    if (mpFoodImage != nullptr && mpFoodButton != nullptr && mpFoodImage->getParent() == mpFoodButton->getParent())
    {
        const e2d::Size& size = mpFoodButton->getContentSize();
        const e2d::Vec2& anchor = mpFoodButton->getAnchorPoint();
        // The image's position is relative to the parent it shares with the button, so the
        // button's lower left corner is subtracted. A 200 by 100 button at (300, 200) with a
        // centred anchor has its corner at (200, 150), and an image at (300, 210) moves to (100,
        // 60) on it. This holds for a button that is neither scaled nor rotated.
        const e2d::Vec2 corner =
            mpFoodButton->getPosition() - e2d::Vec2(anchor.x * size.width, anchor.y * size.height);
        // The old parent may hold the last reference, and removing the image would then free it.
        // The extra reference bridges the gap until the button holds the image, and is given back
        // below.
        mpFoodImage->retain();
        mpFoodImage->removeFromParent();
        mpFoodImage->setPosition(mpFoodImage->getPosition() - corner);
        // Above the button's backgrounds, with its title: a tutorial that disables the button
        // gives it a disabled face later, which would otherwise cover the dish.
        mpFoodButton->addChildAtZOrder(mpFoodImage, 1);
        mpFoodImage->release();
    }
}

void CFoodSelectWindowLayer::onEnter()
{
    // The label takes the game font as it enters (with the font's own line height); the message
    // keeps its wider lines.
    CWindowLayer<CFoodSelectWindowLayer>::onEnter();
    if (mpMessageLabel != nullptr)
    {
        mpMessageLabel->setLineHeight(kMessageLineHeight);
    }
    // The card's two-line prompt: its lines apart, each centred on the card.
    if (auto* prompt = mpFoodButton != nullptr ? dynamic_cast<e2d::Label*>(mpFoodButton->getTitleLabel()) : nullptr)
    {
        prompt->setLineHeight(kPromptLineHeight);
        prompt->setAlignment(e2d::TextHAlignment::CENTER, e2d::TextVAlignment::CENTER);
    }
}

std::string CFoodSelectWindowLayer::getBonusFoodMessage(std::uint32_t dungeonId)
{
    const CDungeonData level = CDatabase::getDungeonDatabase()->getDataWithID(dungeonId);
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(level.kind);
    const std::uint32_t taste = CSavedataUtility::getSavedataShop()->getDailyTaste(chef.getShopCategory());
    const std::uint32_t category = CSavedataUtility::getInstance()->getDungeonFoodCategory(dungeonId);
    // Taste 1 with category 1 gives "甜面包". Taste 0 has an empty word, so with category 3 the
    // phrase is just "肉料理".
    return std::string(wordOf(kTasteWords, taste)) + wordOf(kCategoryWords, category);
}

void CFoodSelectWindowLayer::setup(const CDungeonData& level)
{
    // The level and its chef are stored for setFood, which compares each dish with them.
    level_ = level;
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(level.kind);
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(level.name);
    }
    if (mpCharacterNode != nullptr)
    {
        // This node just marks the place. The figure becomes its sibling, not its child, as the
        // children of a hidden node are not drawn.
        mpCharacterNode->setVisible(false);
        if (player_ != nullptr)
        {
            // A repeated setup replaces the earlier figure instead of adding a second one.
            player_->removeFromParent();
            player_ = nullptr;
        }
        CCharacter* player = CCharacter::createWithID(CDatabaseMainCharacter::kPlayerId);
        if (player != nullptr && mpCharacterNode->getParent() != nullptr)
        {
            player->setPosition(mpCharacterNode->getPosition());
            mpCharacterNode->getParent()->addChild(player);
            player_ = player;
        }
    }
    // The dish picture and the bonus labels stay hidden until setFood knows which of them apply.
    // The casts give the braced list a single element type.
    for (e2d::Node* node : {static_cast<e2d::Node*>(mpFoodImage), static_cast<e2d::Node*>(mpCategoryBonusLabel),
                            static_cast<e2d::Node*>(mpTasteBonusLabel)})
    {
        if (node != nullptr)
        {
            node->setVisible(false);
        }
    }
    if (mpMessageLabel != nullptr)
    {
        mpMessageLabel->setString(getBonusFoodMessage(level.id));
    }
    blinkForever(mpCategoryBonusLabel);
    blinkForever(mpTasteBonusLabel);
}

void CFoodSelectWindowLayer::setFood(const CFoodData& food)
{
    if (mpFoodImage != nullptr)
    {
        mpFoodImage->setVisible(true);
        mpFoodImage->setTextureFromFile(food.getSmallImageFileName());
    }
    if (mpFoodButton != nullptr)
    {
        // The prompt makes way for the dish, as both lie on the face of the button.
        mpFoodButton->setTitleForState(" ", e2d::extension::Control::State::NORMAL);
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    if (mpCategoryBonusLabel != nullptr)
    {
        // The category bonus shows when the dish's shop category equals the one the rules give for
        // this dungeon.
        mpCategoryBonusLabel->setVisible(food.shopCategory == rules->getDungeonFoodCategory(level_.id));
    }
    if (mpTasteBonusLabel != nullptr)
    {
        const std::uint32_t taste = CSavedataUtility::getSavedataShop()->getDailyTaste(chef_.getShopCategory());
        // The stored daily taste is cast straight to the food's taste type, so the two numberings
        // have to agree.
        mpTasteBonusLabel->setVisible(food.hasTaste(static_cast<CFoodData::Taste>(taste)));
    }
    if (mpCategoryBonusLabel != nullptr && mpTasteBonusLabel != nullptr)
    {
        const bool both = mpCategoryBonusLabel->isWishedVisible() && mpTasteBonusLabel->isWishedVisible();
        // A single bonus label goes midway between the two layout places. With places at 200 and
        // 400 it stands at 300, and when both show they return to 200 and 400. The hidden label is
        // moved as well, which nobody sees, and the next dish sets both again.
        const float middle = (categoryBonusX_ + tasteBonusX_) * 0.5f;
        mpCategoryBonusLabel->setPositionX(both ? categoryBonusX_ : middle);
        mpTasteBonusLabel->setPositionX(both ? tasteBonusX_ : middle);
    }
    if (mpStartButton != nullptr)
    {
        mpStartButton->setEnabled(true);
    }
}

void CFoodSelectWindowLayer::show()
{
    // The flag covers the time from show to onOpened, and enabled input covers the time after
    // that, so a second show changes nothing in either state.
    if (opening_ || isInputEnabled())
    {
        return;
    }
    // Set before the base call: should that report the opening at once, onOpened would clear the
    // flag first, and setting it afterwards would leave it stuck and block later shows.
    opening_ = true;
    CWindowLayer<CFoodSelectWindowLayer>::show();
}

void CFoodSelectWindowLayer::onOpened()
{
    opening_ = false;
    if (CFoodSelectWindow* window = ownerWindow())
    {
        window->onWindowShown();
    }
}

void CFoodSelectWindowLayer::showButton()
{
    slideInButton(mpCloseButton);
}

void CFoodSelectWindowLayer::dismiss()
{
    // With input off the window is still opening or already on its way out, so a second dismiss
    // must not start the slide again.
    if (!isInputEnabled())
    {
        return;
    }
    CWindowLayer<CFoodSelectWindowLayer>::dismiss();
    slideOutButton(mpCloseButton);
}

void CFoodSelectWindowLayer::tutorialControl(CTutorialText::Tutorial tutorial)
{
    keepLookWhenDisabled(mpFoodButton);
    // The close button is switched off in both tutorials, so it offers no way out of the step
    // being taught.
    disable(mpCloseButton);
    CBaseScene* scene = CBaseScene::getRunningBaseScene();
    e2d::Node* target = nullptr;
    if (tutorial == kStartTutorial)
    {
        target = mpStartButton;
        // For the start step the food button is switched off too, which leaves the start button as
        // the one control in use.
        disable(mpFoodButton);
    }
    else if (tutorial == kFoodTutorial)
    {
        target = mpFoodButton;
    }
    // Without a running base scene or a bound button there is no arrow, but the buttons above stay
    // disabled.
    if (scene != nullptr && target != nullptr)
    {
        scene->showTutorialArrowAt(target);
    }
}

CFoodSelectWindow* CFoodSelectWindowLayer::ownerWindow() const
{
    // Gives null when the owner is missing or of another class, so each caller tests the result.
    return dynamic_cast<CFoodSelectWindow*>(getOwner());
}

void CFoodSelectWindowLayer::onFoodButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CFoodSelectWindow* window = ownerWindow())
    {
        window->onFoodButtonPushed();
    }
}

void CFoodSelectWindowLayer::onStartButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CFoodSelectWindow* window = ownerWindow())
    {
        window->onStartButtonPushed();
    }
}

void CFoodSelectWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CFoodSelectWindow* window = ownerWindow())
    {
        window->close();
    }
}

// ---- CFoodSelectWindow ----

CFoodSelectWindow* CFoodSelectWindow::create()
{
    auto* made = new (std::nothrow) CFoodSelectWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CFoodSelectWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CFoodSelectWindowLayer>("CFoodSelectWindow");
    // A window without its layer fails here and create returns null, which is why the methods
    // below use mpLayer without a check.
    return mpLayer != nullptr;
}

void CFoodSelectWindow::setup(const CDungeonData& level)
{
    mpLayer->setup(level);
    // The window keeps its own copy of the level because it hands it to the callback at the start;
    // the layer's copy serves the labels.
    level_ = level;
}

void CFoodSelectWindow::show()
{
    mpLayer->show();
}

void CFoodSelectWindow::selectFood(const CFoodData& food)
{
    food_ = food;
    mpLayer->setFood(food_);
}

void CFoodSelectWindow::onWindowShown()
{
    mpLayer->showButton();
    // With nothing to take along, the player gets the world tree leaf as the chosen dish once the
    // talk is over.
    if (CSavedataUtility::getInstance()->isOutOfFood())
    {
        if (CTalkWindow* talk = CTalkWindow::createInRunningScene())
        {
            const std::string name = CSavedataUtility::getSavedataUser()->getName();
            const std::vector<CTalkWindow::MessageUnit> units = {
                {name, "……咦？\n好像没有能够带着的料理。", {}},
                {name, "嗯～……使用在市场捡到的\n世界树之叶也没关系吗？", {}},
            };
            // The talk covers the whole screen, so this window is still open when it ends. Its panel
            // would cut the start button in half, and start has nothing to take until the leaf
            // comes: the button shows with the leaf.
            setStartButtonShown(false);
            // A tutorial waits for the talk's end: two talks at once would lay their shades one on
            // the other and darken this window past reading.
            talk->setup(0, units, [this] {
                // The button comes back first, then selectFood enables it with the leaf as the
                // dish. The tutorial check is last, so an arrow to the start button finds it shown
                // and ready.
                setStartButtonShown(true);
                selectFood(CDatabase::getFoodDatabase()->getWorldTreeLeafData());
                checkTutorial();
            });
            talk->show(true);
            // The callback above does the tutorial check in this case, so the one below must be
            // skipped.
            return;
        }
    }
    // Reached when there is food, and also when the talk could not be made; no leaf is given then,
    // and the start button was never hidden.
    checkTutorial();
}

void CFoodSelectWindow::setStartButtonShown(bool shown)
{
    if (e2d::extension::ControlButton* start = mpLayer->getStartButton())
    {
        // This changes visibility alone. Whether the button takes taps is decided by setFood and
        // the tutorials.
        start->setVisible(shown);
    }
}

void CFoodSelectWindow::onFoodButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    CCookMenu* menu = CCookMenu::create();
    if (menu == nullptr)
    {
        return;
    }
    // The menu is opened for the shop category of the dungeon's chef, which the layer found in
    // setup.
    menu->setup(CCookMenu::Kind::Take, mpLayer->getChef().getShopCategory());
    menu->setOwnerScene(CBaseScene::getRunningBaseScene());
    addChild(menu);
    menu->setSelectCallback([this](const CFoodData& food) {
        if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
        {
            scene->hideTutorialArrow();
        }
        selectFood(food);
        // Checked again after each choice, because with a dish in place the start step may be the
        // next one to show.
        checkTutorial();
    });
    menu->show();
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        // The arrow pointed at the food button, which the player has just used, so it goes as the
        // menu opens.
        scene->hideTutorialArrow();
    }
}

void CFoodSelectWindow::onStartButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    // Id 0 stands for no dish, so it must not reach the callback.
    if (food_.id == 0)
    {
        // Start is enabled only once a food is chosen.
        e2d::log("CFoodSelectWindow: start without a chosen food is ignored");
        return;
    }
    if (callback_)
    {
        // The window stays open here. The scene may turn the departure down, and the player can
        // then choose or start again.
        callback_(level_, food_);
    }
}

void CFoodSelectWindow::close()
{
    // Both the close button and a tap outside end up here. dismiss makes the same test itself, but
    // this one comes before the click sound, so a tap that closes nothing stays silent.
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CFoodSelectWindow::checkTutorial()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // The start tutorial is tried when the food tutorial was not started, so a single call cannot
    // bring up both.
    if (!rules->showTutorialIfNeeded(kFoodTutorial, [this] { mpLayer->tutorialControl(kFoodTutorial); }))
    {
        rules->showTutorialIfNeeded(kStartTutorial, [this] { mpLayer->tutorialControl(kStartTutorial); });
    }
}

void CFoodSelectWindow::onTapOutside()
{
    close();
}

NodesUnderWindows CFoodSelectWindow::getNodesWindowsWouldHide()
{
    if (mpLayer == nullptr)
    {
        return {};
    }
    return {{}, {}, {mpLayer->getFoodButton(), mpLayer->getStartButton()}};
}
