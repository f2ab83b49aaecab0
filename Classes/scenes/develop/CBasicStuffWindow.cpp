/*
 * Shows the ingredients of one shop under its chef's name and friendship marks. setup looks up the
 * chef, copies the shop's ingredients into stuffs_ and reloads the table, which then asks
 * tableCellAtIndex for its rows. Once the window has been shown, onWindowShown brings in the
 * button and then the tutorial, whose callback leads back to the layer.
 */
#include "scenes/develop/CBasicStuffWindow.h"

#include "common/CBaseScene.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabase.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scenes/develop/CBasicStuffCell.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <new>

namespace {
constexpr CTutorialText::Tutorial kBasicTutorial = 5;
} // namespace

// ---- CBasicStuffWindowLayer ----

const CLytBindings<CBasicStuffWindowLayer>& CBasicStuffWindowLayer::lytBindings()
{
    // mpWindowLayer, mpCloseButton and onCloseButtonPushed are not declared in this class but
    // inherited, so renaming them in the base affects this table too.
    static const CLytBindings<CBasicStuffWindowLayer> bindings{
        "Classes/scenes/develop/CBasicStuffWindow",
        {LYT_MEMBER(CBasicStuffWindowLayer, mpWindowLayer), LYT_MEMBER(CBasicStuffWindowLayer, mpNameLabel),
         LYT_MEMBER(CBasicStuffWindowLayer, mpFriendshipNode), LYT_MEMBER(CBasicStuffWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CBasicStuffWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CBasicStuffWindowLayer::onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader)
{
    // The base's handling runs first, and only then is the table view asked for; it may be null
    // here.
    CStuffWindowLayerBase::onNodeLoaded(node, loader);
    if (getTableView() != nullptr)
    {
        getTableView()->setBounceable(false);
    }
}

void CBasicStuffWindowLayer::setup(ShopCategory category)
{
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(category);
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(chef.name);
    }
    const std::uint32_t friendship = CSavedataUtility::getInstance()->getFriendship(chef.getShopCategory());
    if (mpFriendshipNode != nullptr)
    {
        for (std::uint32_t tag = 0; tag < 10; ++tag)
        {
            if (e2d::Node* mark = mpFriendshipNode->getChildByTag(static_cast<int>(tag)))
            {
                // A friendship of 4 shows the marks tagged 0 to 3. Each mark is set either way, so
                // a second setup with a lower level clears the surplus.
                mark->setVisible(tag < friendship);
            }
        }
    }
    // The list must be in place before the reload, because the rows are filled from stuffs_.
    stuffs_ = CDatabase::getBasicStuffDatabase()->getDataWithShopCategory(category);
    reloadTable();
}

void CBasicStuffWindowLayer::tutorialControl()
{
    pointAtFirstRow();
}

e2d::extension::TableViewCell* CBasicStuffWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                         std::int64_t index)
{
    // Null both when no used cell is waiting and when the waiting one is of another type; either
    // way a new cell is made.
    auto* cell = dynamic_cast<CBasicStuffCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CBasicStuffCell::create();
    }
    // An index outside the list leaves the cell unfilled instead of reading past the end of
    // stuffs_.
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < stuffs_.size())
    {
        cell->setup(stuffs_[static_cast<std::size_t>(index)]);
    }
    return cell;
}

// ---- CBasicStuffWindow ----

CBasicStuffWindow* CBasicStuffWindow::create()
{
    auto* made = new (std::nothrow) CBasicStuffWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CBasicStuffWindow::init()
{
    return initWithLayout("CBasicStuffWindow");
}

void CBasicStuffWindow::onWindowShown()
{
    mpLayer->showButton();
    // The tutorial comes after showButton because its callback, tutorialControl, is meant to have
    // the last word on the close button.
    CSavedataUtility::getInstance()->showTutorialIfNeeded(kBasicTutorial, [this] { mpLayer->tutorialControl(); });
}
