#pragma once

#include "cockpit/CCockpitWindowParts.h"
#include "common/window/CWindowLayer.h"
#include "extension/ControlButton.h"
#include "extension/TableView.h"

// The table of the shop's list windows (talks, orders): rows of the panel's width in a view 580
// high at (0, 30) of the panel, filled from the top, above the panel's own children.
inline e2d::extension::TableView* addShopListTable(e2d::Node* panel, e2d::extension::TableViewDataSource* source,
                                                   e2d::extension::TableViewDelegate* delegate)
{
    if (panel == nullptr)
    {
        return nullptr;
    }
    e2d::extension::TableView* table =
        e2d::extension::TableView::create(source, e2d::Size(panel->getContentSize().width, 580.0f));
    if (table == nullptr)
    {
        return nullptr;
    }
    table->setDelegate(delegate);
    table->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
    table->setPosition(e2d::Vec2(0.0f, 30.0f));
    table->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
    panel->addChildAtZOrder(table, 1);
    return table;
}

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
