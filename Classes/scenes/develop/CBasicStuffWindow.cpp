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
constexpr float kBasicTableY = 30.0f;
const e2d::Vec2 kBasicArrowOffset(290.0f, 70.0f);
} // namespace

// ---- CBasicStuffWindowLayer ----

const CLytBindings<CBasicStuffWindowLayer>& CBasicStuffWindowLayer::lytBindings()
{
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
    CShopWindowLayer<CBasicStuffWindowLayer>::onNodeLoaded(node, loader);
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    const float width = mpWindowLayer->getContentSize().width;
    mpTableView = e2d::extension::TableView::create(this, e2d::Size(width, kTableHeight));
    if (mpTableView != nullptr)
    {
        mpTableView->setDelegate(this);
        mpTableView->setPosition(e2d::Vec2(0.0f, kBasicTableY));
        mpTableView->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        mpTableView->setBounceable(false);
        mpWindowLayer->addChildAtZOrder(mpTableView, 1);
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
                mark->setVisible(tag < friendship);
            }
        }
    }
    stuffs_ = CDatabase::getBasicStuffDatabase()->getDataWithShopCategory(category);
    if (mpTableView != nullptr)
    {
        mpTableView->reloadData();
    }
}

void CBasicStuffWindowLayer::onShown()
{
    if (auto* window = dynamic_cast<CBasicStuffWindow*>(getOwner()))
    {
        window->onWindowShown();
    }
}

void CBasicStuffWindowLayer::tutorialControl()
{
    keepLookWhenDisabled(mpCloseButton);
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->setEnabled(false);
    }
    CBaseScene* scene = CBaseScene::getRunningBaseScene();
    e2d::extension::TableViewCell* first = mpTableView != nullptr ? mpTableView->cellAtIndex(0) : nullptr;
    if (scene != nullptr && first != nullptr)
    {
        scene->showTutorialArrow(first->convertToWorldSpace(e2d::Vec2::ZERO) + kBasicArrowOffset);
    }
}

void CBasicStuffWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (auto* window = dynamic_cast<CBasicStuffWindow*>(getOwner()))
    {
        window->close();
    }
}

e2d::Size CBasicStuffWindowLayer::tableCellSizeForIndex(e2d::extension::TableView*, std::int64_t)
{
    return e2d::Size(mpWindowLayer != nullptr ? mpWindowLayer->getContentSize().width : 0.0f, kCellHeight);
}

e2d::extension::TableViewCell* CBasicStuffWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                         std::int64_t index)
{
    auto* cell = dynamic_cast<CBasicStuffCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CBasicStuffCell::create();
    }
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < stuffs_.size())
    {
        cell->setup(stuffs_[static_cast<std::size_t>(index)]);
    }
    return cell;
}

std::int64_t CBasicStuffWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(stuffs_.size());
}

void CBasicStuffWindowLayer::tableCellTouched(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    CBasicStuffCell* row = pickableCell<CBasicStuffCell>(cell);
    auto* window = dynamic_cast<CBasicStuffWindow*>(getOwner());
    if (row != nullptr && window != nullptr)
    {
        window->onStuffSelected(row->getData());
    }
}

void CBasicStuffWindowLayer::tableCellHighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    showPressedCover<CBasicStuffCell>(cell, true);
}

void CBasicStuffWindowLayer::tableCellUnhighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    showPressedCover<CBasicStuffCell>(cell, false);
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
    CSavedataUtility::getInstance()->showTutorialIfNeeded(kBasicTutorial, [this] { mpLayer->tutorialControl(); });
}
