/*
 * Builds one row of the order list and the character picture that goes with an order. The cell
 * creates its node once, and each setup refills that node from the order and the saved flags, then
 * keeps a copy of the order for the touch handler. The character is the one child made anew on
 * each setup, found again by its tag.
 */
#include "scenes/shop/order/COrderListCell.h"

#include "core/Log.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataUtility.h"
#include "library/CCharacter.h"
#include "text/Label.h"

#include <new>

// The character comes back without a parent, so the caller has to add it to a node to keep it; a
// null marker leaves its position and scale as created.
CCharacter* createOrderCharacter(const COrderData& order, const e2d::Node* marker)
{
    CCharacter* character = CCharacter::createWithID(order.characterId);
    if (character == nullptr)
    {
        e2d::log("COrder: order %u: character %u cannot be made; shown without one", order.id, order.characterId);
        return nullptr;
    }
    if (marker != nullptr)
    {
        character->setPosition(marker->getPosition());
        // The marker gives the size too: a whole character is taller than a row or a title band.
        character->setScaleX(marker->getScaleX());
        character->setScaleY(marker->getScaleY());
    }
    return character;
}

const CLytBindings<COrderListNode>& COrderListNode::lytBindings()
{
    static const CLytBindings<COrderListNode> bindings{
        "Classes/scenes/shop/order/COrderListCell",
        {LYT_MEMBER(COrderListNode, mpBackground), LYT_MEMBER(COrderListNode, mpCharacterNode),
         LYT_MEMBER(COrderListNode, mpCover), LYT_MEMBER(COrderListNode, mpTitleLabel),
         LYT_MEMBER(COrderListNode, mpNew), LYT_MEMBER(COrderListNode, mpDone)},
        {},
        {}};
    return bindings;
}

void COrderListNode::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpCharacterNode != nullptr)
    {
        // The marker only supplies a place and a scale. Hiding it does not change either, so setup
        // can still read them.
        mpCharacterNode->setVisible(false);
    }
}

COrderListCell* COrderListNode::getCell() const
{
    return dynamic_cast<COrderListCell*>(getOwner());
}

void COrderListNode::setup(const COrderData& order)
{
    // A recycled cell still holds the previous order's character.
    removeChildByTag(kCharacterTag, true);
    // When no character can be made the row stays without one, as the old one is already gone.
    if (CCharacter* character = createOrderCharacter(order, mpCharacterNode))
    {
        // The tag is how the next setup finds this character to remove it; without it, characters
        // would pile up in a recycled row.
        character->setTag(kCharacterTag);
        addChild(character);
    }
    if (mpTitleLabel != nullptr)
    {
        mpTitleLabel->setString(order.title);
    }
    const CSavedataOrder* save = CSavedataUtility::getSavedataOrder();
    if (mpNew != nullptr)
    {
        // Set both ways, not just shown, because a recycled row keeps the visibility its previous
        // order gave it. The same goes for the done mark.
        mpNew->setVisible(save->isNew(order.id));
    }
    if (mpDone != nullptr)
    {
        mpDone->setVisible(save->isCompleted(order.id));
    }
}

void COrderListNode::setHighlighted(bool highlighted)
{
    if (mpCover != nullptr)
    {
        mpCover->setVisible(highlighted);
    }
}

void COrderListNode::hideNew()
{
    if (mpNew != nullptr)
    {
        // The save is not touched, so a later setup shows the mark again if the order is still new
        // there.
        mpNew->setVisible(false);
    }
}

COrderListCell* COrderListCell::create()
{
    auto* made = new (std::nothrow) COrderListCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool COrderListCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    node_ = COrderListNode::createFromLyt("COrderListCell");
    // A cell without a node is never handed out by create(), so setup and the touch handler can
    // rely on it.
    if (node_ == nullptr)
    {
        return false;
    }
    node_->setOwner(this);
    addChild(node_);
    return true;
}

void COrderListCell::setup(const COrderData& order)
{
    node_->setup(order);
    node_->setOwner(this);
    order_ = order;
}
