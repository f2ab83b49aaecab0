/*
 * Tests buying balloon upgrades at two levels. A single cell is set up directly from chosen money
 * and level values to check its button, font and texts. Then a purchase is made through the full
 * window over a running home scene, where one levelUp call must change the saved level, the money,
 * the window's money label and the balloon on the square together. In both tests the save data is
 * written before the cell or scene that reads it is created.
 */
#include "scenes/home/CUpgradeWindow.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "data/CSavedataUpgrade.h"
#include "extension/ControlButton.h"
#include "library/StringUtility.h"
#include "scenes/home/CUpgradeCell.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

class CUpgradeWindowTest : public HomeTest
{
protected:
    static CUpgradeData row(std::uint32_t kind) { return CDatabase::getUpgradeDatabase()->getDataWithID(kind); }
};

TEST_F(CUpgradeWindowTest, ThePriceIsPayableFromExactlyItsAmount)
{
    ASSERT_NE(runCockpitScene(), nullptr);
    const CUpgradeData kind = row(1);
    const std::uint32_t cost = rules()->getUpgradeCost(kind.id);
    // A cost of zero would make cost - 1 below wrap round to a huge unsigned amount, and the case
    // for too little money would then test the opposite.
    ASSERT_GT(cost, 0u);
    struct Case
    {
        const char* name;
        std::uint32_t money;
        std::uint32_t level;
        bool enabled;
        const char* font;
        const char* action;
    };
    // The first two cases sit on either side of the price. The third has plenty of money, so its
    // disabled button can be put down to the level and not to the purse.
    const Case cases[] = {{"money = cost", cost, 0, true, "norascii8x8.fnt", "购入"},
                          {"money = cost - 1", cost - 1, 0, false, "norascii8x8r.fnt", "购入"},
                          {"at the maximum", 99999999, kind.maxLevel, false, "norascii8x8r.fnt", "等级MAX"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        user()->setMoney(c.money);
        setBalloon(kind.id, c.level);
        CUpgradeCell* cell = CUpgradeCell::create();
        ASSERT_NE(cell, nullptr);
        cell->setup(kind);
        CUpgradeNode* node = cell->getNode();
        EXPECT_EQ(node->getLevelUpButton()->isEnabled(), c.enabled);
        EXPECT_EQ(node->getCostFont(), c.font);
        EXPECT_EQ(node->getUpgradeLabel()->getString(), c.action);
        if (c.level == kind.maxLevel)
            EXPECT_EQ(node->getCostLabel()->getString(), "");
        else
            EXPECT_EQ(node->getCostLabel()->getString(), formatWithCommas(cost) + "G");
    }
}

TEST_F(CUpgradeWindowTest, APurchaseFromTheHomeShowsItsBalloonAtOnce)
{
    prepareMarket(3);
    const std::uint32_t cost = rules()->getUpgradeCost(3);
    // Exactly one purchase is affordable: it leaves 0, which the second levelUp at the end relies
    // on.
    user()->setMoney(cost);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->getLayer()->getBalloon(2)->isVisible());
    CUpgradeWindow* window = CUpgradeWindow::create();
    ASSERT_NE(window, nullptr);
    home->getCockpit()->getWindowNode()->addChild(window);
    window->show();
    frames(12);
    EXPECT_EQ(window->getLayer()->getRows().size(), CDatabase::getUpgradeDatabase()->getDataCount());
    // The window covers the status bar: the money shows on its own title plate, and follows.
    ASSERT_NE(window->getLayer()->getMoneyLabel(), nullptr);
    EXPECT_EQ(window->getLayer()->getMoneyLabel()->getString(), formatWithCommas(cost) + "G");
    // Rows and balloons count from 0 while upgrade kinds count from 1, so kind 3 is row 2 here and
    // balloon 2 on the home layer.
    CUpgradeCell* cell = dynamic_cast<CUpgradeCell*>(window->getLayer()->getTableView()->cellAtIndex(2));
    ASSERT_NE(cell, nullptr);
    cell->levelUp();
    EXPECT_EQ(upgrades()->getLevel(3), 1u);
    EXPECT_EQ(user()->getMoney(), 0u);
    EXPECT_EQ(window->getLayer()->getMoneyLabel()->getString(), "0G");
    EXPECT_TRUE(home->getLayer()->getBalloon(2)->isVisible());
    // Looked up again so that the name is read from the row the table holds now, not through a
    // pointer taken before the purchase.
    CUpgradeCell* again = dynamic_cast<CUpgradeCell*>(window->getLayer()->getTableView()->cellAtIndex(2));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNode()->getNameLabel()->getString(), row(3).name + " Lv.1");
    again->levelUp();
    EXPECT_EQ(upgrades()->getLevel(3), 1u) << "nothing left to pay with";
}

} // namespace
