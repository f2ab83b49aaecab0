/*
 * Hosts the development layer and decides what surrounds the choice of ingredients: tutorial
 * steps, the notice that nothing is left to develop, and the question before an already obtained
 * dish is made again. The scene is created, given its chef and dish through setup, and then shown;
 * entering it starts the first check, and the layer calls checkTutorial again after each choice. A
 * press on make arrives here with the layer's combination and ends in goCooking, which builds the
 * cooking scene and changes to it.
 */
#include "scenes/develop/CDevelopmentScene.h"

#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowBase.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/ActionInstants.h"
#include "scenes/develop/CCookingScene.h"
#include "scenes/develop/CDevelopmentLayer.h"
#include "scenes/home/HomeWindowParts.h"

#include <new>

namespace {
constexpr CTutorialText::Tutorial kTutorialBasic = 4;
constexpr CTutorialText::Tutorial kTutorialNeo = 6;
constexpr CTutorialText::Tutorial kTutorialMake = 8;
} // namespace

CDevelopmentScene* CDevelopmentScene::create()
{
    auto* scene = new (std::nothrow) CDevelopmentScene();
    if (scene != nullptr && scene->init())
    {
        // Autoreleased only once init has succeeded; a half-built scene is deleted directly below,
        // where a null pointer does no harm either.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

e2d::extension::ControlButton* CDevelopmentScene::closeControl() const
{
    return mpLayer != nullptr ? mpLayer->getBackButton() : nullptr;
}

bool CDevelopmentScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setFrameEnabled(true);
    mpLayer = CLytLayer<CDevelopmentLayer>::createFromLyt("CDevelopmentLayer");
    if (mpLayer == nullptr)
    {
        return false;
    }
    mpLayer->setScene(this);
    addChild(mpLayer);
    return true;
}

void CDevelopmentScene::setup(const CMainCharacterData& chef, const CFoodData& dish)
{
    chef_ = chef;
    dish_ = dish;
    // The layer is used unchecked, which holds because create returns no scene whose init failed
    // to make it.
    mpLayer->setup(chef, dish);
}

void CDevelopmentScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    runAction(e2d::CallFunc::create([this] {
        // The notice is considered only when no tutorial step was shown, so the player does not
        // get both at once.
        if (!checkTutorial())
        {
            checkAllDeveloped();
        }
    }));
}

NodesUnderWindows CDevelopmentScene::getNodesWindowsWouldHide()
{
    if (mpLayer == nullptr)
    {
        return {};
    }
    NodesUnderWindows hidden{{}, {mpLayer->getHintWindow(), mpLayer->getMakeButton(), mpLayer->getBackButton()}, {}};
    // The chosen ingredients' names and prices: a confirmation's lower edge would cut them through.
    for (const int slot : {CDevelopmentLayer::kSlotBasic, CDevelopmentLayer::kSlotNeo1, CDevelopmentLayer::kSlotNeo2})
    {
        if (e2d::Node* node = mpLayer->getSlot(slot))
        {
            for (const int tag : {CDevelopmentLayer::kNameTag, CDevelopmentLayer::kPriceTag})
            {
                // Only the basic slot has a price, so for the gathered slots this lookup finds
                // nothing for the price tag and the label is skipped.
                if (e2d::Node* label = node->getChildByTag(tag))
                {
                    hidden.roundPanel.push_back(label);
                }
            }
        }
    }
    return hidden;
}

bool CDevelopmentScene::checkTutorial()
{
    CSavedataUtility* save = CSavedataUtility::getInstance();
    // The first step shown ends the search, so one call shows at most one step. Step 7, which lies
    // between these, is shown by the gathered-ingredient window itself.
    for (const CTutorialText::Tutorial step : {kTutorialBasic, kTutorialNeo})
    {
        if (save->showTutorialIfNeeded(step, [this, step] { mpLayer->tutorialControl(step); }))
        {
            return true;
        }
    }
    return save->showTutorialIfNeeded(kTutorialMake, [this] { mpLayer->tutorialControl(kTutorialMake); });
}

bool CDevelopmentScene::isNothingLeftToDevelop(const std::vector<CFoodData>& dishes)
{
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    // Locked and obtained dishes together give true. Locked and hint-opened give false as soon as
    // the second is met, and an empty list gives false because nothing set the flag.
    bool someLocked = false;
    for (const CFoodData& dish : dishes)
    {
        if (dish.isRainbow())
        {
            continue;
        }
        switch (foods->getBookState(dish.id))
        {
        case CSavedataFood::Unit::kBookStateDevelopable:
        case CSavedataFood::Unit::kBookStateHintOpened:
            return false;
        case CSavedataFood::Unit::kBookStateLocked:
            someLocked = true;
            break;
        default:
            break;
        }
    }
    return someLocked;
}

void CDevelopmentScene::checkAllDeveloped()
{
    if (!isNothingLeftToDevelop(CDatabase::getFoodDatabase()->getDataWithShopCategory(chef_.getShopCategory())))
    {
        return;
    }
    if (CMessageWindow* window = CMessageWindow::createInRunningScene())
    {
        window->setup("通知", "现在能够制作的料理都已经开发完成。\n去寻找新的基础料理或食材吧！", "OK", nullptr);
        window->show(true);
    }
}

void CDevelopmentScene::onMakeButtonPushed(const CComboUnit& combo)
{
    CArborSound::playSe(CArborSound::Se::Click);
    const CFoodData found =
        CDatabase::getFoodDatabase()->getDataWithStuffs(combo.basicStuff.id, combo.getNeoStuffIds());
    // A hinted dish skips the question, and so does a combination that matches no dish, whose
    // record has ID 0. If the window cannot be made, cooking goes ahead without asking.
    if (dish_.id == 0 && found.id != 0 && CSavedataUtility::getSavedataFood()->isObtained(found.id))
    {
        if (CMessageWindow* window = CMessageWindow::createInRunningScene())
        {
            window->setup("确认", "这个组合是已经开发完成的『" + found.name + "』。", "取消", nullptr);
            // The combination is captured by value, because the parameter refers to the layer's
            // own record and the button is pressed after this method has returned.
            window->addButton("继续制作", [this, combo] { goCooking(combo); });
            window->show(true);
            return;
        }
    }
    goCooking(combo);
}

void CDevelopmentScene::goCooking(const CComboUnit& combo)
{
    CCookingScene* cooking = CCookingScene::create();
    if (cooking == nullptr)
    {
        e2d::log("CDevelopmentScene: the cooking scene could not be made");
        return;
    }
    // Must come before the change of scene: setup is also where the cooking scene makes its result
    // scene, which it later moves on to.
    cooking->setup(chef_, dish_, combo);
    changeScene(cooking);
}
