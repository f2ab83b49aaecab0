/*
 * Shows one logged message, speaker and text, as a table cell. The cell owns no labels itself:
 * init builds a node from the layout and adds it as a child, and setup passes each message on to
 * that node. Setup can be called again, as it only replaces the two strings.
 */
#include "scenes/event/CMessageLogCell.h"

#include "common/CommonDefines.h"
#include "text/Label.h"

#include <new>

const CLytBindings<CMessageLogNode>& CMessageLogNode::lytBindings()
{
    static const CLytBindings<CMessageLogNode> bindings{
        "Classes/scenes/event/CMessageLogCell",
        {LYT_MEMBER(CMessageLogNode, mpNameLabel), LYT_MEMBER(CMessageLogNode, mpTextLabel)},
        {},
        {}};
    return bindings;
}

void CMessageLogNode::setup(const CMessageLogWindow::LogUnit& unit)
{
    if (mpNameLabel != nullptr)
    {
        // The full-width colon is added for display only; the log unit keeps the bare name.
        mpNameLabel->setString(unit.name + "：");
    }
    if (mpTextLabel != nullptr)
    {
        mpTextLabel->setString(unit.text);
    }
}

CMessageLogCell* CMessageLogCell::create()
{
    auto* cell = new (std::nothrow) CMessageLogCell();
    if (cell != nullptr && cell->init())
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

bool CMessageLogCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    mpNode = CLytNode<CMessageLogNode>::createFromLyt("CMessageLogCell");
    if (mpNode == nullptr)
    {
        // Failing here makes create return null, so setup can use mpNode without a test.
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CMessageLogCell::setup(const CMessageLogWindow::LogUnit& unit)
{
    mpNode->setup(unit);
}
