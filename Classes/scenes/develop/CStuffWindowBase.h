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

// What the two ingredient windows share: the list window over a layer of class Layer, a
// selection callback taking a Data row, closing by a touch outside only once the opening tutorial
// is over, and the pick (the click, the callback, then the window scales away).
template <class Layer, class Data>
class CStuffWindowBase : public CListWindowBase<Layer>
{
public:
    using SelectCallback = std::function<void(const Data&)>;

    void setSelectCallback(SelectCallback callback) { selectCallback_ = std::move(callback); }

    void onStuffSelected(const Data& stuff)
    {
        CArborSound::playSe(CArborSound::Se::Click);
        // The callback may rebuild the scene around the window; it stays alive until this returns.
        this->retain();
        if (selectCallback_)
        {
            const SelectCallback callback = selectCallback_;
            callback(stuff);
        }
        this->mpLayer->dismiss();
        this->release();
    }

protected:
    CStuffWindowBase() = default;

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

// What the two ingredient windows' layers share: the list window layer with the Data records
// in stuffs_; a touched pickable row goes to the owning Window, a pressed one shows its cover and
// the end of the opening tells the window. The tutorial keeps the close button and points at the
// first row.
template <class T, class Window, class Cell, class Data>
class CStuffWindowLayerBase : public CShopListWindowLayer<T, Window, Cell>
{
public:
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView*) override
    {
        return static_cast<std::int64_t>(stuffs_.size());
    }
    void tableCellTouched(e2d::extension::TableView*, e2d::extension::TableViewCell* cell) override
    {
        Cell* row = pickableCell<Cell>(cell);
        Window* window = this->getWindow();
        if (row != nullptr && window != nullptr)
        {
            window->onStuffSelected(row->getData());
        }
    }
    static void highlightRow(e2d::extension::TableViewCell* cell, bool pressed) { showPressedCover<Cell>(cell, pressed); }

    const std::vector<Data>& getStuffs() const { return stuffs_; }

protected:
    CStuffWindowLayerBase() = default;

    void onShown() override
    {
        if (Window* window = this->getWindow())
        {
            window->onWindowShown();
        }
    }

    // The close button disabled in its normal look, the arrow on the first row.
    void pointAtFirstRow()
    {
        keepLookWhenDisabled(this->mpCloseButton);
        if (this->mpCloseButton != nullptr)
        {
            this->mpCloseButton->setEnabled(false);
        }
        CBaseScene* scene = CBaseScene::getRunningBaseScene();
        e2d::extension::TableView* table = this->getTableView();
        e2d::extension::TableViewCell* first = table != nullptr ? table->cellAtIndex(0) : nullptr;
        if (scene != nullptr && first != nullptr)
        {
            scene->showTutorialArrow(first);
        }
    }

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
