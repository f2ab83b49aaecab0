#pragma once

#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/ControlButton.h"
#include "extension/TableView.h"
#include "text/Label.h"

#include <cstdint>
#include <string>

// The standard window layer of the shop's windows: taps on the panel stay on it, the close
// button slides in once the panel has popped in and out as it pops out, and the panel opens once
// at a time. T binds `mpCloseButton` with the panel.
template <class T> class CShopWindowLayer : public CWindowLayer<T>
{
public:
    void onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*) override
    {
        claimTouchesOn(this, [this](e2d::Touch* touch) {
            return !closing_ && isTouchOnPanel(this->mpWindowLayer, touch);
        });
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
        closing_ = true;
        slideCloseButtonOut(mpCloseButton);
        CWindowLayer<T>::dismiss();
    }
    // From the dismissal on: the window is going and takes no more touches.
    bool isClosing() const { return closing_; }

    void showButton() { slideCloseButtonIn(mpCloseButton, closeButtonX_); }
    void hideButton() { slideCloseButtonOut(mpCloseButton); }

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
    bool closing_ = false;
};

// The layer of the list windows (talks, orders, ingredients): the standard window with a table of
// Cell rows of the panel's width, T::kCellHeight high (100 unless T says), in a view
// T::kTableHeight high (580 unless T says) at (0, 30) of the panel, filled from the top, above the
// panel's own children; a pressed row is marked by T::highlightRow (the row's node highlighted
// unless T says) and the close button closes the owning Window. T supplies the rows, and binds
// `mpStatusLabel` where an empty list says why.
template <class T, class Window, class Cell>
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
        tableView_ =
            e2d::extension::TableView::create(this, e2d::Size(panel->getContentSize().width, T::kTableHeight));
        if (tableView_ == nullptr)
        {
            return;
        }
        tableView_->setDelegate(this);
        tableView_->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        tableView_->setPosition(e2d::Vec2(0.0f, kTableY));
        tableView_->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        tableView_->setName(kListNodeName);
        panel->addChildAtZOrder(tableView_, 1);
    }

    e2d::Size tableCellSizeForIndex(e2d::extension::TableView*, std::int64_t) override
    {
        const float width = this->mpWindowLayer != nullptr ? this->mpWindowLayer->getContentSize().width : 0.0f;
        return e2d::Size(width, T::kCellHeight);
    }

    void tableCellHighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell) override
    {
        T::highlightRow(cell, true);
    }
    void tableCellUnhighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell) override
    {
        T::highlightRow(cell, false);
    }

    void onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
    {
        if (Window* window = getWindow())
        {
            window->close();
        }
    }

    Window* getWindow() const { return dynamic_cast<Window*>(this->getOwner()); }
    e2d::extension::TableView* getTableView() const { return tableView_; }
    e2d::Label* getStatusLabel() const { return mpStatusLabel; }

protected:
    CShopListWindowLayer() = default;

    // The status line in place of the list: shown with the text, hidden by an empty one.
    void showStatus(const std::string& text)
    {
        if (mpStatusLabel == nullptr)
        {
            return;
        }
        mpStatusLabel->setVisible(!text.empty());
        if (!text.empty())
        {
            mpStatusLabel->setString(text);
        }
    }

    e2d::Label* mpStatusLabel = nullptr;

    void reloadTable()
    {
        if (tableView_ != nullptr)
        {
            tableView_->reloadData();
        }
    }

public:
    static void highlightRow(e2d::extension::TableViewCell* cell, bool highlighted)
    {
        if (auto* row = dynamic_cast<Cell*>(cell))
        {
            row->getNode()->setHighlighted(highlighted);
        }
    }

private:
    e2d::extension::TableView* tableView_ = nullptr; // a child of the panel
};

// A window over a list layer of class Layer from the window's layout: shown, closed with the
// click only while shown, and by default closed by a touch outside the panel.
template <class Layer>
class CListWindowBase : public CWindowBase
{
public:
    void show() { mpLayer->show(); }

    void close()
    {
        if (!mpLayer->isInputEnabled())
        {
            return;
        }
        CArborSound::playSe(CArborSound::Se::Click);
        mpLayer->dismiss();
    }

    // A tap outside the panel closes the window and goes no further; once the window is closing
    // taps pass to what lies under it, so a quick second tap on a button there is not lost.
    void onTapOutside() override { close(); }
    bool letsTapsThrough() const override { return mpLayer->isClosing(); }
    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }

    Layer* getLayer() const { return mpLayer; }

protected:
    CListWindowBase() = default;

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
};
