#pragma once

#include "common/layer/CLytLayer.h"
#include "extension/TableViewCell.h"
#include "scenes/event/CMessageLogWindow.h"

namespace e2d {
class Label;
} // namespace e2d

// One message of the log, from the layout "CMessageLogCell": the speaker and the text.
class CMessageLogNode : public CLytNode<CMessageLogNode>
{
public:
    static const CLytBindings<CMessageLogNode>& lytBindings();

    void setup(const CMessageLogWindow::LogUnit& unit);

    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }

private:
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
};

// A table cell holding one CMessageLogNode.
class CMessageLogCell : public e2d::extension::TableViewCell
{
public:
    // Autoreleased; null on failure (the layout cannot be loaded).
    static CMessageLogCell* create();
    bool init() override;

    void setup(const CMessageLogWindow::LogUnit& unit);

    CMessageLogNode* getNode() const { return mpNode; }

protected:
    CMessageLogCell() = default;

private:
    CMessageLogNode* mpNode = nullptr; // a child
};
