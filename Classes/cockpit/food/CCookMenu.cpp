/*
 * Shows a sliding grid of dishes to cook, sell, develop, eat, take, give or browse, and carries
 * out what a tap means for the kind in use. CCookMenuLayer is the view: setup fixes kind and
 * order, updateContent fetches, sorts and lays out the cards, and show slides the panel in. Taps
 * reach the layer, which copies the dish out of its card and passes it to CCookMenu, where kind_
 * and the dish's book state choose the action. Savedata is read afresh at each rebuild, so a
 * change to it appears after the next updateContent.
 */
#include "cockpit/food/CCookMenu.h"

#include "cockpit/CCockpit.h"
#include "cockpit/food/CFoodButton.h"
#include "cockpit/food/CFoodDetailWindow.h"
#include "cockpit/food/CHintOpenWindow.h"
#include "cockpit/food/CShopSelectWindow.h"
#include "common/CBaseScene.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/RetainedHandle.h"
#include "core/Touch.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "extension/ScrollView.h"
#include "library/ScreenUtility.h"
#include "library/StringUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/develop/CDevelopmentScene.h"
#include "text/Label.h"

#include <algorithm>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {
using CookKind = CCookMenu::Kind;
using CookSort = CCookMenuLayer::Sort;

// eatFood refuses to serve once the user's manpuku has reached this value, so 11 may still eat and
// 12 may not.
constexpr std::uint32_t kManpukuFull = 12;
constexpr std::uint32_t kAchievementBonus = 10;
constexpr float kSlideSeconds = 0.2f;
constexpr float kToastSeconds = 2.0f;
// The list shows inside the panel's framed window only (its 3-point border runs 108 and 690
// points up the layer), in every kind; the sort row's band covers the frame's lowest 70 points,
// which the list takes in the kinds without the row.
constexpr float kScrollViewY = 180.0f;
// With the sort row the list spans 180 to 688 on the design screen. Without it setup lowers the
// bottom by kSortRowHeight to 110, so both edges stay just inside the border lines at 108 and 690.
constexpr float kScrollViewHeight = 508.0f;
constexpr float kSortRowHeight = 70.0f;
// The band sprite shares its parent with the sort buttons, which hold tags 1 to 6, so it must keep
// a tag outside that range.
constexpr int kSortBandTag = 0;
// The strip at the panel's top that holds the category row or the chef-point panel; without
// either the panel is shown without it, its border line under the strip kept as its top edge.
constexpr float kTopStripHeight = 62.0f;
// How far under the list's top edge the empty list's note stands (its centre).
constexpr float kNoFoodNoteDepth = 50.0f;
// Lit marks the chosen or pressed button and dim the ones that can still be chosen.
const e2d::Color3B kLitBackground(255, 255, 255);
const e2d::Color3B kDimBackground(180, 180, 180);

// Guards against a number cast to Kind that has no list. A kind added with a value above 7 has to
// widen this range, or getFoodData returns an empty list for it.
bool isKnownKind(CookKind kind)
{
    const auto value = static_cast<unsigned>(kind);
    return value >= 1 && value <= 7;
}

// True for Cook, Sell, Eat and Take. Take uses the same six buttons as a taste filter instead of
// an order, see getSortButtonText and onSortButtonPushed.
bool hasSortRow(CookKind kind)
{
    return kind != CookKind::Develop && kind != CookKind::Give && kind != CookKind::Book;
}

// True for Cook, Eat, Take and Book; the other kinds stay on the shop that was given to
// CCookMenu::setup.
bool hasCategoryRow(CookKind kind)
{
    return kind != CookKind::Sell && kind != CookKind::Develop && kind != CookKind::Give;
}

// Develop has no category row but fills the same strip with the chef-point panel. Sell and Give
// have neither, so updateContent cuts the strip off their background.
bool hasTopRow(CookKind kind)
{
    return hasCategoryRow(kind) || kind == CookKind::Develop;
}

// A screen taller than the design grows the panel and the list by this much.
float extraHeight()
{
    // A screen 1136 points high gives 176. One of 960 or less gives 0, so the layout is never
    // shrunk below the design.
    return std::max(0.0f, getScreenHeight() - 960.0f);
}

// A rainbow dish is listed for eating only while there is one in stock; Kind Cook lists it once
// cooked and Develop never (it is not developed like the others).
bool isListed(CookKind kind, const CFoodData& dish, std::uint32_t state, std::uint32_t stock)
{
    switch (kind)
    {
    case CookKind::Cook:
        return dish.isRainbow() ? state == CSavedataFood::Unit::kBookStateObtained
                                : state != CSavedataFood::Unit::kBookStateLocked;
    // Rainbow dishes cannot be sold, however many are in stock.
    case CookKind::Sell:
        return state == CSavedataFood::Unit::kBookStateObtained && !dish.isRainbow();
    case CookKind::Develop:
        return !dish.isRainbow() && (state == CSavedataFood::Unit::kBookStateDevelopable ||
                                     state == CSavedataFood::Unit::kBookStateHintOpened);
    case CookKind::Eat:
    case CookKind::Take:
    case CookKind::Give:
        return state == CSavedataFood::Unit::kBookStateObtained && (!dish.isRainbow() || stock != 0);
    // The book takes dishes in whatever state, locked ones included; updateContent then makes the
    // ones not yet obtained unselectable.
    case CookKind::Book:
        return !dish.isRainbow();
    }
    // Reached by a value that matches none of the cases; such a dish is left out.
    return false;
}

// New first, then revived, then the rest: a total order, so equal keys fall back on the number.
std::uint32_t salesKey(std::uint32_t saleState)
{
    switch (saleState)
    {
    case CSavedataFood::Unit::kSaleStateNew:
        return 0;
    case CSavedataFood::Unit::kSaleStateRevival:
        return 1;
    default:
        return 2;
    }
}

// Sorts one book-state group in place; getFoodData joins the groups afterwards, so no order here
// can move a dish past one of another state. Each comparison ends on the dish number, which keeps
// equal dishes from changing places between rebuilds. A sort value without a case leaves the order
// as it came.
void sortGroup(std::vector<CFoodData>& dishes, CookSort sort, CookKind kind)
{
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    auto byNumber = [](const CFoodData& a, const CFoodData& b) { return a.no < b.no; };
    switch (sort)
    {
    case CookSort::Sales:
        std::stable_sort(dishes.begin(), dishes.end(), [foods](const CFoodData& a, const CFoodData& b) {
            const std::uint32_t ka = salesKey(foods->getSaleState(a.id));
            const std::uint32_t kb = salesKey(foods->getSaleState(b.id));
            return ka != kb ? ka < kb : a.no < b.no;
        });
        break;
    case CookSort::Number:
        std::stable_sort(dishes.begin(), dishes.end(), byNumber);
        break;
    case CookSort::Price:
        // Dearest first. Prices 300 (No. 5), 500 (No. 9) and 300 (No. 2) come out as No. 9, No. 2,
        // No. 5.
        std::stable_sort(dishes.begin(), dishes.end(), [](const CFoodData& a, const CFoodData& b) {
            return a.price != b.price ? a.price > b.price : a.no < b.no;
        });
        break;
    case CookSort::Count:
        std::stable_sort(dishes.begin(), dishes.end(), [](const CFoodData& a, const CFoodData& b) {
            // The counts are looked up at each comparison, so the ingredients in the savedata must
            // not change while the sort runs, or the order would contradict itself.
            const std::uint32_t ca = CSavedataUtility::getCookableCount(a.id);
            const std::uint32_t cb = CSavedataUtility::getCookableCount(b.id);
            return ca != cb ? ca > cb : a.no < b.no;
        });
        break;
    case CookSort::Rank:
        std::stable_sort(dishes.begin(), dishes.end(), [foods, kind](const CFoodData& a, const CFoodData& b) {
            // When taking, a dish that is neither in stock nor cookable goes behind all that are
            // available, whatever its rarity: rarity 5 with nothing at hand stands after rarity 1
            // with one portion.
            if (kind == CookKind::Take)
            {
                const bool availableA = foods->getStock(a.id) + CSavedataUtility::getCookableCount(a.id) != 0;
                const bool availableB = foods->getStock(b.id) + CSavedataUtility::getCookableCount(b.id) != 0;
                if (availableA != availableB)
                {
                    return availableA;
                }
            }
            if (a.rarity != b.rarity)
            {
                return a.rarity > b.rarity;
            }
            // At equal rarity the rainbow dish goes first; the number decides only between two of
            // the same sort.
            if (a.isRainbow() != b.isRainbow())
            {
                return a.isRainbow();
            }
            return a.no < b.no;
        });
        break;
    case CookSort::Bonus:
        std::stable_sort(dishes.begin(), dishes.end(), [foods](const CFoodData& a, const CFoodData& b) {
            const bool ba = foods->isBonusObtained(a.id);
            const bool bb = foods->isBonusObtained(b.id);
            // Dishes whose bonus is still to be earned come first, hence the negation.
            return ba != bb ? !ba : a.no < b.no;
        });
        break;
    }
}

// Tints the picture a button uses for one state, and does nothing if there is none. States may
// share one picture, so the order of calls for the same button decides which colour remains.
void setBackgroundColour(e2d::extension::ControlButton* button, e2d::extension::Control::State state,
                         const e2d::Color3B& colour)
{
    if (e2d::ui::Scale9Sprite* background = button->getBackgroundSpriteForState(state))
    {
        background->setColor(colour);
    }
}
} // namespace

// ---- CCookMenuLayer ----

const CLytBindings<CCookMenuLayer>& CCookMenuLayer::lytBindings()
{
    using L = CCookMenuLayer;
    // Static, so the table is built on the first call and later calls return the same one. A
    // handler or member the layout refers to needs its entry here.
    static const CLytBindings<L> bindings{
        "Classes/cockpit/food/CCookMenu",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpWindow), LYT_MEMBER(L, mpCategoryNode),
         LYT_MEMBER(L, mpSortNode), LYT_MEMBER(L, mpCpNode), LYT_MEMBER(L, mpNoFoodLabel),
         LYT_MEMBER(L, mpDevelopmentButton), LYT_MEMBER(L, mpCloseButton)},
        {LYT_CONTROL_HANDLER(L, onCategoryButtonPushed), LYT_CONTROL_HANDLER(L, onSortButtonPushed),
         LYT_CONTROL_HANDLER(L, onDevelopmentButtonPushed), LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
        {}};
    return bindings;
}

// Completes the loaded layout with what depends on the screen's height or is made in code: the
// taller panel, the scroll view and the touch listener. Without mpWindowLayer none of it is made,
// which is why the other methods check mpScrollView for null.
void CCookMenuLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    // A screen taller than the design grows the panel and the list; the top rows move up.
    const float extra = extraHeight();
    // Taken by value before the panel grows, so the width and height used below are those of the
    // design.
    const e2d::Size panel = mpWindowLayer->getContentSize();
    mpWindowLayer->setContentSize(e2d::Size(panel.width, panel.height + extra));
    // The sort node is not among the rows moved: its band lies at the frame's bottom, which stays
    // where it is when the panel grows upward.
    for (e2d::Node* row : {mpCategoryNode, mpCpNode})
    {
        if (row != nullptr)
        {
            row->setPositionY(row->getPositionY() + extra);
        }
    }
    // The list takes all of the extra height: 508 on the design screen, 684 when the screen is 176
    // points taller.
    mpScrollView = e2d::extension::ScrollView::create(e2d::Size(panel.width, extra + kScrollViewHeight));
    if (mpScrollView != nullptr)
    {
        mpScrollView->setDirection(e2d::extension::ScrollView::Direction::VERTICAL);
        mpScrollView->setPosition(e2d::Vec2(0.0f, kScrollViewY));
        mpWindowLayer->addChildAtZOrder(mpScrollView, 4);
    }
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        // A touch this listener accepts goes no further, so nothing beneath the menu reacts to a
        // tap between the cards.
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
            // The point is converted to the layer's own space, so the test still fits while the
            // layer is moving. A touch outside the rectangle is declined and passes on.
            const e2d::Vec2 point = convertToNodeSpace(touch->getLocation());
            return e2d::Rect(0.0f, 0.0f, getContentSize().width, getContentSize().height).containsPoint(point);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    if (mpNoFoodLabel != nullptr)
    {
        // Hidden until updateContent has found out whether the list is empty.
        mpNoFoodLabel->setVisible(false);
    }
}

// Gives the order a menu opens with. Develop, Give and Book have no sort row, so for them it stays
// in force until setup runs again; Eat opens with the dishes whose bonus is still open.
CookSort CCookMenuLayer::defaultSort(CookKind kind)
{
    switch (kind)
    {
    case CookKind::Develop:
    case CookKind::Book:
        return CookSort::Number;
    case CookKind::Eat:
        return CookSort::Bonus;
    case CookKind::Take:
        return CookSort::Rank;
    default:
        return CookSort::Sales;
    }
}

// Puts a freshly fetched list back into the order already on screen. With 7, 3, 9 shown and 9, 3,
// 5, 7 fetched the result is 7, 3, 9, 5. A dish that is no longer fetched simply drops out, as
// only the new list is sorted.
std::vector<CFoodData> CCookMenuLayer::keepShownOrder(const std::vector<std::uint32_t>& shown,
                                                      std::vector<CFoodData> list)
{
    const auto place = [&shown](const CFoodData& dish) {
        // A dish that was not shown gets shown.size() as its place, behind all the known ones. The
        // stable sort keeps several such newcomers in the order they were fetched in.
        return static_cast<std::size_t>(std::find(shown.begin(), shown.end(), dish.id) - shown.begin());
    };
    std::stable_sort(list.begin(), list.end(),
                     [&place](const CFoodData& a, const CFoodData& b) { return place(a) < place(b); });
    return list;
}

// Collects the shop's dishes that pass the taste filter and isListed, one group for each book
// state. Each group is sorted by itself and the groups are joined with the highest state first, so
// the chosen sort applies within a state and not across the whole list.
std::vector<CFoodData> CCookMenuLayer::getFoodData(CookKind kind, ShopCategory category, CFoodData::Taste taste,
                                                   CookSort sort)
{
    if (!isKnownKind(kind))
    {
        e2d::log("CCookMenuLayer: no list for kind %u", static_cast<unsigned>(kind));
        return {};
    }
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    std::array<std::vector<CFoodData>, 4> groups; // by book state
    for (const CFoodData& dish : CDatabase::getFoodDatabase()->getDataWithShopCategoryAndTaste(category, taste))
    {
        const std::uint32_t state = foods->getBookState(dish.id);
        // The range check stands first because state is used as an index into the four groups
        // below; a larger value skips the dish.
        if (state >= groups.size() || !isListed(kind, dish, state, foods->getStock(dish.id)))
        {
            continue;
        }
        // The book puts all its dishes into a single group, so that its number order runs through
        // without being broken up by state.
        groups[kind == CookKind::Book ? CSavedataFood::Unit::kBookStateObtained : state].push_back(dish);
    }
    std::vector<CFoodData> list;
    // The test comes before the decrement, so the body sees 3, 2, 1, 0 and the unsigned counter is
    // not used as an index after it wraps.
    for (std::size_t state = groups.size(); state-- > 0;)
    {
        sortGroup(groups[state], sort, kind);
        list.insert(list.end(), groups[state].begin(), groups[state].end());
    }
    return list;
}

// The index is the button's tag, 1 to 6; anything else gets an empty title. For Take the same
// number is read as a taste and the button carries the taste's name.
std::string CCookMenuLayer::getSortButtonText(unsigned index, CookKind kind)
{
    if (index < 1 || index > 6)
    {
        return "";
    }
    if (kind == CookKind::Take)
    {
        return CDatabase::getGameParameterDatabase()->getTasteName(static_cast<CFoodData::Taste>(index));
    }
    static const char* const kTexts[] = {"按销量", "按No.", "按价格", "按个数", "按RANK", "按BONUS"};
    // Tag 3 gives the third text, the one for price. The texts must keep the order of the Sort
    // values, because onSortButtonPushed casts the same tag to Sort.
    return kTexts[index - 1];
}

// Has to run before updateContent, which reads kind_ and sort_ and goes by the visibility set here
// to decide whether to fill the category row and the chef-point panel. The taste filter is left as
// it is.
void CCookMenuLayer::setup(CookKind kind, CookSort sort)
{
    kind_ = kind;
    sort_ = sort;
    const bool tutorialDone = CSavedataUtility::getInstance()->isTutorialCompleted();
    if (mpDevelopmentButton != nullptr)
    {
        // Cook and Develop alone lead on to development, and not before the tutorial is completed.
        mpDevelopmentButton->setVisible((kind == CookKind::Cook || kind == CookKind::Develop) && tutorialDone);
    }
    if (mpCategoryNode != nullptr)
    {
        mpCategoryNode->setVisible(hasCategoryRow(kind));
    }
    if (mpCpNode != nullptr)
    {
        mpCpNode->setVisible(kind == CookKind::Develop);
    }
    // Without a sort row the list takes its place: no empty band under the list.
    const bool sortRow = hasSortRow(kind);
    if (mpSortNode != nullptr)
    {
        mpSortNode->setVisible(sortRow);
    }
    if (mpScrollView != nullptr)
    {
        // Position and height change by the same amount, so the list's top edge stays at 688 on
        // the design screen: 180 + 508 with the row, 110 + 578 without. Both are computed from the
        // constants, so calling setup again does not add up.
        const float grow = sortRow ? 0.0f : kSortRowHeight;
        mpScrollView->setPositionY(kScrollViewY - grow);
        mpScrollView->setViewSize(
            e2d::Size(mpScrollView->getViewSize().width, extraHeight() + kScrollViewHeight + grow));
        // The empty list's note stands at the list's top, where the first row would be: in the
        // middle, a chef's picture talking over the menu (a tutorial's talk) would cut it in half.
        if (mpNoFoodLabel != nullptr)
        {
            mpNoFoodLabel->setPositionY(mpScrollView->getPositionY() + mpScrollView->getViewSize().height -
                                        kNoFoodNoteDepth);
        }
    }
}

// Rebuilds all that depends on the shop: background, cards, chef points, empty note and buttons.
// keepOffset leaves the scroll position alone and, for the same shop, the order of the cards. A
// shop above 6 is still carried through, but with an empty list.
void CCookMenuLayer::updateContent(ShopCategory category, bool keepOffset)
{
    if (category > 6)
    {
        e2d::log("CCookMenuLayer: no shop %u; the list stays empty", category);
    }
    // A rebuild that keeps the scroll position keeps the order too: a dish eaten to its bonus, or
    // down to fewer left, stays under the finger; the list sorts again when it is opened or sorted.
    const bool sameList = keepOffset && category == category_;
    // Stored only after the comparison above, which needs the shop that was shown until now.
    category_ = category;
    char name[48];
    std::snprintf(name, sizeof name, "cookmenu_bg_%u.png", category);
    if (setSpriteImage(mpWindow, name) && !hasTopRow(kind_))
    {
        // No empty strip at the top: the panel ends at the line above the list.
        const e2d::Rect full = mpWindow->getTextureRect();
        // Raising the rect's origin by 62 and taking 62 off its height drops the top strip. The
        // rect is read after the image was set and has to be the full one by then, or each rebuild
        // would cut off another 62 points.
        mpWindow->setTextureRect(e2d::Rect(full.origin.x, full.origin.y + kTopStripHeight, full.size.width,
                                           full.size.height - kTopStripHeight));
        // Half the shortened height: a picture cut from 700 to 638 is centred at 319, which leaves
        // its lower edge at 0.
        mpWindow->setPositionY((full.size.height - kTopStripHeight) * 0.5f);
    }
    if (mpSortNode != nullptr)
    {
        std::snprintf(name, sizeof name, "cookmenu_sort_%u.png", category);
        setSpriteImage(dynamic_cast<e2d::Sprite*>(mpSortNode->getChildByTag(kSortBandTag)), name);
    }
    if (mpScrollView == nullptr)
    {
        return;
    }
    e2d::Node* container = mpScrollView->getContainer();
    // The old cards go here. Pointers from getFoodButtons and references into a card's dish must
    // not be used after this unless their holder has retained the card.
    container->removeAllChildren();

    std::vector<CFoodData> list =
        category <= 6 ? getFoodData(kind_, category, taste_, sort_) : std::vector<CFoodData>();
    if (sameList)
    {
        list = keepShownOrder(shownOrder_, std::move(list));
    }
    // Remembers the order really shown, after keepShownOrder, so that a series of rebuilds keeps
    // building on the same arrangement.
    shownOrder_.clear();
    for (const CFoodData& dish : list)
    {
        shownOrder_.push_back(dish.id);
    }
    const float width = mpScrollView->getViewSize().width;
    // Three cards to a row, rounded up: 7 dishes need (7 + 2) / 3 = 3 rows, 6 need 2, and an empty
    // list needs 0.
    const auto rows = static_cast<float>((list.size() + 2) / 3);
    const float height = rows * kRowHeight + 60.0f;
    mpScrollView->setContentSize(e2d::Size(width, height));
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        CFoodButton* button = CFoodButton::create();
        if (button == nullptr)
        {
            // The index still moves on, so a card that could not be made leaves a gap and the
            // others keep their place and tag.
            continue;
        }
        button->setup(list[i], kind_, i);
        // A card takes no touch while the menu comes or goes.
        button->setMayTakeTouches([this] { return isShown(); });
        const std::uint32_t state = foods->getBookState(list[i].id);
        // In the book a dish must have been obtained to be tapped; in the other kinds it is enough
        // that it is not locked.
        button->setSelectable(kind_ == CookKind::Book ? state == CSavedataFood::Unit::kBookStateObtained
                                                      : state != CSavedataFood::Unit::kBookStateLocked);
        // Centres the three columns: column 1 falls on width / 2, the others kColumnWidth to
        // either side. Rows count down from the container's top, so i = 4 is the middle card of
        // the second row.
        button->setPosition(e2d::Vec2((width - 2.0f * kColumnWidth) * 0.5f + static_cast<float>(i % 3) * kColumnWidth,
                                      height - 120.0f - static_cast<float>(i / 3) * kRowHeight));
        using Handler = e2d::extension::Control::Handler;
        const auto pushed = e2d::extension::Control::EventType::TOUCH_UP_INSIDE;
        button->addTargetWithActionForControlEvents(this, static_cast<Handler>(&CCookMenuLayer::onFoodButtonPushed),
                                                    pushed);
        // The small button on the card reports separately from the card itself. onFoodActionPushed
        // gets this button as sender and finds the card through its parent.
        button->getActionButton()->addTargetWithActionForControlEvents(
            this, static_cast<Handler>(&CCookMenuLayer::onFoodActionPushed), pushed);
        // The tag is the place in the list; tutorialControl finds the first card by tag 0.
        container->addChildWithTag(button, 0, static_cast<int>(i));
    }
    if (!keepOffset)
    {
        // The first row lies at the container's top, and the lowest offset is the one that brings
        // the top into view.
        mpScrollView->setContentOffset(mpScrollView->minContainerOffset(), false);
    }
    // Visible for Develop alone, as set in setup, so the other kinds skip the chef lookup.
    if (mpCpNode != nullptr && mpCpNode->isWishedVisible())
    {
        const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(category);
        setSpriteFrameWithName(dynamic_cast<e2d::Sprite*>(mpCpNode->getChildByTag(1)), chef.getCategoryIconFileName());
        if (auto* label = dynamic_cast<e2d::Label*>(mpCpNode->getChildByTag(2)))
        {
            label->setString(formatWithCommas(CSavedataUtility::getSavedataShop()->getCP(category)) + "CP");
        }
    }
    if (mpNoFoodLabel != nullptr)
    {
        mpNoFoodLabel->setVisible(list.empty());
        if (list.empty())
        {
            // Kinds not named below set an empty text, so the words of an earlier kind do not
            // remain.
            const char* text = "";
            if (kind_ == CookKind::Sell || kind_ == CookKind::Eat || kind_ == CookKind::Take)
            {
                text = "没有可选的料理。\n来【开发】新的料理吧！";
            }
            else if (kind_ == CookKind::Develop)
            {
                text = "没有能够开发的料理。";
            }
            mpNoFoodLabel->setString(text);
        }
    }
    // Comes last and with the members as they now stand, so that the lit buttons agree with the
    // list just built.
    setupButtons(category, taste_, sort_);
}

// Brings both button rows in line with the given shop, taste and sort. The category part is
// skipped while its row is hidden, whereas the sort buttons are handled for all kinds, if only to
// hide them.
void CCookMenuLayer::setupButtons(ShopCategory category, CFoodData::Taste taste, CookSort sort)
{
    using State = e2d::extension::Control::State;
    if (mpCategoryNode != nullptr && mpCategoryNode->isWishedVisible())
    {
        const std::uint32_t open = CSavedataUtility::getInstance()->getOpenShopCount();
        e2d::Node* marker = mpCategoryNode->getChildByTag(0);
        for (std::uint32_t tag = 1; tag <= 6; ++tag)
        {
            auto* button =
                dynamic_cast<e2d::extension::ControlButton*>(mpCategoryNode->getChildByTag(static_cast<int>(tag)));
            if (button == nullptr)
            {
                continue;
            }
            // Shops count as open from 1 upward without gaps: with 3 open, buttons 1 to 3 show and
            // 4 to 6 are hidden.
            button->setVisible(tag <= open);
            if (tag > open)
            {
                continue;
            }
            // The chosen shop's button is disabled, so tapping it cannot rebuild the list already
            // shown. Its disabled state is lit below to mark it as the choice.
            button->setEnabled(tag != category);
            if (tag == category && marker != nullptr)
            {
                marker->setPosition(button->getPosition());
            }
            setBackgroundColour(button, State::DISABLED, kLitBackground);
            setBackgroundColour(button, State::HIGH_LIGHTED, kLitBackground);
            setBackgroundColour(button, State::NORMAL, kDimBackground);
        }
    }
    if (mpSortNode == nullptr)
    {
        return;
    }
    const bool sortRow = hasSortRow(kind_);
    for (unsigned tag = 1; tag <= 6; ++tag)
    {
        auto* button = dynamic_cast<e2d::extension::ControlButton*>(mpSortNode->getChildByTag(static_cast<int>(tag)));
        if (button == nullptr)
        {
            continue;
        }
        button->setVisible(sortRow);
        if (!sortRow)
        {
            continue;
        }
        const std::string title = getSortButtonText(tag, kind_);
        // Titles are held for each state, so all three are set; otherwise a pressed or disabled
        // button could show a different text.
        for (State state : {State::NORMAL, State::DISABLED, State::HIGH_LIGHTED})
        {
            button->setTitleForState(title, state);
        }
        // A state without a picture of its own shows the normal one: the normal colour goes last.
        setBackgroundColour(button, State::DISABLED, kLitBackground);
        setBackgroundColour(button, State::HIGH_LIGHTED, kLitBackground);
        if (kind_ == CookKind::Take)
        {
            // The chosen taste must stay tappable, since a second tap clears the filter. It
            // therefore cannot be marked by disabling, and its normal colour is lit instead.
            button->setEnabled(true);
            setBackgroundColour(button, State::NORMAL, tag == taste ? kLitBackground : kDimBackground);
        }
        else
        {
            // The order in use cannot be chosen again; its disabled button shows lit. This relies
            // on the tags being equal to the Sort values.
            button->setEnabled(tag != static_cast<unsigned>(sort));
            setBackgroundColour(button, State::NORMAL, kDimBackground);
        }
    }
}

void CCookMenuLayer::onFoodButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<CFoodButton*>(sender);
    CCookMenu* menu = ownerMenu();
    if (button == nullptr || menu == nullptr)
    {
        return;
    }
    // A copy: the menu may rebuild the grid, and so free the button, while it handles it.
    const CFoodData dish = button->getFoodData();
    // Done before the menu takes over, because the card may no longer exist once onFoodSelected
    // returns.
    button->hideNewMark();
    menu->onFoodSelected(dish);
}

void CCookMenuLayer::onFoodActionPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* action = dynamic_cast<e2d::Node*>(sender);
    // The sender is the button inside the card, so the card is its direct parent. Should the
    // layout put a node between them, the cast gives null and the tap is ignored.
    auto* button = action != nullptr ? dynamic_cast<CFoodButton*>(action->getParent()) : nullptr;
    CCookMenu* menu = ownerMenu();
    if (button == nullptr || menu == nullptr)
    {
        return;
    }
    // Copied for the same reason as in onFoodButtonPushed: eating rebuilds the grid during the
    // call below.
    const CFoodData dish = button->getFoodData();
    menu->onFoodActionSelected(dish);
}

// Lists the cards in the container's order. The pointers are borrowed and hold until the next
// updateContent clears the container; without a scroll view the result is empty.
std::vector<CFoodButton*> CCookMenuLayer::getFoodButtons() const
{
    std::vector<CFoodButton*> buttons;
    if (mpScrollView != nullptr)
    {
        for (e2d::Node* child : mpScrollView->getContainer()->getChildren())
        {
            if (auto* button = dynamic_cast<CFoodButton*>(child))
            {
                buttons.push_back(button);
            }
        }
    }
    return buttons;
}

void CCookMenuLayer::show()
{
    // sliding_ covers the time in which shown_ is not yet true, so a second call during the slide
    // does not start the movement again.
    if (shown_ || sliding_)
    {
        return;
    }
    sliding_ = true;
    // Starts one full screen height below its place, out of view, and only then becomes visible.
    setPosition(e2d::Vec2(0.0f, -getScreenHeight()));
    setVisible(true);
    runAction(e2d::Sequence::createWithTwoActions(e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(0.0f, 0.0f)),
                                                  e2d::CallFunc::create([this] {
                                                      sliding_ = false;
                                                      // Set only when the slide is over; until then the
                                                      // cards and the row buttons ignore taps. It comes
                                                      // before checkTutorial, which also needs the panel
                                                      // at rest for an arrow to point at the right spot.
                                                      shown_ = true;
                                                      if (CCookMenu* menu = ownerMenu())
                                                      {
                                                          menu->checkTutorial();
                                                      }
                                                  })));
}

// Works only on a menu that is fully shown. A call during the slide in, or a second one after
// dismissal has begun, does nothing, so the close callback cannot run twice for one showing.
void CCookMenuLayer::dismiss(bool animated)
{
    if (!shown_)
    {
        return;
    }
    // Cleared at the start of the slide out, which makes the cards and buttons deaf at once.
    shown_ = false;
    auto finish = [this] {
        setVisible(false);
        if (CCookMenu* menu = ownerMenu())
        {
            // Kept alive until its close callback has run and it has left its parent.
            menu->retain();
            // Runs while the menu is still in its parent, so the callback can still reach the
            // scene around it.
            menu->runCloseCallback();
            menu->removeFromParent();
            // This may drop the last reference and take the layer along with its menu, so nothing
            // may follow it that touches a member.
            menu->release();
        }
    };
    if (!animated)
    {
        // The layer may be gone when finish returns; the code leaves at once without using it
        // again.
        finish();
        return;
    }
    runAction(e2d::Sequence::createWithTwoActions(
        e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(0.0f, -getScreenHeight())), e2d::CallFunc::create(finish)));
}

// Narrows the menu to the one step a tutorial asks for and points the arrow at it. The close
// button is switched off first, and tutorial 9 alone switches it back on because closing is its
// step.
void CCookMenuLayer::tutorialControl(CTutorialText::Tutorial tutorial, CBaseScene* scene)
{
    if (mpCloseButton != nullptr)
    {
        // Lit so that the locked button does not look greyed out.
        setBackgroundColour(mpCloseButton, e2d::extension::Control::State::DISABLED, kLitBackground);
        mpCloseButton->setEnabled(false);
    }
    // The card with tag 0 is the first in the list. With an empty list this is null, and no arrow
    // is shown.
    e2d::Node* first = mpScrollView != nullptr ? mpScrollView->getContainer()->getChildByTag(0) : nullptr;
    e2d::Node* target = nullptr;
    switch (tutorial)
    {
    case 3:
    case 11:
        target = first;
        break;
    case 9:
        if (mpCloseButton != nullptr)
        {
            mpCloseButton->setEnabled(true);
        }
        target = mpCloseButton;
        break;
    case 18:
        target = first;
        if (mpSortNode != nullptr)
        {
            // Keeps the player from filtering away the dish the arrow points at. The row comes
            // back when setup is run again.
            mpSortNode->setVisible(false);
        }
        break;
    default:
        break;
    }
    if (scene != nullptr && target != nullptr)
    {
        scene->showTutorialArrowAt(target);
    }
}

// Null while there is no owner or the owner is not a CCookMenu; callers check for that before
// passing anything on.
CCookMenu* CCookMenuLayer::ownerMenu() const
{
    return dynamic_cast<CCookMenu*>(getOwner());
}

void CCookMenuLayer::onCategoryButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    if (!shown_ || button == nullptr)
    {
        return;
    }
    // A negative tag becomes 0 instead of wrapping to a huge unsigned shop number. The new shop's
    // list is freshly sorted and opens at its top.
    updateContent(static_cast<ShopCategory>(std::max(0, button->getTag())), false);
}

void CCookMenuLayer::onSortButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    // The range is checked before the tag is cast to Sort or to a taste, so no number without a
    // button gets into sort_ or taste_.
    if (!shown_ || button == nullptr || button->getTag() < 1 || button->getTag() > 6)
    {
        return;
    }
    const auto tag = static_cast<unsigned>(button->getTag());
    if (kind_ == CookKind::Take)
    {
        // A second tap on the chosen taste clears the filter.
        taste_ = taste_ == tag ? CFoodData::kTasteNone : static_cast<CFoodData::Taste>(tag);
    }
    else
    {
        sort_ = static_cast<Sort>(tag);
    }
    // Passing true here would let keepShownOrder restore the previous arrangement and undo the
    // sort just chosen.
    updateContent(category_, false);
}

void CCookMenuLayer::onDevelopmentButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CCookMenu* menu = ownerMenu();
    if (shown_ && menu != nullptr)
    {
        menu->onDevelopmentButtonPushed();
    }
}

void CCookMenuLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CCookMenu* menu = ownerMenu();
    if (shown_ && menu != nullptr)
    {
        menu->close();
    }
}

// ---- CCookMenu ----

CCookMenu* CCookMenu::create()
{
    auto* menu = new (std::nothrow) CCookMenu();
    if (menu != nullptr && menu->init())
    {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool CCookMenu::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CCookMenuLayer>("CCookMenuLayer");
    // A menu without its layer fails to initialise, which is why the other methods use mpLayer
    // without checking it.
    return mpLayer != nullptr;
}

void CCookMenu::onEnter()
{
    CWindowBase::onEnter();
    // Entered again when a scene pushed by pushDevelopment is left. Dishes may have changed state
    // there, so the grid is rebuilt once and the flag is cleared.
    if (refresh_)
    {
        mpLayer->updateContent(mpLayer->getCategory(), false);
        refresh_ = false;
    }
}

NodesUnderWindows CCookMenu::getNodesWindowsWouldHide()
{
    return {{mpLayer->getScrollView(), mpLayer->getNoFoodLabel()}, {}, {}};
}

void CCookMenu::setup(CookKind kind, ShopCategory category)
{
    if (!isKnownKind(kind))
    {
        e2d::log("CCookMenu: unknown kind %u", static_cast<unsigned>(kind));
    }
    mpLayer->setup(kind, CCookMenuLayer::defaultSort(kind));
    // Shop 0 stands for no choice and opens the first shop. The layer's own setup has to come
    // before this, as the list is fetched by its kind and sort.
    mpLayer->updateContent(category == 0 ? 1 : category, false);
    kind_ = kind;
}

void CCookMenu::show()
{
    mpLayer->show();
}

ShopCategory CCookMenu::getCategory() const
{
    return mpLayer->getCategory();
}

bool CCookMenu::isShown() const
{
    return mpLayer->isShown();
}

// Starts at most one tutorial and tells whether it did. The layer calls it at the end of its slide
// in; Cook, Give and Book have none.
bool CCookMenu::checkTutorial()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    CBaseScene* scene = ownerScene_;
    CCookMenuLayer* layer = mpLayer;
    auto control = [layer, scene](CTutorialText::Tutorial tutorial) {
        // The menu may close (the back key) while the tutorial's event plays: the layer is kept
        // until its text is read, and a menu no longer on the screen takes no hint.
        return [kept = e2d::retainedHandle(layer), scene, tutorial] {
            if (kept->isRunning())
            {
                kept->tutorialControl(tutorial, scene);
            }
        };
    };
    switch (kind_)
    {
    case CookKind::Develop:
        // The chain stops at the first tutorial that is shown, so 3 goes before 9 and 9 before 35.
        // Tutorial 35 gets no callback and therefore leaves the buttons as they are.
        return rules->showTutorialIfNeeded(3, control(3)) || rules->showTutorialIfNeeded(9, control(9)) ||
               rules->showTutorialIfNeeded(35);
    case CookKind::Sell:
        return rules->showTutorialIfNeeded(11, control(11));
    case CookKind::Take:
        return rules->showTutorialIfNeeded(18, control(18));
    case CookKind::Eat:
        return rules->showTutorialIfNeeded(29);
    default:
        return false;
    }
}

// What a tap on a card does depends on the book state first: an obtained dish opens the detail
// window for the kind, one with its hint open goes to development, and a developable one offers to
// open the hint. Other states end with the click sound.
void CCookMenu::onFoodSelected(const CFoodData& dish)
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (ownerScene_ != nullptr)
    {
        ownerScene_->hideTutorialArrow();
    }
    CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    switch (foods->getBookState(dish.id))
    {
    case CSavedataFood::Unit::kBookStateObtained:
        onAllOpenFoodSelected(dish);
        break;
    case CSavedataFood::Unit::kBookStateHintOpened:
        foods->setNew(dish.id, false);
        pushDevelopment(mpLayer->getCategory(), dish);
        break;
    case CSavedataFood::Unit::kBookStateDevelopable:
    {
        foods->setNew(dish.id, false);
        CHintOpenWindow* hint = CHintOpenWindow::create();
        if (hint == nullptr)
        {
            return;
        }
        openOver(hint);
        hint->setup(dish);
        // The dish is captured by value, since the card it came from may have been rebuilt by the
        // time the player confirms.
        hint->setOpenCallback([this, dish] {
            if (ownerScene_ != nullptr)
            {
                ownerScene_->hideTutorialArrow();
            }
            CSavedataUtility::getSavedataShop()->subCP(mpLayer->getCategory(), dish.unlockCost);
            CSavedataUtility::getSavedataFood()->setHintOpened(dish.id, true);
            // Goes through the state switch again with the state read afresh, so a dish now
            // recorded as hint-opened continues straight to development.
            onFoodSelected(dish);
        });
        hint->show();
        break;
    }
    default:
        break;
    }
}

// Opens the detail window with the button that suits the kind. The callbacks are set before the
// window is shown and hold their own copy of the dish. A kind without a detail leaves before the
// window is added to the menu.
void CCookMenu::onAllOpenFoodSelected(const CFoodData& dish)
{
    using DetailKind = CFoodDetailWindow::Kind;
    CFoodDetailWindow* detail = CFoodDetailWindow::create();
    if (detail == nullptr)
    {
        return;
    }
    switch (kind_)
    {
    case CookKind::Cook:
        detail->setup(dish, DetailKind::Cook);
        break;
    case CookKind::Sell:
        detail->setup(dish, DetailKind::Sell);
        detail->setSellCallback([this, detail, dish] {
            if (selectCallback_)
            {
                selectAndDismiss(dish);
            }
            detail->close();
        });
        break;
    case CookKind::Eat:
        detail->setup(dish, DetailKind::Eat);
        detail->setEatCallback([this, detail, dish] {
            eatFood(dish);
            // Fills the window again after the meal, so that it shows the figures left over; it
            // stays open for another portion.
            detail->setup(dish, DetailKind::Eat);
        });
        break;
    case CookKind::Take:
        detail->setup(dish, DetailKind::Take);
        detail->setTakeCallback([this, detail, dish] {
            if (selectCallback_)
            {
                // The callback may take the menu out of its scene, and the detail window is the
                // menu's child. Holding the menu keeps both usable for the two calls that follow.
                retain();
                selectCallback_(dish);
                detail->close();
                mpLayer->dismiss(true);
                release();
            }
        });
        break;
    case CookKind::Give:
        detail->setup(dish, DetailKind::Give);
        detail->setGiveCallback([this, detail, dish] {
            retain();
            detail->close();
            giveFood(dish, 1);
            release();
        });
        break;
    case CookKind::Book:
        detail->setup(dish, DetailKind::Book);
        break;
    default:
        e2d::log("CCookMenu: no detail for kind %u", static_cast<unsigned>(kind_));
        return;
    }
    openOver(detail);
    detail->show();
}

// In the Develop kind the shop is already known, so development opens for it with an empty dish.
// Elsewhere the player picks the shop first and the same call follows from the callback.
void CCookMenu::onDevelopmentButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (kind_ == CookKind::Develop)
    {
        pushDevelopment(mpLayer->getCategory(), CFoodData());
        return;
    }
    CShopSelectWindow* shops = CShopSelectWindow::create();
    if (shops == nullptr)
    {
        return;
    }
    openOver(shops);
    shops->setup();
    shops->setSelectCallback([this](ShopCategory shop) { pushDevelopment(shop, CFoodData()); });
    shops->show();
}

// The shortcut on the card: it acts at once without the detail window. Unlike a tap on the card it
// accepts obtained dishes only, and it does nothing in Cook, Develop and Book.
void CCookMenu::onFoodActionSelected(const CFoodData& dish)
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (CSavedataUtility::getSavedataFood()->getBookState(dish.id) != CSavedataFood::Unit::kBookStateObtained)
    {
        return;
    }
    switch (kind_)
    {
    case CookKind::Sell:
    case CookKind::Take:
        if (selectCallback_)
        {
            selectAndDismiss(dish);
        }
        break;
    case CookKind::Eat:
        eatFood(dish);
        break;
    case CookKind::Give:
        giveFood(dish, 1);
        break;
    default:
        break;
    }
}

void CCookMenu::eatFood(const CFoodData& dish)
{
    // Read before the meal, because the value from before decides both the refusal and the
    // message: from 0 the recovery boost begins, from 1 to 11 it is extended.
    const std::uint32_t manpuku = CSavedataUtility::getSavedataUser()->getManpuku();
    if (manpuku >= kManpukuFull)
    {
        CInstantMessageWindow::show("肚子吃撑了！", 0.0f, kToastSeconds);
        return;
    }
    CArborSound::playSe(CArborSound::Se::Eat);
    const bool bonus = CSavedataUtility::getInstance()->eatFood(dish.id, 1);
    CInstantMessageWindow::show(manpuku > 0 ? "回复速度UP时间 延长！" : "耐力回复速度UP！", 0.0f, kToastSeconds);
    if (bonus)
    {
        char text[256];
        // Bounded by the buffer: a very long dish name is cut so that the text and its terminator
        // fit into 256 bytes.
        std::snprintf(text, sizeof text, "获得『%s』的满腹奖励！\n耐力最大值 +%u！", dish.name.c_str(),
                      dish.bonusValue);
        CMessageWindow::showMessage("获得奖励", text);
        checkAchievements(kAchievementBonus);
    }
    // Keeps offset and order, so the dish just eaten stays under the finger even if its bonus
    // would now sort it further back.
    mpLayer->updateContent(mpLayer->getCategory(), true);
    // There may be no owner scene, or one without a cockpit; the meal still counts and only the
    // display is left alone.
    if (CCockpit* cockpit = ownerScene_ != nullptr ? ownerScene_->getCockpit() : nullptr)
    {
        cockpit->refreshStamina();
        cockpit->refreshManpuku();
        cockpit->playManpukuEffect();
    }
}

void CCookMenu::giveFood(const CFoodData& dish, std::uint32_t count)
{
    CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    // Must look at the same supply that is used up below: stock for a rainbow dish, ingredients
    // for the rest. Asking for 1 with 0 at hand is logged and changes nothing.
    const std::uint32_t have =
        dish.isRainbow() ? foods->getStock(dish.id) : CSavedataUtility::getCookableCount(dish.id);
    if (have < count)
    {
        e2d::log("CCookMenu: %u of dish %u cannot be served (%u at hand)", count, dish.id, have);
        return;
    }
    // Served as eating serves: a rainbow dish from its stock, any other from its ingredients.
    if (dish.isRainbow())
    {
        foods->subStock(dish.id, count);
    }
    else
    {
        CSavedataUtility::getInstance()->consumeIngredients(dish.id, count);
    }
    if (selectCallback_)
    {
        selectAndDismiss(dish);
    }
}

void CCookMenu::close()
{
    // False during both slides, so repeated taps neither play the sound again nor restart the
    // dismissal.
    if (!mpLayer->isShown())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (ownerScene_ != nullptr)
    {
        ownerScene_->hideTutorialArrow();
    }
    // Only starts the slide; the close callback and the removal from the parent follow when it
    // ends.
    mpLayer->dismiss(true);
}

void CCookMenu::runCloseCallback()
{
    if (closeCallback_)
    {
        // A local copy, so the function stays alive while it runs even if it replaces
        // closeCallback_ on this menu.
        const std::function<void()> callback = closeCallback_;
        callback();
    }
}

e2d::extension::ControlButton* CCookMenu::closeControl() const
{
    return mpLayer->getCloseButton();
}

void CCookMenu::onTapOutside()
{
    close();
}

// Opens the development scene on top of the owner scene for the chef of the given shop. An empty
// dish means that none was picked beforehand.
void CCookMenu::pushDevelopment(ShopCategory category, const CFoodData& dish)
{
    CDevelopmentScene* scene = CDevelopmentScene::create();
    if (ownerScene_ == nullptr || scene == nullptr)
    {
        e2d::log("CCookMenu: development cannot be opened without an owner scene");
        return;
    }
    scene->setup(CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(category), dish);
    ownerScene_->pushScene(scene);
    // Tells onEnter to rebuild the list on return; without it the cards would still show the
    // states from before the development.
    refresh_ = true;
}

// Adds a window as the menu's child, so it goes when the menu goes. The menu's close button is
// handed over to be hidden, which leaves only the window's own controls for closing.
void CCookMenu::openOver(CWindowBase* window)
{
    window->hideWhileOpen(mpLayer->getCloseButton());
    addChild(window);
}

// The caller must have checked that selectCallback_ is set, as calling an empty std::function
// throws.
void CCookMenu::selectAndDismiss(const CFoodData& dish)
{
    // The caller may take the menu out of its scene; it stays alive until this returns.
    retain();
    // Copied so that the callback may set a new selectCallback_ without destroying the function
    // that is running.
    const std::function<void(const CFoodData&)> callback = selectCallback_;
    callback(dish);
    // Has no effect if the callback has already dismissed the menu, because shown_ is false by
    // then.
    mpLayer->dismiss(true);
    release();
}
