/*
 * Fills and drives the window that shows one dish in detail, and passes its buttons' pushes on to
 * callbacks set from outside. Data goes down: the window's setup hands the dish and a kind number
 * to the layer, which writes the header and opens a page. Pushes go up: the layer's handlers check
 * that input is enabled, find the window through ownerWindow and call it. The kind number ties
 * this together, choosing the first page, the button title and the callback. Call setup before
 * show, because show marks the stored dish as no longer new.
 */
#include "cockpit/food/CFoodDetailWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/develop/DevelopParts.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {
// Numbers of the two tutorials this window can start. onWindowShown asks for them in this order,
// and tutorialControl compares against them to decide whether to point at the action button.
constexpr std::uint32_t kTutorialSell = 12;
constexpr std::uint32_t kTutorialTake = 19;
// The largest side of an ingredient's picture in its panel: the panel's round window is 104
// points across, and the pictures come in more than one size (32 and 64 pixels).
constexpr float kStuffSide = 96.0f;
// Half of kStuffSide, for the question mark that stands in for each ingredient of a rainbow dish.
constexpr float kQuestionSide = 48.0f;

// Gives null for a missing parent, a missing child or a child that is not a label. setText accepts
// that null, so the pages can be filled without testing each node of the layout.
e2d::Label* labelOf(e2d::Node* parent, int tag)
{
    return parent != nullptr ? dynamic_cast<e2d::Label*>(parent->getChildByTag(tag)) : nullptr;
}

void setText(e2d::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

// Between the centres of two rarity stars.
constexpr float kStarSpacing = 30.0f;

// One ingredient panel of the recipe page: picture (tag 2) scaled to side points at its largest,
// name (3) and count (4).
void fillStuffPanel(e2d::Node* panel, const std::string& frame, float side, const std::string& name,
                    const std::string& count)
{
    if (panel == nullptr)
    {
        return;
    }
    // The image is set before the fit, since the scale has to come from the new picture's size and
    // not from the one shown before.
    if (auto* sprite = dynamic_cast<e2d::Sprite*>(panel->getChildByTag(2)))
    {
        // A picture not drawn yet shows nothing rather than the previous one.
        sprite->setVisible(setSpriteImage(sprite, frame));
        fitSpriteToSide(sprite, side);
    }
    setText(labelOf(panel, 3), name);
    setText(labelOf(panel, 4), count);
}
} // namespace

// ---- CFoodDetailWindowLayer ----

const CLytBindings<CFoodDetailWindowLayer>& CFoodDetailWindowLayer::lytBindings()
{
    using L = CFoodDetailWindowLayer;
    // Built on the first call and then shared by every instance. The names listed here must match
    // the layout, so renaming a member or a handler means changing the layout too.
    static const CLytBindings<L> bindings{
        "Classes/cockpit/food/CFoodDetailWindow",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpNoLabel), LYT_MEMBER(L, mpNameLabel), LYT_MEMBER(L, mpRareNode),
         LYT_MEMBER(L, mpIcon), LYT_MEMBER(L, mpStockLabel), LYT_MEMBER(L, mpPageNode), LYT_MEMBER(L, mpPageButtonNode),
         LYT_MEMBER(L, mpActionButton1), LYT_MEMBER(L, mpActionButton2), LYT_MEMBER(L, mpTwitterButton),
         LYT_MEMBER(L, mpCloseButton)},
        {LYT_CONTROL_HANDLER(L, onPageButtonPushed), LYT_CONTROL_HANDLER(L, onActionButton1Pushed),
         LYT_CONTROL_HANDLER(L, onActionButton2Pushed), LYT_CONTROL_HANDLER(L, onTwitterButtonPushed),
         LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CFoodDetailWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // The panel test is made at each touch, so it follows mpWindowLayer wherever it stands at that
    // moment.
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    if (mpCloseButton != nullptr)
    {
        // The position from the layout is kept as the place the button slides in to. It stays
        // hidden until onOpened leads to showButton.
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
    // The dish text reads better in the body font with a roomier line.
    e2d::Node* textPage = mpPageNode != nullptr ? mpPageNode->getChildByTag(static_cast<int>(Page::Text)) : nullptr;
    useBodyFontOnEnter(labelOf(textPage, 1));
}

// Gives the title for the first action button. Kinds without a case get an empty string.
std::string CFoodDetailWindowLayer::getButtonTitle(ButtonKind kind)
{
    switch (kind)
    {
    case ButtonKind::Make:
        return "制作";
    case ButtonKind::Sell:
        return "出售";
    case ButtonKind::Eat:
        return "吃";
    case ButtonKind::Take:
        return "拿走";
    case ButtonKind::Give:
        return "赠与";
    default:
        return "";
    }
}

// Takes the window's kind as a plain number: selling (2) and eating (3) open on the sales
// information, taking (4) on the tastes, giving (5) on the text. Everything else, including
// cooking (1) and the book (6), opens on the recipe.
CFoodDetailWindowLayer::Page CFoodDetailWindowLayer::firstPage(unsigned kind)
{
    switch (kind)
    {
    case 2:
    case 3:
        return Page::Info;
    case 4:
        return Page::Taste;
    case 5:
        return Page::Text;
    default:
        return Page::Recipe;
    }
}

void CFoodDetailWindowLayer::setup(const CFoodData& dish, unsigned kind)
{
    dish_ = dish;
    kind_ = kind;
    // Forgetting the fills makes each page read the dish and the save data again on its next view.
    // Without this a refresh would leave the old dish on pages already seen.
    filled_.clear();
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    setText(mpNoLabel, dish.getNumberText());
    setText(mpNameLabel, dish.name);
    if (mpIcon != nullptr)
    {
        setSpriteImage(mpIcon, dish.getImageFileName());
    }
    const std::uint32_t stock = foods->getStock(dish.id);
    const std::uint32_t cookable = CSavedataUtility::getCookableCount(dish.id);
    char count[64];
    // A rainbow dish shows how many are in stock. Other dishes show how many the ingredients
    // allow, because they are not kept in stock themselves.
    if (dish.isRainbow())
    {
        std::snprintf(count, sizeof count, "库存\n%u个", stock);
    }
    else
    {
        std::snprintf(count, sizeof count, "材料\n%u个", cookable);
    }
    setText(mpStockLabel, count);
    if (mpRareNode != nullptr)
    {
        // The stars shown stand centred under the centred name, a star's spacing apart.
        const std::uint32_t shown = std::min<std::uint32_t>(dish.rarity, 5);
        for (int star = 0; star <= 4; ++star)
        {
            if (e2d::Node* node = mpRareNode->getChildByTag(star))
            {
                node->setVisible(static_cast<std::uint32_t>(star) < shown);
                // Offsets are counted from the middle of the visible stars. With 3 shown, stars 0,
                // 1 and 2 get -1, 0 and 1, so they stand at -30, 0 and 30; with 2 shown they stand
                // at -15 and 15.
                const float offset = static_cast<float>(star) - (static_cast<float>(shown) - 1.0f) * 0.5f;
                node->setPositionX(offset * kStarSpacing);
            }
        }
    }
    // Kind 2 starts on the recipe here, and the window's setup then switches it to the sales
    // information, so both pages are already filled when a selling window opens.
    changePage(dish, kind == 3 || kind == 4 || kind == 5 ? firstPage(kind) : Page::Recipe);
    if (mpActionButton1 != nullptr)
    {
        // Making is not offered: a dish is made as its shop sells it, from the ingredients in stock,
        // so a dish made here would only spend them (only a rainbow dish is kept, and it has no recipe).
        const bool known = kind >= 2 && kind <= 5;
        mpActionButton1->setVisible(known);
        if (known)
        {
            mpActionButton1->setTitleForState(getButtonTitle(static_cast<ButtonKind>(kind)),
                                              e2d::extension::Control::State::NORMAL);
            // The button works when there is a finished dish or the ingredients for one. Selling
            // has a further condition: a dish already placed in its chef's shop cannot be placed
            // again.
            bool enabled = stock != 0 || cookable != 0;
            if (enabled && kind == 2 &&
                CSavedataUtility::getSavedataShop()->isFoodPlaced(dish.getChefCategory(), dish.id))
            {
                enabled = false;
            }
            mpActionButton1->setEnabled(enabled);
        }
        mpActionButton1->setPositionX(0.0f);
    }
    if (mpActionButton2 != nullptr)
    {
        mpActionButton2->setVisible(false);
    }
}

// Looks the page up with find because the method is const and operator[] would insert an entry.
// The result is 0 or 1, since changePage fills a page only while its count is 0.
int CFoodDetailWindowLayer::getFillCount(Page page) const
{
    const auto found = filled_.find(page);
    return found != filled_.end() ? found->second : 0;
}

void CFoodDetailWindowLayer::changePage(const CFoodData& dish, Page page)
{
    if (mpPageNode == nullptr)
    {
        return;
    }
    e2d::Node* node = mpPageNode->getChildByTag(static_cast<int>(page));
    // An unknown page is logged and the page on view stays as it was, with page_ unchanged.
    if (node == nullptr)
    {
        e2d::log("CFoodDetailWindowLayer: no page %u", static_cast<unsigned>(page));
        return;
    }
    // The dish passed in counts only on the first view of a page after setup. Later views bring
    // the page forward as it was filled, so stock and eat counts on it stay as they were until the
    // next setup.
    if (getFillCount(page) == 0)
    {
        dish_ = dish;
        switch (page)
        {
        case Page::Recipe:
            setupRecipe(node);
            break;
        case Page::Text:
            setupText(node);
            break;
        case Page::Taste:
            setupTaste(node);
            break;
        case Page::Info:
            setupInfo(node);
            break;
        }
        ++filled_[page];
    }
    setupPage(page);
}

// Brings one page forward and sets the tabs to match. Tabs and pages share the tags 1 to 4, which
// are also the values of Page.
void CFoodDetailWindowLayer::setupPage(Page page)
{
    page_ = page;
    for (int tag = 1; tag <= 4; ++tag)
    {
        const bool chosen = tag == static_cast<int>(page);
        if (mpPageButtonNode != nullptr)
        {
            if (auto* tab = dynamic_cast<e2d::extension::ControlButton*>(mpPageButtonNode->getChildByTag(tag)))
            {
                // The tabs are fully transparent but still take pushes. The chosen one is
                // disabled, so its own page cannot be asked for again.
                tab->setOpacity(0);
                tab->setEnabled(!chosen);
            }
        }
        if (e2d::Node* node = mpPageNode != nullptr ? mpPageNode->getChildByTag(tag) : nullptr)
        {
            // All pages stay visible; the chosen one is told apart by its drawing order alone.
            node->setVisible(true);
            if (chosen)
            {
                // Reordering at the same z-order draws it after, and so in front of, the others.
                mpPageNode->reorderChild(node, 0);
            }
        }
    }
}

// Child 1 of the page is the base ingredient, children 2 and 3 are the two further ones. A rainbow
// dish has no recipe to show, so all three get question marks.
void CFoodDetailWindowLayer::setupRecipe(e2d::Node* page)
{
    const bool rainbow = dish_.isRainbow();
    const CBasicStuffData base = CDatabase::getBasicStuffDatabase()->getDataWithID(dish_.baseStuffId);
    if (rainbow)
    {
        fillStuffPanel(page->getChildByTag(1), "icon_question.png", kQuestionSide, "?????", "");
    }
    else
    {
        fillStuffPanel(page->getChildByTag(1), base.getImageFileName(), kStuffSide, base.name, base.getPriceText());
    }
    const std::uint32_t stuffIds[] = {dish_.stuffIds.first, dish_.stuffIds.second};
    const CSavedataNeoStuff* stock = CSavedataUtility::getSavedataNeoStuff();
    for (int slot = 0; slot < 2; ++slot)
    {
        e2d::Node* panel = page->getChildByTag(2 + slot);
        if (panel == nullptr)
        {
            continue;
        }
        if (rainbow)
        {
            // Needed on a refresh: the dish shown before may have had an empty slot, which hid
            // this panel.
            panel->setVisible(true);
            fillStuffPanel(panel, "icon_question.png", kQuestionSide, "?????", "");
            continue;
        }
        // Id 0 marks an unused slot, for a dish with fewer than two further ingredients. Its panel
        // is hidden and its data is not looked up.
        panel->setVisible(stuffIds[slot] != 0);
        if (stuffIds[slot] == 0)
        {
            continue;
        }
        const CNeoStuffData stuff = CDatabase::getNeoStuffDatabase()->getDataWithID(stuffIds[slot]);
        const std::uint32_t have = stock->getStock(stuffIds[slot]);
        // The base ingredient's panel reads its price ("0G"): the "x" tells this number is a count.
        fillStuffPanel(panel, stuff.getImageFileName(), kStuffSide, stuff.name, "x" + std::to_string(have));
        if (have == 0)
        {
            if (e2d::Label* count = labelOf(panel, 4))
            {
                if (!count->setBMFontFilePath(kRedNumberFont))
                {
                    e2d::log("CFoodDetailWindowLayer: the count font could not be loaded");
                }
            }
        }
    }
}

void CFoodDetailWindowLayer::setupText(e2d::Node* page)
{
    setText(labelOf(page, 1), dish_.text);
}

void CFoodDetailWindowLayer::setupTaste(e2d::Node* page)
{
    const CDatabaseGameParameter* parameters = CDatabase::getGameParameterDatabase();
    // The tag of each child is the number of the taste it stands for. The name is written either
    // way, and only visibility tells whether the dish has that taste.
    for (std::uint32_t taste = 1; taste <= 6; ++taste)
    {
        e2d::Node* node = page->getChildByTag(static_cast<int>(taste));
        if (node == nullptr)
        {
            continue;
        }
        setText(labelOf(node, 1), parameters->getTasteName(static_cast<CFoodData::Taste>(taste)));
        node->setVisible(dish_.hasTaste(static_cast<CFoodData::Taste>(taste)));
    }
}

// Fills the texts first and the gauge last, so a layout without the gauge still gets its price,
// sale state, bonus and MP texts.
void CFoodDetailWindowLayer::setupInfo(e2d::Node* page)
{
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    setText(labelOf(page, 1), dish_.getPriceText());
    if (e2d::Label* state = labelOf(page, 2))
    {
        state->setString(dish_.getSaleStateDescription());
        switch (foods->getSaleState(dish_.id))
        {
        case CSavedataFood::Unit::kSaleStateNew:
            state->setColor(e2d::Color3B(0, 80, 255));
            break;
        case CSavedataFood::Unit::kSaleStateRevival:
            state->setColor(kPanelTextOrange);
            break;
        default:
            // Black is set explicitly, because the label may still carry the colour of the dish
            // shown before a refresh.
            state->setColor(e2d::Color3B(0, 0, 0));
            break;
        }
    }
    char bonus[32];
    std::snprintf(bonus, sizeof bonus, "+%u", dish_.bonusValue);
    setText(labelOf(page, 3), bonus);
    setText(labelOf(page, 5), dish_.getMPText());
    e2d::Node* gauge = page->getChildByTag(4);
    if (gauge == nullptr)
    {
        return;
    }
    e2d::Node* bar = gauge->getChildByTag(1);
    e2d::Label* label = labelOf(gauge, 2);
    // The saved flag decides here, not the eat count: once the bonus is obtained the gauge is full
    // whatever the numbers say.
    if (foods->isBonusObtained(dish_.id))
    {
        if (bar != nullptr)
        {
            bar->setScaleX(1.0f);
        }
        setText(label, "COMPLETE");
        return;
    }
    // Never the full target before the bonus; a target of 0 shows an empty gauge 0/0.
    const std::uint32_t target = dish_.quota;
    const std::uint32_t eaten = foods->getEatCount(dish_.id);
    // With a target of 10, 4 eaten gives 4/10 and a bar at 0.4, while 12 eaten gives 9/10 and 0.9.
    // The target 0 is tested apart because target - 1 would wrap round to a huge unsigned number,
    // and the bar would divide by zero.
    const std::uint32_t shown = eaten < target ? eaten : (target == 0 ? 0 : target - 1);
    if (bar != nullptr)
    {
        bar->setScaleX(target == 0 ? 0.0f : static_cast<float>(shown) / static_cast<float>(target));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%u/%u", shown, target);
    setText(label, text);
}

void CFoodDetailWindowLayer::show()
{
    // opening_ covers the time until onOpened and opened_ the time after it. opened_ is not
    // cleared again, so a layer is shown once in its life.
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CFoodDetailWindowLayer>::show();
}

void CFoodDetailWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    // The window takes over from here: it slides the close button in and looks for a tutorial to
    // start.
    if (CFoodDetailWindow* window = ownerWindow())
    {
        window->onWindowShown();
    }
}

void CFoodDetailWindowLayer::showButton()
{
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

// The input test comes before the slide, so a call made while input is off moves neither the close
// button nor the panel.
void CFoodDetailWindowLayer::dismiss()
{
    if (!isInputEnabled())
    {
        return;
    }
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CFoodDetailWindowLayer>::dismiss();
}

void CFoodDetailWindowLayer::tutorialControl(CTutorialText::Tutorial tutorial)
{
    if (mpCloseButton != nullptr)
    {
        // White is the neutral tint, so the disabled button is drawn in its picture's own colours.
        if (e2d::ui::Scale9Sprite* disabled =
                mpCloseButton->getBackgroundSpriteForState(e2d::extension::Control::State::DISABLED))
        {
            disabled->setColor(e2d::Color3B(255, 255, 255));
        }
        mpCloseButton->setEnabled(false);
    }
    if ((tutorial == kTutorialSell || tutorial == kTutorialTake) && mpActionButton1 != nullptr)
    {
        if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
        {
            scene->showTutorialArrowAt(mpActionButton1);
        }
    }
}

// Null when the owner is missing or of another type, which is why the callers test the result.
CFoodDetailWindow* CFoodDetailWindowLayer::ownerWindow() const
{
    return dynamic_cast<CFoodDetailWindow*>(getOwner());
}

void CFoodDetailWindowLayer::onPageButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* tab = dynamic_cast<e2d::Node*>(sender);
    if (!isInputEnabled() || tab == nullptr)
    {
        return;
    }
    const int tag = tab->getTag();
    // Checked before the cast, so that a tab with a wrong tag cannot become a Page without a name.
    if (tag < 1 || tag > 4)
    {
        e2d::log("CFoodDetailWindowLayer: no page %d", tag);
        return;
    }
    changePage(dish_, static_cast<Page>(tag));
}

void CFoodDetailWindowLayer::onActionButton1Pushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CFoodDetailWindow* window = ownerWindow();
    // Kinds 1 to 5 have the same numbers in Kind and ButtonKind, which makes the cast below valid.
    // The book's 6 has no action and stops here.
    if (!isInputEnabled() || window == nullptr || kind_ < 1 || kind_ > 5)
    {
        return;
    }
    window->runButtonAction(static_cast<ButtonKind>(kind_));
}

// Does nothing, and setup hides the button; the handler is here because lytBindings lists it.
void CFoodDetailWindowLayer::onActionButton2Pushed(e2d::Ref*, e2d::extension::Control::EventType) {}

void CFoodDetailWindowLayer::onTwitterButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CFoodDetailWindow* window = ownerWindow();
    if (!isInputEnabled() || window == nullptr)
    {
        return;
    }
    // The picture is taken without the share button on it.
    if (mpTwitterButton != nullptr)
    {
        mpTwitterButton->setVisible(false);
    }
    window->onTwitterButtonPushed();
}

void CFoodDetailWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CFoodDetailWindow* window = ownerWindow())
    {
        // close() makes no sound itself, so this handler and onTapOutside each play the click
        // before calling it.
        CArborSound::playSe(CArborSound::Se::Click);
        window->close();
    }
}

// ---- CFoodDetailWindow ----

CFoodDetailWindow* CFoodDetailWindow::create()
{
    // A failed init deletes the window here. A good one is returned autoreleased, so the caller
    // has to add it to a parent or retain it to keep it.
    auto* made = new (std::nothrow) CFoodDetailWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CFoodDetailWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CFoodDetailWindowLayer>("CFoodDetailWindow");
    // Without its layer the window fails to be made. A window from create() therefore has a layer,
    // and the other methods use mpLayer without a test.
    return mpLayer != nullptr;
}

void CFoodDetailWindow::setup(const CFoodData& dish, Kind kind)
{
    const auto value = static_cast<unsigned>(kind);
    mpLayer->setup(dish, value);
    // For kinds 3 to 5 the layer is already on this page and nothing is filled twice.
    mpLayer->changePage(dish, CFoodDetailWindowLayer::firstPage(value));
    dish_ = dish;
}

void CFoodDetailWindow::show()
{
    mpLayer->show();
    // Id 0 means that no dish has been set, so there is no entry to mark as seen.
    if (dish_.id != 0)
    {
        CSavedataUtility::getSavedataFood()->setNew(dish_.id, false);
    }
}

// The close callback runs even if dismiss turns back because input is off. The close button's
// handler and onTapOutside therefore test input first.
void CFoodDetailWindow::close()
{
    mpLayer->dismiss();
    if (closeCallback_)
    {
        closeCallback_();
    }
}

void CFoodDetailWindow::onWindowShown()
{
    mpLayer->showButton();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // The second tutorial is tried only when the first is not started, so the two cannot open over
    // each other.
    if (!rules->showTutorialIfNeeded(kTutorialSell, [this] { mpLayer->tutorialControl(kTutorialSell); }))
    {
        rules->showTutorialIfNeeded(kTutorialTake, [this] { mpLayer->tutorialControl(kTutorialTake); });
    }
}

void CFoodDetailWindow::runButtonAction(CFoodDetailWindowLayer::ButtonKind kind)
{
    CArborSound::playSe(CArborSound::Se::Click);
    // Indexed by ButtonKind: Eat is 3 and finds eatCallback_. The order must follow the enum, and
    // entry 0 stands for no action.
    std::function<void()>* callbacks[] = {nullptr,       &makeCallback_, &sellCallback_,
                                          &eatCallback_, &takeCallback_, &giveCallback_};
    const auto index = static_cast<unsigned>(kind);
    if (index < 6 && callbacks[index] != nullptr && *callbacks[index])
    {
        // A copy: the callback may close and so free this window.
        const std::function<void()> callback = *callbacks[index];
        callback();
    }
    // Goes through the running scene and touches no member, since the window may be gone after the
    // callback.
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        scene->hideTutorialArrow();
    }
}

void CFoodDetailWindow::onTwitterButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    CFoodDetailWindowLayer* layer = mpLayer;
    // The layer hid the share button before calling this, and the callback passed here shows it
    // again.
    shareScreenshot(this, CSavedataUtility::getSavedataConfig()->getShareMessage(), dish_.name, [layer] {
        if (e2d::extension::ControlButton* button = layer->getTwitterButton())
        {
            button->setVisible(true);
        }
    });
}

void CFoodDetailWindow::onTapOutside()
{
    if (mpLayer->isInputEnabled())
    {
        CArborSound::playSe(CArborSound::Se::Click);
        close();
    }
}
