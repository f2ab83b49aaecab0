#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseOrder.h"
#include "extension/TableViewCell.h"

namespace e2d {
class Label;
}

class CCharacter;
class COrderListCell;

// The ordering character of an order at the place and scale of the layout's marker node,
// autoreleased; null (logged) when that character cannot be made, so the row or window shows none.
CCharacter* createOrderCharacter(const COrderData& order, const e2d::Node* marker);

// One order of the list, from the layout "COrderListCell": the ordering character (child tag 1,
// standing at the placeholder), the order's title and its new mark.
class COrderListNode : public CLytNode<COrderListNode>
{
public:
    static constexpr int kCharacterTag = 1;

    static const CLytBindings<COrderListNode>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup(const COrderData& order);
    void setHighlighted(bool highlighted);
    // The picture only; the saved flag is the opener's.
    void hideNew();

    COrderListCell* getCell() const;
    e2d::Node* getBackground() const { return mpBackground; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }
    e2d::Node* getCover() const { return mpCover; }
    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    e2d::Node* getNew() const { return mpNew; }
    // The mark of a completed order.
    e2d::Node* getDone() const { return mpDone; }

private:
    e2d::Node* mpBackground = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Node* mpCover = nullptr;
    e2d::Label* mpTitleLabel = nullptr;
    e2d::Node* mpNew = nullptr;
    e2d::Node* mpDone = nullptr;
};

// A table cell holding one COrderListNode and a copy of its order.
class COrderListCell : public e2d::extension::TableViewCell
{
public:
    static COrderListCell* create();
    bool init() override;

    void setup(const COrderData& order);

    COrderListNode* getNode() const { return node_; }
    const COrderData& getOrder() const { return order_; }

protected:
    COrderListCell() = default;

private:
    COrderListNode* node_ = nullptr; // a child
    COrderData order_;
};
