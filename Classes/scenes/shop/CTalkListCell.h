#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseTalk.h"
#include "extension/TableViewCell.h"
#include "scenes/shop/CTalkListWindow.h"

namespace e2d {
class Label;
class Sprite;
} // namespace e2d

class CTalkListCell;

// One talk of the list, from the layout "CTalkListCell": the shop's icon, the talk's title and,
// for talks still to hold, a pulsing new mark.
class CTalkListNode : public CLytNode<CTalkListNode>
{
public:
    static const CLytBindings<CTalkListNode>& lytBindings();

    void setup(const CTalkData& talk, CTalkListWindow::Kind kind);
    void setHighlighted(bool highlighted);

    CTalkListCell* getCell() const;
    e2d::Node* getBackground() const { return mpBackground; }
    e2d::Node* getCover() const { return mpCover; }
    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    e2d::Node* getNew() const { return mpNew; }
    e2d::Sprite* getIcon() const { return mpIcon; }

private:
    e2d::Node* mpBackground = nullptr;
    e2d::Node* mpCover = nullptr;
    e2d::Label* mpTitleLabel = nullptr;
    e2d::Node* mpNew = nullptr;
    e2d::Sprite* mpIcon = nullptr;
};

// A table cell holding one CTalkListNode, a copy of its talk and the list's kind.
class CTalkListCell : public e2d::extension::TableViewCell
{
public:
    static CTalkListCell* create();
    bool init() override;

    void setup(const CTalkData& talk, CTalkListWindow::Kind kind);

    CTalkListNode* getNode() const { return node_; }
    const CTalkData& getTalk() const { return talk_; }
    CTalkListWindow::Kind getKind() const { return kind_; }

protected:
    CTalkListCell() = default;

private:
    CTalkListNode* node_ = nullptr; // a child
    CTalkData talk_;
    CTalkListWindow::Kind kind_ = CTalkListWindow::Kind::Shop;
};
