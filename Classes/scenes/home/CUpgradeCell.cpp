/*
 * Shows one upgrade as a table row and carries out its purchase. CUpgradeNode holds the layout's
 * widgets and draws the row; CUpgradeCell owns that node, keeps a copy of the row's data and does
 * the buying. A button press goes from the node through its owner to the cell's levelUp, which
 * takes the money, raises the level and then runs onLevelUp so that the list can redraw. setup
 * must run before levelUp, since the purchase goes by the stored row id.
 */
#include "scenes/home/CUpgradeCell.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/achievement/AchievementChecker.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "library/StringUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

namespace {
constexpr std::uint32_t kUpgradeCellAchievementUpgradeLevel = 4;
constexpr std::uint32_t kUpgradeCellAchievementUpgradeTotal = 5;
} // namespace

const CLytBindings<CUpgradeNode>& CUpgradeNode::lytBindings()
{
    static const CLytBindings<CUpgradeNode> bindings{
        "Classes/scenes/home/CUpgradeCell",
        {LYT_MEMBER(CUpgradeNode, mpBackground), LYT_MEMBER(CUpgradeNode, mpCover),
         LYT_MEMBER(CUpgradeNode, mpNameLabel), LYT_MEMBER(CUpgradeNode, mpTextLabel),
         LYT_MEMBER(CUpgradeNode, mpUpgradeLabel), LYT_MEMBER(CUpgradeNode, mpCostLabel),
         LYT_MEMBER(CUpgradeNode, mpIcon), LYT_MEMBER(CUpgradeNode, mpLevelUpButton)},
        {LYT_CONTROL_HANDLER(CUpgradeNode, onLevelUpButtonPushed)},
        {}};
    return bindings;
}

// The check covers every bound member, since setup and setCostFont use the pointers without
// testing them.
void CUpgradeNode::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    const struct
    {
        const char* name;
        e2d::Node* node;
    } required[] = {{"mpBackground", mpBackground},
                    {"mpCover", mpCover},
                    {"mpNameLabel", mpNameLabel},
                    {"mpTextLabel", mpTextLabel},
                    {"mpUpgradeLabel", mpUpgradeLabel},
                    {"mpCostLabel", mpCostLabel},
                    {"mpIcon", mpIcon},
                    {"mpLevelUpButton", mpLevelUpButton}};
    for (const auto& entry : required)
    {
        if (entry.node == nullptr)
        {
            lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, entry.name);
        }
    }
}

void CUpgradeNode::setCostFont(const char* font)
{
    costFont_ = font;
    (void)mpCostLabel->setBMFontFilePath(font);
}

// Called again whenever a cell is reused for another row, so each path sets the name, captions,
// price, button state and font afresh.
void CUpgradeNode::setup(const CUpgradeData& data)
{
    char frame[40];
    // Ids count from 1 and icons from 0: id 1 shows icon_balloon_0.png.
    std::snprintf(frame, sizeof frame, "icon_balloon_%u.png", data.id - 1);
    setSpriteFrameWithName(mpIcon, frame);
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const std::uint32_t level = rules->getUpgrade()->getLevel(data.id);
    // Level 0 means not yet owned: the plain name and the purchase caption. From level 1 the name
    // carries "Lv.", and the caption changes once maxLevel is reached.
    if (level > 0)
    {
        char name[160];
        std::snprintf(name, sizeof name, "%s Lv.%u", data.name.c_str(), level);
        mpNameLabel->setString(name);
        mpUpgradeLabel->setString(level < data.maxLevel ? "等级提升" : "等级MAX");
    }
    else
    {
        mpNameLabel->setString(data.name);
        mpUpgradeLabel->setString("购入");
    }
    mpTextLabel->setString(data.text);
    const std::uint32_t cost = rules->getUpgradeCost(data.id);
    // A cost of 0 means there is nothing to buy, so the price is blank and the button ends up
    // disabled.
    if (cost > 0)
    {
        mpCostLabel->setString(formatWithCommas(cost) + "G");
        // Having exactly the price is enough: with a cost of 500, 500 enables the button, while
        // 499 falls through to the disabled state and the red font.
        if (rules->getUser()->getMoney() >= cost)
        {
            mpLevelUpButton->setEnabled(true);
            matchLabelsToButton(mpLevelUpButton, {mpUpgradeLabel});
            setCostFont(kNumberFont);
            return;
        }
    }
    else
    {
        mpCostLabel->setString("");
    }
    mpLevelUpButton->setEnabled(false);
    matchLabelsToButton(mpLevelUpButton, {mpUpgradeLabel});
    setCostFont(kRedNumberFont);
}

void CUpgradeNode::onLevelUpButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    // The owner is set in the cell's init. The cast yields null for no owner or one of another
    // type, and the press is then ignored.
    if (auto* cell = dynamic_cast<CUpgradeCell*>(getOwner()))
    {
        cell->levelUp();
    }
}

CUpgradeCell* CUpgradeCell::create()
{
    auto* made = new (std::nothrow) CUpgradeCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CUpgradeCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    mpNode = CUpgradeNode::createFromLyt("CUpgradeCell");
    if (mpNode == nullptr)
    {
        return false;
    }
    // Without this the node's button press would not find its way back to the cell.
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CUpgradeCell::setup(const CUpgradeData& data)
{
    data_ = data;
    mpNode->setup(data);
}

// Price and money are read again here, because the button only reflects the state at the last
// setup. The price is fetched before the level is raised, as the next level may cost a different
// amount.
void CUpgradeCell::levelUp()
{
    CArborSound::playSe(CArborSound::Se::Click);
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const std::uint32_t cost = rules->getUpgradeCost(data_.id);
    CSavedataUser* user = rules->getUser();
    if (cost == 0 || user->getMoney() < cost)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Register);
    // The test above guarantees money >= cost, so the subtraction cannot go below zero.
    user->subMoney(cost);
    rules->getUpgrade()->addLevel(data_.id, 1);
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        if (scene->getCockpit() != nullptr)
        {
            scene->getCockpit()->refreshMoney();
        }
    }
    // The table reloads: this cell may be set up anew for another row.
    if (onLevelUp)
    {
        // The callback may set this cell up again and replace onLevelUp while it is running;
        // calling a copy keeps the running function alive. Code after the call must not rely on
        // data_ still being the purchased row.
        auto levelledUp = onLevelUp;
        levelledUp();
    }
    checkAchievements(kUpgradeCellAchievementUpgradeLevel);
    checkAchievements(kUpgradeCellAchievementUpgradeTotal);
}
