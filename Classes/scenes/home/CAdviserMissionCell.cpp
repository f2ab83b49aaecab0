/*
 * Shows one mission as a table row and passes a push on its bonus button to the adviser window.
 * The node reads the mission's state from the saved data each time setup() runs, so calling
 * setup() again is how a row is refreshed. A push travels from the node to its owner cell, which
 * calls the window and then sets the node up again. The cell needs both setup() and setWindow()
 * before a bonus can be collected.
 */
#include "scenes/home/CAdviserMissionCell.h"

#include "data/CSavedataMission.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/home/CAdviserWindow.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

const CLytBindings<CAdviserMissionCellNode>& CAdviserMissionCellNode::lytBindings()
{
    static const CLytBindings<CAdviserMissionCellNode> bindings{
        "Classes/scenes/home/CAdviserMissionCell",
        {LYT_MEMBER(CAdviserMissionCellNode, mpBackground), LYT_MEMBER(CAdviserMissionCellNode, mpIcon),
         LYT_MEMBER(CAdviserMissionCellNode, mpBonusNode), LYT_MEMBER(CAdviserMissionCellNode, mpTextLabel),
         LYT_MEMBER(CAdviserMissionCellNode, mpProgressLabel)},
        {LYT_CONTROL_HANDLER(CAdviserMissionCellNode, onBonusButtonPushed)},
        {}};
    return bindings;
}

void CAdviserMissionCellNode::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Pairs each pointer with its name, so that a mismatch report tells which layout member did
    // not arrive.
    const struct
    {
        const char* name;
        e2d::Node* node;
    } required[] = {{"mpBackground", mpBackground},
                    {"mpIcon", mpIcon},
                    {"mpBonusNode", mpBonusNode},
                    {"mpTextLabel", mpTextLabel},
                    {"mpProgressLabel", mpProgressLabel}};
    for (const auto& entry : required)
    {
        if (entry.node == nullptr)
        {
            lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, entry.name);
        }
    }
}

void CAdviserMissionCellNode::setup(const CMissionData& mission)
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    mpTextLabel->setString(mission.text);
    // A ten-digit ID needs 31 bytes with the final zero, so 40 are enough. Character 3 gives
    // "icon_category_3_2.png".
    char frame[40];
    std::snprintf(frame, sizeof frame, "icon_category_%u_2.png", mission.characterId);
    setSpriteFrameWithName(mpIcon, frame);
    // Tested before the achieved state, so a mission whose bonus was collected shows as cleared
    // even if its goal still counts as met.
    if (rules->getMission()->isCleared(mission.id))
    {
        mpBonusNode->setVisible(false);
        mpProgressLabel->setString("达成！");
        return;
    }
    if (rules->isMissionAchieved(mission.id))
    {
        mpBonusNode->setVisible(true);
        mpProgressLabel->setString("");
        return;
    }
    mpBonusNode->setVisible(false);
    std::uint32_t count = 0;
    // The mission's type decides what is counted, and characterId is the key for each count. With
    // 3 done and a value of 5 the label reads "3/5".
    switch (mission.type)
    {
    case CMissionData::kTypeDevelop:
        count = rules->getDevelopedFoodCount(mission.characterId);
        break;
    case CMissionData::kTypeSaleWindow:
        count = rules->getShop()->getUnit(mission.characterId).getOpenSlotCount();
        break;
    case CMissionData::kTypeEat:
        count = rules->getChefEatCount(mission.characterId);
        break;
    case CMissionData::kTypeStocking:
        count = rules->getShop()->getQuestCount(mission.characterId);
        break;
    default:
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%u/%u", count, mission.value);
    mpProgressLabel->setString(text);
}

void CAdviserMissionCellNode::onBonusButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (auto* cell = dynamic_cast<CAdviserMissionCell*>(getOwner()))
    {
        cell->collectBonus();
    }
}

CAdviserMissionCell* CAdviserMissionCell::create()
{
    auto* made = new (std::nothrow) CAdviserMissionCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CAdviserMissionCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    mpNode = CAdviserMissionCellNode::createFromLyt("CAdviserMissionCell");
    if (mpNode == nullptr)
    {
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CAdviserMissionCell::setup(const CMissionData& mission)
{
    // The cell's own copy lets collectBonus() work without asking the window's list for the row.
    mission_ = mission;
    mpNode->setup(mission);
}

void CAdviserMissionCell::collectBonus()
{
    // Without a window nobody can grant the bonus, so the row stays as it is.
    if (window_ == nullptr)
    {
        return;
    }
    e2d::Node* bonus = mpNode->getBonusNode();
    // The anchor point is in the bonus node's own space; the window expects a world position for
    // the flying egg.
    const e2d::Vec2 from = bonus->convertToWorldSpace(bonus->getAnchorPointInPoints());
    window_->collectMissionBonus(mission_, from);
    // Must follow the window's call, which marks the mission as cleared in the saved data. If the
    // window refused because it is not shown, the row is drawn again in its unchanged state.
    mpNode->setup(mission_);
}
