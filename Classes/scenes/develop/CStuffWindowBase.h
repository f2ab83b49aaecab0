#pragma once

#include "common/CBaseScene.h"
#include "common/layer/CLytLayer.h"
#include "common/sound/CArborSound.h"
#include "common/window/CWindowBase.h"
#include "data/CSavedataUtility.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// What the two ingredient windows share: a layer of class Layer from the window's layout, a
// selection callback taking a Data row, closing by a touch outside once the opening tutorial is
// over, and the pick (the click, the callback, then the window scales away).
template <class Layer, class Data>
class CStuffWindowBase : public CWindowBase
{
public:
    using SelectCallback = std::function<void(const Data&)>;

    void show() { mpLayer->show(); }
    void setSelectCallback(SelectCallback callback) { selectCallback_ = std::move(callback); }

    void onStuffSelected(const Data& stuff)
    {
        CArborSound::playSe(CArborSound::Se::Click);
        // The callback may rebuild the scene around the window; it stays alive until this returns.
        retain();
        if (selectCallback_)
        {
            const SelectCallback callback = selectCallback_;
            callback(stuff);
        }
        mpLayer->dismiss();
        release();
    }

    // With the click sound, once shown; nothing before.
    void close()
    {
        if (!mpLayer->isInputEnabled())
        {
            return;
        }
        CArborSound::playSe(CArborSound::Se::Click);
        mpLayer->dismiss();
    }

    bool onTouchBegan(e2d::Touch*, e2d::Event*) override
    {
        if (CSavedataUtility::getInstance()->isTutorialCompleted())
        {
            close();
        }
        return true;
    }

    Layer* getLayer() const { return mpLayer; }

protected:
    CStuffWindowBase() = default;

    bool initWithLayout(const char* layoutName)
    {
        if (!CWindowBase::init())
        {
            return false;
        }
        mpLayer = setupWindowLayer<Layer>(layoutName);
        return mpLayer != nullptr;
    }

    Layer* mpLayer = nullptr; // a child

private:
    SelectCallback selectCallback_;
};

// The row of Cell under a touch when it may be picked (Cell::canPick); else null.
template <class Cell>
Cell* pickableCell(e2d::extension::TableViewCell* cell)
{
    auto* row = dynamic_cast<Cell*>(cell);
    return row != nullptr && row->canPick() ? row : nullptr;
}

// A pickable row shows its cover while pressed.
template <class Cell>
void showPressedCover(e2d::extension::TableViewCell* cell, bool pressed)
{
    Cell* row = pickableCell<Cell>(cell);
    if (row != nullptr && row->getNode()->getCover() != nullptr)
    {
        row->getNode()->getCover()->setVisible(pressed);
    }
}

// What the two ingredient windows' layers share: the shop's window layer with a table of Cell
// rows for the Data records in stuffs_, of the panel's width and T::kCellHeight high, in a view
// T::kTableHeight high at (0, 30) of the panel, filled from the top. A touched pickable row goes
// to the owning Window, a pressed one shows its cover, the close button closes the window and
// the end of the opening tells the window. The tutorial keeps the close button and points at
// the first row.
template <class T, class Window, class Cell, class Data>
class CStuffWindowLayerBase : public CShopWindowLayer<T>,
                              public e2d::extension::TableViewDataSource,
                              public e2d::extension::TableViewDelegate
{
public:
    static constexpr float kTableY = 30.0f;

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override
    {
        CShopWindowLayer<T>::onNodeLoaded(node, loader);
        e2d::Node* panel = this->mpWindowLayer;
        if (panel == nullptr)
        {
            return;
        }
        mpTableView = e2d::extension::TableView::create(this, e2d::Size(panel->getContentSize().width, T::kTableHeight));
        if (mpTableView != nullptr)
        {
            mpTableView->setDelegate(this);
            mpTableView->setPosition(e2d::Vec2(0.0f, kTableY));
            mpTableView->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
            panel->addChildAtZOrder(mpTableView, 1);
        }
    }

    void onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
    {
        if (!this->isInputEnabled())
        {
            return;
        }
        if (Window* window = getWindow())
        {
            window->close();
        }
    }

    e2d::Size tableCellSizeForIndex(e2d::extension::TableView*, std::int64_t) override
    {
        const float width = this->mpWindowLayer != nullptr ? this->mpWindowLayer->getContentSize().width : 0.0f;
        return e2d::Size(width, T::kCellHeight);
    }
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView*) override
    {
        return static_cast<std::int64_t>(stuffs_.size());
    }
    void tableCellTouched(e2d::extension::TableView*, e2d::extension::TableViewCell* cell) override
    {
        Cell* row = pickableCell<Cell>(cell);
        Window* window = getWindow();
        if (row != nullptr && window != nullptr)
        {
            window->onStuffSelected(row->getData());
        }
    }
    void tableCellHighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell) override
    {
        showPressedCover<Cell>(cell, true);
    }
    void tableCellUnhighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell) override
    {
        showPressedCover<Cell>(cell, false);
    }
    void scrollViewDidScroll(e2d::extension::ScrollView*) override {}
    void scrollViewDidZoom(e2d::extension::ScrollView*) override {}

    const std::vector<Data>& getStuffs() const { return stuffs_; }
    e2d::extension::TableView* getTableView() const { return mpTableView; }

protected:
    CStuffWindowLayerBase() = default;

    Window* getWindow() const { return dynamic_cast<Window*>(this->getOwner()); }

    void onShown() override
    {
        if (Window* window = getWindow())
        {
            window->onWindowShown();
        }
    }

    // The close button disabled in its normal look, the arrow offset from the first row.
    void pointAtFirstRow(const e2d::Vec2& offset)
    {
        keepLookWhenDisabled(this->mpCloseButton);
        if (this->mpCloseButton != nullptr)
        {
            this->mpCloseButton->setEnabled(false);
        }
        CBaseScene* scene = CBaseScene::getRunningBaseScene();
        e2d::extension::TableViewCell* first = mpTableView != nullptr ? mpTableView->cellAtIndex(0) : nullptr;
        if (scene != nullptr && first != nullptr)
        {
            scene->showTutorialArrow(first->convertToWorldSpace(e2d::Vec2::ZERO) + offset);
        }
    }

    void reloadTable()
    {
        if (mpTableView != nullptr)
        {
            mpTableView->reloadData();
        }
    }

    e2d::extension::TableView* mpTableView = nullptr; // a child of the panel
    std::vector<Data> stuffs_;
};

// What the two ingredient cells share: a RowNode from the layout of that name as their child, and a
// copy of the Data record they show.
template <class RowNode, class Data>
class CStuffCellBase : public e2d::extension::TableViewCell
{
public:
    RowNode* getNode() const { return mpNode; }
    const Data& getData() const { return data_; }

protected:
    CStuffCellBase() = default;

    bool initWithLayout(const char* layoutName)
    {
        if (!e2d::extension::TableViewCell::init())
        {
            return false;
        }
        mpNode = CLytNode<RowNode>::createFromLyt(layoutName);
        if (mpNode == nullptr)
        {
            return false;
        }
        mpNode->setOwner(this);
        addChild(mpNode);
        return true;
    }

    RowNode* mpNode = nullptr; // a child
    Data data_;
};
