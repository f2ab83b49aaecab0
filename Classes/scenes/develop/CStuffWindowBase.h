#pragma once

#include "common/sound/CArborSound.h"
#include "common/window/CWindowBase.h"
#include "data/CSavedataUtility.h"
#include "extension/TableViewCell.h"

#include <functional>
#include <utility>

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
