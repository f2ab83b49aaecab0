/*
 * Picks the talks of one shop by their saved flags and shows them in a table, or a status text
 * when none qualifies. The window's setup goes to its layer, which fills talks_ and reloads the
 * table; the table's count and rows then come from that vector. A touched row goes from the layer
 * to the window, which runs the selection callback and starts the dismissal. When the layer
 * reports the dismissal finished, the window runs the close callback.
 */
#include "scenes/shop/CTalkListWindow.h"

#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUtility.h"
#include "scenes/shop/CTalkListCell.h"
#include "text/Label.h"

#include <new>

namespace {
constexpr const char* kAllPlayedText = "通关！";
constexpr const char* kNothingToTalkText = "没有可以聊的话题。\n一起去【进货】，\n增进彼此的关系吧！";
constexpr const char* kNoMemoryText = "暂时还没有回忆。";
} // namespace

// ---- CTalkListWindowLayer ----

const CLytBindings<CTalkListWindowLayer>& CTalkListWindowLayer::lytBindings()
{
    static const CLytBindings<CTalkListWindowLayer> bindings{
        "Classes/scenes/shop/CTalkListWindow",
        {LYT_MEMBER(CTalkListWindowLayer, mpWindowLayer), LYT_MEMBER(CTalkListWindowLayer, mpStatusLabel),
         LYT_MEMBER(CTalkListWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CTalkListWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CTalkListWindowLayer::setup(std::uint32_t kind, ShopCategory shop)
{
    // Kept because tableCellAtIndex needs it for each row, long after this call has returned.
    kind_ = kind;
    if (kind == static_cast<std::uint32_t>(CTalkListWindow::Kind::ChefNote))
    {
        setupChefNote(shop);
    }
    else if (kind == static_cast<std::uint32_t>(CTalkListWindow::Kind::Shop))
    {
        setupShop(shop);
    }
}

// Lists the talks that are enabled but not yet played, and tells two kinds of empty list apart for
// the status text.
void CTalkListWindowLayer::setupShop(ShopCategory shop)
{
    talks_.clear();
    const CSavedataTalk* save = CSavedataUtility::getSavedataTalk();
    bool allPlayed = true;
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getDataWithShopCategory(shop))
    {
        const bool enabled = save->isEnabled(talk.id);
        const bool played = save->isPlayed(talk.id);
        if (enabled && played)
        {
            continue;
        }
        // A locked talk counts here too, though it is not listed. With two talks played and a
        // third not enabled, the list is empty but allPlayed is false, so kNothingToTalkText is
        // shown. A shop without talks leaves it true and gets kAllPlayedText.
        allPlayed = false;
        if (enabled)
        {
            talks_.push_back(talk);
        }
    }
    // Only after talks_ is complete, since the table takes its row count and contents from it.
    reloadTable();
    showStatus(talks_.empty() ? (allPlayed ? kAllPlayedText : kNothingToTalkText) : "");
}

void CTalkListWindowLayer::setupChefNote(ShopCategory shop)
{
    talks_.clear();
    const CSavedataTalk* save = CSavedataUtility::getSavedataTalk();
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getDataWithShopCategory(shop))
    {
        if (save->isPlayed(talk.id))
        {
            talks_.push_back(talk);
        }
    }
    reloadTable();
    showStatus(talks_.empty() ? kNoMemoryText : "");
}

void CTalkListWindowLayer::onDismissed()
{
    if (CTalkListWindow* window = getWindow())
    {
        window->onDismissed();
    }
}

e2d::extension::TableViewCell* CTalkListWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                      std::int64_t index)
{
    auto* cell = dynamic_cast<CTalkListCell*>(table->dequeueCell());
    // Nothing to reuse, so a new cell is made; later calls may get it back with an old talk still
    // in it.
    if (cell == nullptr)
    {
        cell = CTalkListCell::create();
    }
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < talks_.size())
    {
        cell->setup(talks_[static_cast<std::size_t>(index)], static_cast<CTalkListWindow::Kind>(kind_));
    }
    return cell;
}

std::int64_t CTalkListWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(talks_.size());
}

void CTalkListWindowLayer::tableCellTouched(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    auto* row = dynamic_cast<CTalkListCell*>(cell);
    CTalkListWindow* window = getWindow();
    // A touch while the window is opening or closing is dropped, so a second tap during the
    // dismissal cannot select another talk.
    if (row == nullptr || window == nullptr || !isInputEnabled())
    {
        return;
    }
    // A copy: the callback may reload the table, which rewrites the cell.
    const CTalkData talk = row->getTalk();
    window->onTalkSelected(talk);
}

// ---- CTalkListWindow ----

CTalkListWindow* CTalkListWindow::create()
{
    auto* made = new (std::nothrow) CTalkListWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CTalkListWindow::init()
{
    // Fails when the layer cannot be made, so a window from create() has a layer and the methods
    // below use mpLayer unchecked.
    return initWithLayout("CTalkListWindow");
}

void CTalkListWindow::setup(Kind kind, ShopCategory shop)
{
    mpLayer->setup(static_cast<std::uint32_t>(kind), shop);
}

void CTalkListWindow::onTalkSelected(const CTalkData& talk)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (selectCallback_)
    {
        selectCallback_(talk);
    }
    // The layer is dismissed directly because close() would play the click a second time.
    mpLayer->dismiss();
}

void CTalkListWindow::onDismissed()
{
    if (closeCallback_)
    {
        closeCallback_();
    }
}

