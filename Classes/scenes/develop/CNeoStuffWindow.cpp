/*
 * Shows the gathered ingredients by category, either for picking one or as a book of them all. The
 * window passes its kind to the layer, which filters and sorts the category's records into stuffs_
 * and reloads the table; the table then asks for cells by index into that list. A tab press runs
 * the same setup with another category and the kind kept from before. Excluded IDs affect only
 * whether a row can be picked, not whether it is listed.
 */
#include "scenes/develop/CNeoStuffWindow.h"

#include "common/CBaseScene.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabase.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scenes/develop/CNeoStuffCell.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "ui/Scale9Sprite.h"

#include <algorithm>
#include <new>

namespace {
constexpr CTutorialText::Tutorial kNeoTutorial = 7;
// The tabs' tags double as category values, so changing either numbering means changing the other.
constexpr int kFirstTab = 1;
constexpr int kLastTab = 4;
// The grey-tinted tabs' titles, darker than the layout's so they read on the tint.
constexpr e2d::Color3B kTintedTabTitle(90, 52, 28);
constexpr const char* kNoneFoundText = "这一类的食材还没有找到。\n去【进货】收集吧！";

void tintBackground(e2d::extension::ControlButton* button, e2d::extension::Control::State state,
                    const e2d::Color3B& colour)
{
    if (e2d::ui::Scale9Sprite* look = button->getBackgroundSpriteForState(state))
    {
        look->setColor(colour);
    }
}
} // namespace

// ---- CNeoStuffWindowLayer ----

const CLytBindings<CNeoStuffWindowLayer>& CNeoStuffWindowLayer::lytBindings()
{
    static const CLytBindings<CNeoStuffWindowLayer> bindings{
        "Classes/scenes/develop/CNeoStuffWindow",
        {LYT_MEMBER(CNeoStuffWindowLayer, mpWindowLayer), LYT_MEMBER(CNeoStuffWindowLayer, mpCategoryNode),
         LYT_MEMBER(CNeoStuffWindowLayer, mpStatusLabel), LYT_MEMBER(CNeoStuffWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CNeoStuffWindowLayer, onCategoryButtonPushed),
         LYT_CONTROL_HANDLER(CNeoStuffWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CNeoStuffWindowLayer::setup(std::uint32_t kind, CNeoStuffData::Category category)
{
    stuffs_.clear();
    const CSavedataNeoStuff* save = CSavedataUtility::getSavedataNeoStuff();
    for (const CNeoStuffData& stuff : CDatabase::getNeoStuffDatabase()->getDataWithCategory(category))
    {
        // Choosing lists only what the player has obtained at some time, including ingredients now
        // at stock 0; those stay visible but cannot be picked.
        if (kind != static_cast<std::uint32_t>(CNeoStuffWindow::Kind::Choose) || save->isObtained(stuff.id))
        {
            stuffs_.push_back(stuff);
        }
    }
    // Numbers are unique, so the order is total.
    std::sort(stuffs_.begin(), stuffs_.end(),
              [](const CNeoStuffData& a, const CNeoStuffData& b) { return a.no < b.no; });
    // Both kind_ and the sorted list must be final before the reload, since tableCellAtIndex reads
    // them to build the rows.
    kind_ = kind;
    reloadTable();
    // Only the choosing list can be empty: the book lists every ingredient.
    showStatus(stuffs_.empty() ? kNoneFoundText : "");
    setupButtons(category);
}

void CNeoStuffWindowLayer::setupButtons(CNeoStuffData::Category category)
{
    if (mpCategoryNode == nullptr)
    {
        return;
    }
    for (int tag = kFirstTab; tag <= kLastTab; ++tag)
    {
        auto* tab = dynamic_cast<e2d::extension::ControlButton*>(mpCategoryNode->getChildByTag(tag));
        if (tab == nullptr)
        {
            continue;
        }
        tab->setTitleColorForState(kTintedTabTitle, e2d::extension::Control::State::NORMAL);
        // The chosen tab's title as the layout drew it (the tutorial tints the others').
        tab->restoreLayoutTitleColorForState(e2d::extension::Control::State::DISABLED);
        // The open category's tab is the disabled one, so its disabled look is the "chosen" look.
        // For category 2, tab 2 is disabled and untinted while 1, 3 and 4 stay enabled in grey.
        tab->setEnabled(static_cast<std::uint32_t>(tag) != category);
        tintBackground(tab, e2d::extension::Control::State::DISABLED, e2d::Color3B(255, 255, 255));
        tintBackground(tab, e2d::extension::Control::State::HIGH_LIGHTED, e2d::Color3B(255, 255, 255));
        tintBackground(tab, e2d::extension::Control::State::NORMAL, e2d::Color3B(180, 180, 180));
    }
}

void CNeoStuffWindowLayer::tutorialControl()
{
    pointAtFirstRow();
    if (mpCategoryNode == nullptr)
    {
        return;
    }
    for (int tag = kFirstTab; tag <= kLastTab; ++tag)
    {
        if (auto* tab = dynamic_cast<e2d::extension::ControlButton*>(mpCategoryNode->getChildByTag(tag)))
        {
            // All the tabs are about to be disabled, which would make each look chosen. The others
            // therefore get the grey tint and darker title in their disabled state, and the first
            // alone keeps the chosen look; setupButtons undoes this.
            if (tag != kFirstTab)
            {
                tintBackground(tab, e2d::extension::Control::State::DISABLED, e2d::Color3B(180, 180, 180));
                tab->setTitleColorForState(kTintedTabTitle, e2d::extension::Control::State::DISABLED);
            }
            tab->setEnabled(false);
        }
    }
}

void CNeoStuffWindowLayer::onCategoryButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* tab = dynamic_cast<e2d::Node*>(sender);
    if (!isInputEnabled() || tab == nullptr)
    {
        return;
    }
    const int tag = tab->getTag();
    // The tag is cast to a category below, so anything outside 1 to 4 is dropped first.
    if (tag < kFirstTab || tag > kLastTab)
    {
        return;
    }
    setup(kind_, static_cast<CNeoStuffData::Category>(tag));
}

e2d::extension::TableViewCell* CNeoStuffWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                       std::int64_t index)
{
    auto* cell = dynamic_cast<CNeoStuffCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CNeoStuffCell::create();
    }
    // An index outside the list returns the cell without filling it, so a reused cell would still
    // show its former row.
    if (cell == nullptr || index < 0 || static_cast<std::size_t>(index) >= stuffs_.size())
    {
        return cell;
    }
    const CNeoStuffData& stuff = stuffs_[static_cast<std::size_t>(index)];
    const bool choosing = kind_ == static_cast<std::uint32_t>(CNeoStuffWindow::Kind::Choose);
    // setup goes before setEnabled, which consults the selectable flag stored here to decide
    // whether to touch the cover.
    cell->setup(stuff, choosing);
    const bool excluded = std::find(excludedIds_.begin(), excludedIds_.end(), stuff.id) != excludedIds_.end();
    // Picking needs all three: a choosing list, some stock and an ID not excluded. An ingredient
    // with stock 5 that already fills the other slot is listed but covered.
    cell->setEnabled(choosing && CSavedataUtility::getSavedataNeoStuff()->getStock(stuff.id) != 0 && !excluded);
    return cell;
}

// ---- CNeoStuffWindow ----

CNeoStuffWindow* CNeoStuffWindow::create()
{
    auto* made = new (std::nothrow) CNeoStuffWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CNeoStuffWindow::init()
{
    return initWithLayout("CNeoStuffWindow");
}

void CNeoStuffWindow::setup(Kind kind)
{
    // The list opens at the vegetables whatever the kind; other categories are reached through the
    // tabs.
    mpLayer->setup(static_cast<std::uint32_t>(kind), CNeoStuffData::kCategoryVegetable);
}

void CNeoStuffWindow::onWindowShown()
{
    mpLayer->showButton();
    // Waits until the window is shown, because the step points at the first row and locks the
    // tabs.
    CSavedataUtility::getInstance()->showTutorialIfNeeded(kNeoTutorial, [this] { mpLayer->tutorialControl(); });
}
