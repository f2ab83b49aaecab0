#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabasePunyon.h"
#include "extension/TableViewCell.h"

namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// One punyon of the list, from the layout "CPunyonListCell": its picture, name and text.
class CPunyonListNode : public CLytNode<CPunyonListNode>
{
public:
    static const CLytBindings<CPunyonListNode>& lytBindings();

    void setup(const CPunyonData& punyon);

    e2d::Node* getBackground() const { return mpBackground; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Node* getCover() const { return mpCover; }
    e2d::Sprite* getIcon() const { return mpIcon; }

private:
    e2d::Node* mpBackground = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Node* mpCover = nullptr;
    e2d::Sprite* mpIcon = nullptr;
};

// A table cell holding one CPunyonListNode and a copy of the punyon it shows.
class CPunyonListCell : public e2d::extension::TableViewCell
{
public:
    static CPunyonListCell* create();
    bool init() override;

    void setPunyon(const CPunyonData& punyon);

    CPunyonListNode* getNode() const { return mpNode; }
    const CPunyonData& getPunyon() const { return punyon_; }

protected:
    CPunyonListCell() = default;

private:
    CPunyonListNode* mpNode = nullptr; // a child
    CPunyonData punyon_;
};
