/*
 * Shows one chef's page and moves the player between chefs, views and windows. The scene's setup
 * looks up the chef of a shop and passes it to the layer, which fills the panel, the pictures and
 * the dish slots and then picks the view. Button events reach the layer first: it handles the view
 * and the picture itself and passes the rest to the scene, which opens windows or changes scene.
 * The scene keeps its own copy of the view so that the next chef's page opens in the same one. The
 * scene's init must succeed before setup, which uses the layer unchecked.
 */
#include "scenes/shop/CChefScene.h"

#include "cockpit/CCockpit.h"
#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/event/CTalkScene.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/shop/CTalkListWindow.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "scenes/shop/order/COrderWindow.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {
constexpr float kReplayFadeSeconds = 1.0f;
// Expression 8 of the third chef's picture stands higher in its frame.
constexpr ShopCategory kRaisedShop = 3;
// The counter starts at 0 and the picture files at 1, so counter 7 is expression 8.
constexpr std::uint32_t kRaisedCounter = 7;

// The highest expression counter the friendship level lets the picture cycle to.
std::uint32_t highestExpression(std::uint32_t friendship)
{
    // Friendship 0 to 4 allows counters 0 to 2, 5 to 9 allows up to 5, and 10 or more allows up to
    // 7.
    if (friendship >= 10)
    {
        return 7;
    }
    return friendship >= 5 ? 5 : 2;
}
} // namespace

// ---- CChefWindow ----

void CChefWindow::setRootNode(e2d::Node* root)
{
    // Finds the parts by tag and keeps bare pointers to them. A missing part, or one of the wrong
    // type, becomes null and is logged, and setup then skips it; a null root clears all of them
    // without a log line.
    root_ = root;
    name_ = root != nullptr ? dynamic_cast<e2d::Label*>(root->getChildByTag(kNameTag)) : nullptr;
    points_ = root != nullptr ? dynamic_cast<e2d::Label*>(root->getChildByTag(kPointTag)) : nullptr;
    hearts_ = root != nullptr ? root->getChildByTag(kHeartsTag) : nullptr;
    if (root != nullptr && (name_ == nullptr || points_ == nullptr || hearts_ == nullptr))
    {
        e2d::log("CChefWindow: the chef panel lacks its name, points or hearts");
    }
}

void CChefWindow::setup(const CMainCharacterData& chef)
{
    if (name_ != nullptr)
    {
        name_->setString(chef.name);
    }
    if (points_ != nullptr)
    {
        char text[24];
        // The longest text, ten digits with "CP" and the end mark, takes 13 bytes of the 24.
        std::snprintf(text, sizeof text, "%uCP", CSavedataUtility::getSavedataShop()->getCP(chef.shopCategory));
        points_->setString(text);
    }
    if (hearts_ == nullptr)
    {
        return;
    }
    const std::uint32_t friendship = CSavedataUtility::getInstance()->getFriendship(chef.shopCategory);
    for (int i = 0; i < kHeartCount; ++i)
    {
        if (e2d::Node* heart = hearts_->getChildByTag(i))
        {
            // Heart tags start at 0, so friendship 3 shows hearts 0, 1 and 2, and 10 or more shows
            // the whole row.
            heart->setVisible(static_cast<std::uint32_t>(i) < friendship);
        }
    }
}

// ---- CChefLayer ----

const CLytBindings<CChefLayer>& CChefLayer::lytBindings()
{
    static const CLytBindings<CChefLayer> bindings{
        "Classes/scenes/shop/CChefScene",
        {LYT_MEMBER(CChefLayer, mpBackground), LYT_MEMBER(CChefLayer, mpCharacterImage),
         LYT_MEMBER(CChefLayer, mpCharacterNode), LYT_MEMBER(CChefLayer, mpCarNode),
         LYT_MEMBER(CChefLayer, mpChefWindowNode), LYT_MEMBER(CChefLayer, mpDishNode),
         LYT_MEMBER(CChefLayer, mpRightNode), LYT_MEMBER(CChefLayer, mpLeftNode), LYT_MEMBER(CChefLayer, mpBoard),
         LYT_MEMBER(CChefLayer, mpCarButton), LYT_MEMBER(CChefLayer, mpChefButton),
         LYT_MEMBER(CChefLayer, mpBackButton)},
        {LYT_CONTROL_HANDLER(CChefLayer, onCarButtonPushed), LYT_CONTROL_HANDLER(CChefLayer, onChefButtonPushed),
         LYT_CONTROL_HANDLER(CChefLayer, onPictureButtonPushed), LYT_CONTROL_HANDLER(CChefLayer, onTalkButtonPushed),
         LYT_CONTROL_HANDLER(CChefLayer, onOrderButtonPushed), LYT_CONTROL_HANDLER(CChefLayer, onRightButtonPushed),
         LYT_CONTROL_HANDLER(CChefLayer, onLeftButtonPushed), LYT_CONTROL_HANDLER(CChefLayer, onBackButtonPushed)},
        {}};
    return bindings;
}

// Runs once the layout's nodes are bound, so the panel has its root before setup fills it. Hiding
// the car and the dishes leaves the chef view as the starting state until changeKind decides.
void CChefLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    chefWindow_.setRootNode(mpChefWindowNode);
    for (e2d::Node* node : {mpDishNode, mpCarNode})
    {
        if (node != nullptr)
        {
            node->setVisible(false);
        }
    }
}

void CChefLayer::setup(const CMainCharacterData& chef, std::uint32_t kind)
{
    if (mpBoard != nullptr)
    {
        setSpriteFrameWithName(mpBoard, chef.getShopBoardFileName());
    }
    if (mpCharacterImage != nullptr)
    {
        // Picture 1 belongs to counter 0, the value expression_ has on a new layer.
        mpCharacterImage->setTextureFromFile(chef.getPictureFileName(1));
    }
    chefWindow_.setup(chef);
    // Kept for pushPicture, which needs the shop and the picture names long after this call.
    chef_ = chef;

    setupDishes(CSavedataUtility::getSavedataShop()->getUnit(chef.shopCategory));

    if (mpCarNode != nullptr)
    {
        char name[40];
        if (auto* car = dynamic_cast<e2d::Sprite*>(mpCarNode->getChildByTag(kCarTag)))
        {
            // The car and its shadow are separate files named by the chef's id: id 3 gives
            // "car_pic_3.png" and "car_pic_3_shadow.png".
            std::snprintf(name, sizeof name, "car_pic_%u.png", chef.id);
            car->setTextureFromFile(name);
        }
        if (auto* shadow = dynamic_cast<e2d::Sprite*>(mpCarNode->getChildByTag(kCarShadowTag)))
        {
            std::snprintf(name, sizeof name, "car_pic_%u_shadow.png", chef.id);
            shadow->setTextureFromFile(name);
        }
    }
    runShopArrows(mpRightNode, mpLeftNode);
    changeKind(kind);
}

// Slot i of the save data belongs to the icon tagged i. Slots count as open from the left of that
// order: with four open, icons 0 to 3 are open and 4 and 5 closed. A missing icon is passed over
// and the others are still set.
void CChefLayer::setupDishes(const CSavedataShop::Unit& shop)
{
    const std::uint32_t open = shop.getOpenSlotCount();
    for (int i = 0; i < kDishCount; ++i)
    {
        auto* icon = mpDishNode != nullptr ? dynamic_cast<e2d::Sprite*>(mpDishNode->getChildByTag(i)) : nullptr;
        if (icon == nullptr)
        {
            continue;
        }
        const bool opened = static_cast<std::uint32_t>(i) < open;
        setSpriteFrameWithName(icon, opened ? "icon_dish_1.png" : "icon_dish_2.png");
        // A dish picture from an earlier call may have left the icon scaled.
        icon->setScale(1.0f);
        const std::uint32_t foodId = shop.foodSets[static_cast<std::size_t>(i)].foodId;
        if (!opened || foodId == 0)
        {
            continue;
        }
        // An open slot holding a dish shows that dish in the slot's place: the page is this
        // chef's car, not any car.
        const e2d::Size slot = icon->getContentSize();
        const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
        // If the dish picture cannot be set, the icon is left unscaled and the slot is not fitted.
        if (!setSpriteImage(icon, food.getSmallImageFileName()))
        {
            continue;
        }
        // The frame set above gave the slot's size and the dish now gives its own. The smaller
        // ratio fits the whole dish without distortion: a 120 by 80 picture in a 60 by 60 slot
        // gets min(0.5, 0.75) = 0.5 and shows as 60 by 40. The check keeps an empty picture from
        // causing a division by zero.
        const e2d::Size picture = icon->getContentSize();
        if (picture.width > 0.0f && picture.height > 0.0f)
        {
            icon->setScale(std::min(slot.width / picture.width, slot.height / picture.height));
        }
    }
}

void CChefLayer::changeKind(std::uint32_t kind)
{
    // The value is unsigned, so this one test rejects everything but 0 and 1.
    if (kind > static_cast<std::uint32_t>(CChefScene::Kind::Car))
    {
        return;
    }
    const bool car = kind == static_cast<std::uint32_t>(CChefScene::Kind::Car);
    // Each view shows the button that leads to the other one, so the chef button goes with the car
    // and the car button with the chef.
    for (e2d::Node* node : {mpCarNode, mpDishNode, static_cast<e2d::Node*>(mpChefButton)})
    {
        if (node != nullptr)
        {
            node->setVisible(car);
        }
    }
    for (e2d::Node* node : {mpCharacterNode, static_cast<e2d::Node*>(mpCarButton), mpChefWindowNode})
    {
        if (node != nullptr)
        {
            node->setVisible(!car);
        }
    }
}

void CChefLayer::pushPicture()
{
    // Friendship is read on every push, so a level gained meanwhile widens the cycle at once.
    const std::uint32_t highest = highestExpression(CSavedataUtility::getInstance()->getFriendship(chef_.shopCategory));
    // Past the highest counter the cycle starts over: at friendship 4 it runs 0, 1, 2, 0, which
    // shows pictures 1, 2, 3, 1.
    expression_ = expression_ + 1 > highest ? 0 : expression_ + 1;
    if (mpCharacterImage == nullptr)
    {
        return;
    }
    mpCharacterImage->setTextureFromFile(chef_.getPictureFileName(expression_ + 1));
    const bool raised = chef_.shopCategory == kRaisedShop && expression_ == kRaisedCounter;
    // The higher anchor lowers the raised picture by 0.3 of its height. Other expressions set the
    // anchor back to 0, so the shift does not carry over to the next picture.
    mpCharacterImage->setAnchorPoint(e2d::Vec2(0.5f, raised ? 0.3f : 0.0f));
}

void CChefLayer::onCarButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (scene_ != nullptr)
    {
        // The scene has to know the view as well, because changeToChef hands its kind_ to the next
        // page.
        scene_->setKind(CChefScene::Kind::Car);
    }
    changeKind(static_cast<std::uint32_t>(CChefScene::Kind::Car));
}

void CChefLayer::onChefButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (scene_ != nullptr)
    {
        scene_->setKind(CChefScene::Kind::Chef);
    }
    changeKind(static_cast<std::uint32_t>(CChefScene::Kind::Chef));
}

void CChefLayer::onPictureButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    pushPicture();
}

// Only forwards the push; the scene's method plays the click, so a sound here would be heard
// twice. The same goes for the four handlers below.
void CChefLayer::onTalkButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onTalkButtonPushed();
    }
}

void CChefLayer::onOrderButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onOrderButtonPushed();
    }
}

void CChefLayer::onRightButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onRightButtonPushed();
    }
}

void CChefLayer::onLeftButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onLeftButtonPushed();
    }
}

void CChefLayer::onBackButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onBackButtonPushed();
    }
}

// ---- CChefScene ----

CChefScene* CChefScene::create()
{
    // The scene is handed to the autorelease pool only after init succeeds; a failed one is
    // deleted here, so the caller gets either a usable scene or null.
    auto* scene = new (std::nothrow) CChefScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CChefScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setFrameEnabled(true);

    layer_ = CChefLayer::createFromLyt("CChefLayer");
    if (layer_ == nullptr)
    {
        e2d::log("CChefScene: the layout \"CChefLayer\" cannot be loaded");
        // Failing here makes create return null, which is why setup can use layer_ without a
        // check.
        return false;
    }
    // Without this link the layer's buttons for talks, orders, arrows and back would do nothing.
    layer_->setScene(this);
    addChild(layer_);

    return true;
}

// Finds the chef by shop. An id of 0 means none was found; that is logged and the page is still
// set up with the data returned.
void CChefScene::setup(ShopCategory shop, Kind kind)
{
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(shop);
    if (chef_.id == 0)
    {
        e2d::log("CChefScene: no chef keeps shop %u", shop);
    }
    layer_->setup(chef_, static_cast<std::uint32_t>(kind));
    kind_ = kind;
}

// Windows go under the cockpit's window node when there is a cockpit, else straight under the
// scene.
void CChefScene::addWindow(e2d::Node* window)
{
    if (CCockpit* cockpit = getCockpit())
    {
        cockpit->getWindowNode()->addChild(window);
    }
    else
    {
        addChild(window);
    }
}

void CChefScene::onTalkButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CTalkListWindow* window = CTalkListWindow::create();
    if (window == nullptr)
    {
        return;
    }
    window->setup(CTalkListWindow::Kind::ChefNote, chef_.shopCategory);
    // A replay books nothing: no friendship point, no played flag.
    window->setSelectCallback([this](const CTalkData& talk) {
        CTalkScene* talkScene = CTalkScene::create();
        if (talkScene == nullptr)
        {
            return;
        }
        // The callback given to the talk scene starts the Arbor music, so the notebook does not
        // have to restart it itself.
        talkScene->setup(talk, [] { CArborSound::playBgm(CArborSound::Bgm::Arbor); });
        pushSceneWithFade(talkScene, e2d::Color3B(0, 0, 0), kReplayFadeSeconds);
    });
    addWindow(window);
    window->show();
}

void CChefScene::onOrderButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    COrderListWindow* list = COrderListWindow::create();
    if (list == nullptr)
    {
        return;
    }
    // The page's own chef: a chef with no order of their own gets the list's line saying so.
    list->setup(COrderListWindow::Kind::Completed, chef_.shopCategory);
    // Picking an order opens its window in review mode. It is added after the list, to the same
    // parent, and this callback leaves the list open.
    list->setCallback([this](const COrderData& order) {
        if (COrderWindow* window = COrderWindow::create())
        {
            window->setup(order, COrderWindow::Kind::Review);
            addWindow(window);
            window->show();
        }
    });
    // Above the cockpit, as the shop's list is: its title and close button lie where the status bar
    // would cover them.
    addWindow(list);
    list->show();
}

// Takes a character id, while setup wants a shop, so the chef's data is looked up first to get its
// shop. A whole new scene is built, which also starts the expression cycle at 0; only the view is
// carried over. If creation fails, the present page stays.
void CChefScene::changeToChef(std::uint32_t characterId)
{
    const CMainCharacterData next = CDatabase::getMainCharacterDatabase()->getDataWithID(characterId);
    CChefScene* scene = create();
    if (scene == nullptr)
    {
        return;
    }
    scene->setup(next.shopCategory, kind_);
    changeSceneImmediately(scene);
}

void CChefScene::onRightButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // The id returned is used as a character id, not as a shop category.
    changeToChef(CSavedataUtility::getInstance()->getNextShopId(chef_.shopCategory));
}

void CChefScene::onLeftButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    changeToChef(CSavedataUtility::getInstance()->getPrevShopId(chef_.shopCategory));
}

// Names the layer's back button as the scene's close control; null while there is no layer, as
// before init.
e2d::extension::ControlButton* CChefScene::closeControl() const
{
    return layer_ != nullptr ? layer_->getBackButton() : nullptr;
}

void CChefScene::onBackButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // The page stays up if the home scene cannot be created.
    if (CHomeScene* home = CHomeScene::create())
    {
        changeScene(home);
    }
}
