#pragma once

#include "cockpit/CCockpitWindowParts.h"
#include "common/window/CWindowLayer.h"
#include "extension/ControlButton.h"
#include "extension/TableView.h"

#include <cstdint>

// The standard window layer of the shop's windows: taps on the panel stay on it, the close
// button slides in once the panel has popped in and out as it pops out, and the panel opens once
// at a time. T binds `mpCloseButton` with the panel.
template <class T> class CShopWindowLayer : public CWindowLayer<T>
{
public:
    void onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*) override
    {
        claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(this->mpWindowLayer, touch); });
        if (mpCloseButton != nullptr)
        {
            closeButtonX_ = mpCloseButton->getPositionX();
            mpCloseButton->setVisible(false);
        }
    }

    // Nothing while open or opening.
    void show()
    {
        if (opening_ || this->isInputEnabled())
        {
            return;
        }
        opening_ = true;
        CWindowLayer<T>::show();
    }

    // Nothing unless open.
    void dismiss()
    {
        if (!this->isInputEnabled())
        {
            return;
        }
        slideCloseButtonOut(mpCloseButton);
        CWindowLayer<T>::dismiss();
    }

    void showButton() { slideCloseButtonIn(mpCloseButton, closeButtonX_); }

    e2d::Node* getWindowLayer() const { return this->mpWindowLayer; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    CShopWindowLayer() = default;

    void onOpened() override
    {
        opening_ = false;
        onShown();
    }
    // The end of the opening; the close button by default.
    virtual void onShown() { showButton(); }

    e2d::extension::ControlButton* mpCloseButton = nullptr;

private:
    float closeButtonX_ = 0.0f;
    bool opening_ = false;
};

// The layer of the shop's list windows (talks, orders): the standard window with a table of rows
// of the panel's width, 100 high, in a view 580 high at (0, 30) of the panel, filled from the top,
// above the panel's own children. T supplies the rows.
template <class T>
class CShopListWindowLayer : public CShopWindowLayer<T>,
                             public e2d::extension::TableViewDataSource,
                             public e2d::extension::TableViewDelegate
{
public:
    static constexpr float kCellHeight = 100.0f;
    static constexpr float kTableHeight = 580.0f;
    static constexpr float kTableY = 30.0f;

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override
    {
        CShopWindowLayer<T>::onNodeLoaded(node, loader);
        e2d::Node* panel = this->mpWindowLayer;
        if (panel == nullptr)
        {
            return;
        }
        tableView_ = e2d::extension::TableView::create(this, e2d::Size(panel->getContentSize().width, kTableHeight));
        if (tableView_ == nullptr)
        {
            return;
        }
        tableView_->setDelegate(this);
        tableView_->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        tableView_->setPosition(e2d::Vec2(0.0f, kTableY));
        tableView_->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        panel->addChildAtZOrder(tableView_, 1);
    }

    e2d::Size tableCellSizeForIndex(e2d::extension::TableView*, std::int64_t) override
    {
        const float width = this->mpWindowLayer != nullptr ? this->mpWindowLayer->getContentSize().width : 0.0f;
        return e2d::Size(width, kCellHeight);
    }

    e2d::extension::TableView* getTableView() const { return tableView_; }

protected:
    CShopListWindowLayer() = default;

    void reloadTable()
    {
        if (tableView_ != nullptr)
        {
            tableView_->reloadData();
        }
    }

private:
    e2d::extension::TableView* tableView_ = nullptr; // a child of the panel
};
