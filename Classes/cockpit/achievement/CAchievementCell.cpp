/*
 * Fills one row of the achievement list from an achievement record and the save data. The table
 * cell loads its node from the layout in init() and passes each record on to it in setup(). The
 * node then picks one of three looks: cleared, not cleared with description and progress, or not
 * cleared with its text masked. Rows can be filled again with another record, so each look sets or
 * resets what the others change.
 */
#include "cockpit/achievement/CAchievementCell.h"

#include "common/CommonDefines.h"
#include "common/layer/CCustomLoaders.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <limits>
#include <new>

namespace {
// The one display kind whose description and progress are shown before the achievement is cleared.
constexpr std::uint32_t kDisplayWithProgress = 2;

// The count an achievement's progress shows and its target; false for the types that show none.
bool progressOf(const CAchievementData& a, std::uint32_t& count, std::uint64_t& target)
{
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    const CSavedataShop* shops = CSavedataUtility::getSavedataShop();
    // The target for most types; the types that count for a single shop replace it with value 2.
    target = a.value1;
    // Value 1 names the shop; one beyond 32 bits names none, so its count is 0.
    const ShopCategory shop =
        a.value1 <= std::numeric_limits<std::uint32_t>::max() ? static_cast<ShopCategory>(a.value1) : 0;
    // Types 12, 13 and 16 read value 1 as the shop and value 2 as the target: type 12 with values
    // 3 and 50 compares the quest count of shop 3 with 50. The other listed types compare an
    // overall count with value 1.
    switch (a.type)
    {
    case 2:
        count = foods->getTotalCookCount();
        return true;
    case 3:
        count = foods->getTotalEatCount();
        return true;
    case 7:
        count = foods->getObtainedCount();
        return true;
    case 9:
        count = CSavedataUtility::getSavedataNeoStuff()->getObtainedCount();
        return true;
    case 11:
        count = shops->getTotalQuestCount();
        return true;
    case 12:
        count = shops->getQuestCount(shop);
        target = a.value2;
        return true;
    case 13:
        count = shops->getBonusEventCount(shop);
        target = a.value2;
        return true;
    case 14:
        count = shops->getTotalVisitorCount();
        return true;
    case 15:
        count = shops->getTotalSales();
        return true;
    case 16:
        count = shops->getSalesTotal(shop);
        target = a.value2;
        return true;
    case 17:
        count = foods->getTotalSoldCount();
        return true;
    case 18:
        count = shops->getTotalMissionCount();
        return true;
    case 19:
        count = shops->getTotalFeverCount();
        return true;
    default:
        // The count is left unwritten here, so callers may use it only after a true result.
        return false;
    }
}
} // namespace

const CLytBindings<CAchievementNode>& CAchievementNode::lytBindings()
{
    static const CLytBindings<CAchievementNode> bindings{
        "Classes/cockpit/achievement/CAchievementCell",
        {LYT_MEMBER(CAchievementNode, mpBackground), LYT_MEMBER(CAchievementNode, mpIcon),
         LYT_MEMBER(CAchievementNode, mpNameLabel), LYT_MEMBER(CAchievementNode, mpTextLabel),
         LYT_MEMBER(CAchievementNode, mpProgressLabel), LYT_MEMBER(CAchievementNode, mpCover)},
        {},
        {}};
    return bindings;
}

void CAchievementNode::setup(const CAchievementData& achievement)
{
    // All five nodes are needed by one look or another; if one is missing the row stays as it was,
    // not half filled.
    if (mpIcon == nullptr || mpNameLabel == nullptr || mpTextLabel == nullptr || mpProgressLabel == nullptr ||
        mpCover == nullptr)
    {
        return;
    }
    // Emptied first, because only one of the looks writes it and a reused row would otherwise keep
    // the previous record's progress.
    mpProgressLabel->setString("");
    // The cell is a dark panel: its light texts read without the outline.
    setOnDarkGround(mpNameLabel, true);
    setOnDarkGround(mpTextLabel, true);
    if (CSavedataUtility::getSavedataAchievement()->isCleared(achievement.id))
    {
        // Room enough for any 32-bit rank: the longest name takes 31 characters and the
        // terminator.
        char frame[48];
        std::snprintf(frame, sizeof frame, "icon_achievement_%u.png", achievement.rank);
        mpIcon->setVisible(true);
        setSpriteFrameWithName(mpIcon, frame);
        mpNameLabel->setString(achievement.title);
        mpNameLabel->setColor(kCommonColorOrange);
        mpTextLabel->setString(achievement.description);
        mpCover->setVisible(false);
        return;
    }
    mpIcon->setVisible(false);
    mpNameLabel->setString("???");
    // Orange under the cover's shade falls below 3:1; the unknown name takes the description's
    // cream, as its "?????" does.
    mpNameLabel->setColor(mpTextLabel->getColor());
    mpCover->setVisible(true);
    // Every other display kind ends here, with the description masked and no progress.
    if (achievement.display != kDisplayWithProgress)
    {
        mpTextLabel->setString("?????");
        return;
    }
    mpTextLabel->setString(achievement.description);
    std::uint32_t count = 0;
    std::uint64_t target = 0;
    if (progressOf(achievement, count, target))
    {
        char text[48];
        // The cast makes the argument match %llu whatever type the platform uses for 64 bits. The
        // count is not capped at the target, so 60 against 50 would read "60/50".
        std::snprintf(text, sizeof text, "%u/%llu", count, static_cast<unsigned long long>(target));
        mpProgressLabel->setString(text);
    }
}

CAchievementCell* CAchievementCell::create()
{
    auto* made = new (std::nothrow) CAchievementCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CAchievementCell::init()
{
    // The base must be ready before a child is added.
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    mpNode = CLytNode<CAchievementNode>::createFromLyt("CAchievementCell");
    if (mpNode == nullptr)
    {
        // Makes create() delete the cell and return null, so a cell obtained from create() has its
        // node.
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CAchievementCell::setup(const CAchievementData& achievement)
{
    if (mpNode != nullptr)
    {
        mpNode->setup(achievement);
        mpNode->setOwner(this);
    }
    // A copy, so the cell does not depend on the caller's list, which the window layer empties and
    // refills on a change of tab.
    mData = achievement;
}
