/*
 * Fills the rows of the level table: a cell passes its level to its layout node, which writes the
 * texts and hands the ingredients to the icons. Cells are reused for other levels, so setup has to
 * undo colours, visibility and opacity left by the former one. The cover serves two looks, the
 * steady shade of a locked level and the brief highlight of an open one. The lock is not stored
 * but worked out from the player's rank at each question.
 */
#include "scenes/quest/select/CDungeonLevelCell.h"

#include "common/label/CTextLabel.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "library/StringUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

#include <cstdio>
#include <new>

namespace {
constexpr std::uint8_t kLockedCoverOpacity = 64;
constexpr std::uint8_t kHighlightOpacity = 32;
constexpr std::uint8_t kSilhouetteOpacity = 200;

// A rank equal to unlockRank already opens the level.
bool isLocked(const CDungeonData& level)
{
    return CSavedataUtility::getSavedataUser()->getRank() < level.unlockRank;
}
} // namespace

// ---- CStuffIcon ----

void CStuffIcon::bind(e2d::Node* iconRoot)
{
    root = iconRoot;
    child1 = iconRoot != nullptr ? iconRoot->getChildByTag(1) : nullptr;
    picture = iconRoot != nullptr ? dynamic_cast<e2d::Sprite*>(iconRoot->getChildByTag(2)) : nullptr;
    stockLabel = iconRoot != nullptr ? dynamic_cast<e2d::Label*>(iconRoot->getChildByTag(3)) : nullptr;
}

void CStuffIcon::setup(const CNeoStuffData& stuff)
{
    setSpriteFrameWithName(picture, stuff.getImageFileName());
    const CSavedataNeoStuff* stocks = CSavedataUtility::getSavedataNeoStuff();
    if (stocks->isObtained(stuff.id))
    {
        const std::uint32_t stock = stocks->getStock(stuff.id);
        if (stockLabel != nullptr)
        {
            stockLabel->setVisible(true);
            stockLabel->setString(std::to_string(stock));
            stockLabel->setBMFontFilePath(stock != 0 ? kNumberFont : kRedNumberFont, e2d::Vec2(0.0f, 0.0f));
        }
        if (picture != nullptr)
        {
            // A reused icon may still be black and translucent from an ingredient never obtained,
            // so both values are put back.
            picture->setColor(e2d::Color3B(255, 255, 255));
            picture->setOpacity(255);
        }
        return;
    }
    if (stockLabel != nullptr)
    {
        stockLabel->setVisible(false);
    }
    if (picture != nullptr)
    {
        picture->setColor(e2d::Color3B(0, 0, 0));
        picture->setOpacity(kSilhouetteOpacity);
    }
}

// ---- CDungeonLevelNode ----

const CLytBindings<CDungeonLevelNode>& CDungeonLevelNode::lytBindings()
{
    static const CLytBindings<CDungeonLevelNode> bindings{
        "Classes/scenes/quest/select/CDungeonLevelCell",
        {LYT_MEMBER(CDungeonLevelNode, mpBackground), LYT_MEMBER(CDungeonLevelNode, mpNameLabel),
         LYT_MEMBER(CDungeonLevelNode, mpCostLabel), LYT_MEMBER(CDungeonLevelNode, mpStaminaLabel),
         LYT_MEMBER(CDungeonLevelNode, mpLockedLabel), LYT_MEMBER(CDungeonLevelNode, mpItemNode),
         LYT_MEMBER(CDungeonLevelNode, mpCover)},
        {},
        {}};
    return bindings;
}

void CDungeonLevelNode::setup(const CDungeonData& level)
{
    // The parts are checked before the first change, so a layout lacking one leaves the node as it
    // was instead of half filled. mpBackground is not used here and so is not required.
    if (mpNameLabel == nullptr || mpCostLabel == nullptr || mpStaminaLabel == nullptr || mpLockedLabel == nullptr ||
        mpItemNode == nullptr || mpCover == nullptr)
    {
        return;
    }
    const bool locked = isLocked(level);
    if (locked)
    {
        mpCover->setVisible(true);
        mpCover->setOpacity(kLockedCoverOpacity);
        mpLockedLabel->setVisible(true);
        mpLockedLabel->setString("现在还不能去");
        mpNameLabel->setString("？？？");
        // Under the locked cover's shade the "???" take the name's darker brown, which still reads.
        mpCostLabel->setString("???");
        mpCostLabel->setColor(mpNameLabel->getColor());
        mpStaminaLabel->setString("???");
        mpStaminaLabel->setColor(mpNameLabel->getColor());
    }
    else
    {
        mpCover->setVisible(false);
        // The cover is hidden but already given the highlight's opacity, since setHighlighted only
        // switches visibility.
        mpCover->setOpacity(kHighlightOpacity);
        mpLockedLabel->setVisible(false);
        mpNameLabel->setString(level.name);
        mpCostLabel->setString("-" + formatWithCommas(level.getMoneyCost()) + "G");
        // A reused cell may still carry the brown that the locked look gave these two labels.
        restoreLayoutColour(mpCostLabel);
        restoreLayoutColour(mpStaminaLabel);
        char stamina[24];
        std::snprintf(stamina, sizeof stamina, "-%u", level.stamina);
        mpStaminaLabel->setString(stamina);
    }
    // The icons of a locked level are still filled below but stay hidden with their parent.
    mpItemNode->setVisible(!locked);
    std::vector<CNeoStuffData> stuffs = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(level.id);
    // Slots go by ascending no; equal numbers keep the database's order because the sort is
    // stable.
    std::stable_sort(stuffs.begin(), stuffs.end(),
                     [](const CNeoStuffData& a, const CNeoStuffData& b) { return a.no < b.no; });
    setupStuffs(level.id, stuffs);
}

void CDungeonLevelNode::setupStuffs(std::uint32_t levelId, const std::vector<CNeoStuffData>& stuffs)
{
    if (mpItemNode == nullptr)
    {
        return;
    }
    for (std::size_t i = 0; i < stuffs.size(); ++i)
    {
        if (i >= kStuffSlots)
        {
            // The cell has five icon slots; the table gives every level five ingredients.
            e2d::log("CDungeonLevelNode: level %u has more than %zu ingredients; ingredient %u is not shown", levelId,
                     kStuffSlots, stuffs[i].id);
            // Going on instead of stopping logs each surplus ingredient by its ID.
            continue;
        }
        // Slot tags start at 1, so ingredient 0 binds to the child tagged 1 and ingredient 4 to
        // the one tagged 5.
        icons_[i].bind(mpItemNode->getChildByTag(static_cast<int>(i) + 1));
        icons_[i].setup(stuffs[i]);
    }
}

// ---- CDungeonLevelCell ----

CDungeonLevelCell* CDungeonLevelCell::create()
{
    auto* made = new (std::nothrow) CDungeonLevelCell();
    // A cell whose init fails is deleted below; a good one goes to the autorelease pool, so
    // whoever keeps it must retain it or add it to a parent.
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CDungeonLevelCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    mpNode = CDungeonLevelNode::createFromLyt("CDungeonLevelCell");
    if (mpNode == nullptr)
    {
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CDungeonLevelCell::setup(const CDungeonData& level)
{
    if (mpNode != nullptr)
    {
        mpNode->setup(level);
    }
    // isSelectable and getData answer from this copy, so they mean nothing before the first setup.
    data_ = level;
}

bool CDungeonLevelCell::isSelectable() const
{
    return !isLocked(data_);
}

// Switches only the cover's visibility. On a locked cell, false would take away the shade, so
// callers must ask isSelectable first.
void CDungeonLevelCell::setHighlighted(bool highlighted)
{
    if (mpNode != nullptr && mpNode->getCover() != nullptr)
    {
        mpNode->getCover()->setVisible(highlighted);
    }
}
