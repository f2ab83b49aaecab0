/*
 * Builds one row of the talk list from its layout and fills it for a talk. The table recycles the
 * cell, and the cell holds a node with the bound pictures and the title. A cell's setup passes the
 * talk to the node and then keeps its own copy, which the window's layer reads back when the row
 * is touched.
 */
#include "scenes/shop/CTalkListCell.h"

#include "common/NewMark.h"
#include "library/ScreenUtility.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

const CLytBindings<CTalkListNode>& CTalkListNode::lytBindings()
{
    static const CLytBindings<CTalkListNode> bindings{
        "Classes/scenes/shop/CTalkListCell",
        {LYT_MEMBER(CTalkListNode, mpBackground), LYT_MEMBER(CTalkListNode, mpCover),
         LYT_MEMBER(CTalkListNode, mpTitleLabel), LYT_MEMBER(CTalkListNode, mpNew), LYT_MEMBER(CTalkListNode, mpIcon)},
        {},
        {}};
    return bindings;
}

CTalkListCell* CTalkListNode::getCell() const
{
    return dynamic_cast<CTalkListCell*>(getOwner());
}

void CTalkListNode::setup(const CTalkData& talk, CTalkListWindow::Kind kind)
{
    // A recycled row may still be running the pulse of its previous talk, so that is stopped
    // before a new one can start.
    if (mpNew != nullptr)
    {
        mpNew->stopAllActions();
    }
    if (mpIcon != nullptr)
    {
        char frame[40];
        // Category 3 gives "icon_category_3_2.png"; even a ten-digit number needs only 31 bytes
        // with the terminator, so the name fits.
        std::snprintf(frame, sizeof frame, "icon_category_%u_2.png", talk.shopCategory);
        setSpriteFrameWithName(mpIcon, frame);
    }
    if (mpTitleLabel != nullptr)
    {
        mpTitleLabel->setString(talk.title);
    }
    if (mpNew == nullptr)
    {
        return;
    }
    if (kind == CTalkListWindow::Kind::Shop)
    {
        mpNew->setVisible(true);
        playNewMarkPulse(mpNew);
    }
    else if (kind == CTalkListWindow::Kind::ChefNote)
    {
        mpNew->setVisible(false);
    }
}

void CTalkListNode::setHighlighted(bool highlighted)
{
    if (mpCover != nullptr)
    {
        mpCover->setVisible(highlighted);
    }
}

CTalkListCell* CTalkListCell::create()
{
    auto* made = new (std::nothrow) CTalkListCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CTalkListCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    node_ = CTalkListNode::createFromLyt("CTalkListCell");
    // Without its node the cell fails to initialise and create() returns null, which is why setup
    // uses node_ unchecked.
    if (node_ == nullptr)
    {
        return false;
    }
    node_->setOwner(this);
    addChild(node_);
    return true;
}

void CTalkListCell::setup(const CTalkData& talk, CTalkListWindow::Kind kind)
{
    node_->setup(talk, kind);
    node_->setOwner(this);
    talk_ = talk;
    kind_ = kind;
}
