/*
 * Checks the fixed number tables and the messages shown on a rank-up. A lookup outside a table's
 * range gives 0 or an empty text instead of failing. The rank-up messages combine the money target
 * with the dungeon levels opened at that rank, so they change with the dungeon data too.
 */
#include "data/CDatabaseGameParameter.h"

#include "TableFixture.h"

class CDatabaseGameParameterTest : public GameDataTest
{
};

TEST_F(CDatabaseGameParameterTest, FixedTablesWithZeroPastTheirEnd)
{
    CDatabaseGameParameter* parameters = CDatabase::getGameParameterDatabase();
    EXPECT_EQ(parameters->getTargetMoney(0), 0u);
    EXPECT_EQ(parameters->getTargetMoney(1), 2000u);
    EXPECT_EQ(parameters->getTargetMoney(11), 5000000u);
    EXPECT_EQ(parameters->getTargetMoney(12), 0u);
    EXPECT_EQ(parameters->getTargetMoney(13), 0u);
    // Only slots 3 to 5 have a cost here; 0 covers the slots before and after them.
    const unsigned kSlots[] = {0, 0, 0, 300, 450, 600, 0, 0, 0};
    for (unsigned slot = 0; slot < 9; ++slot)
    {
        EXPECT_EQ(parameters->getDishOpenCP(3, slot), kSlots[slot]) << slot;
    }
    EXPECT_EQ(parameters->getFriendshipThreshold(1), 50u);
    EXPECT_EQ(parameters->getFriendshipThreshold(9), 1400u);
    EXPECT_EQ(parameters->getFriendshipThreshold(10), 0u);
    EXPECT_EQ(parameters->getFriendshipThreshold(11), 0u);
    EXPECT_EQ(parameters->getTasteName(CFoodData::kTasteSweet), "甜");
    EXPECT_EQ(parameters->getTasteName(CFoodData::kTasteSour), "苦");
    EXPECT_EQ(parameters->getTasteName(CFoodData::kTasteFruity), "果味");
    EXPECT_EQ(parameters->getTasteName(CFoodData::kTasteNone), "");
    // 7 is a mix of several taste bits, not a single taste, so it has no name.
    EXPECT_EQ(parameters->getTasteName(static_cast<CFoodData::Taste>(7)), "");
}

TEST_F(CDatabaseGameParameterTest, RankUpMessages)
{
    CDatabaseGameParameter* parameters = CDatabase::getGameParameterDatabase();
    using Messages = std::vector<std::string>;
    // The 2,000G in the second message is getTargetMoney(1) with a thousands separator.
    EXPECT_EQ(parameters->getRankUpMessages(1),
              (Messages{"尤卡丽的店\n「饱食笑脸」新开张了！", "首先，目标市场资金\n2,000G！"}));
    EXPECT_EQ(parameters->getRankUpMessages(0), Messages{});
    // Rank 7 opens dungeon levels 2 and 4 and no shop.
    const Messages rank7 = parameters->getRankUpMessages(7);
    // One message for each of the two levels, then the money target, which comes last.
    ASSERT_EQ(rank7.size(), 3u);
    EXPECT_EQ(rank7[0], "新的进货地点\n「野餐平原\n平原深处」\n可以去了！");
    EXPECT_EQ(rank7[2], "其次，目标市场资金\n1,200,000G！");
    EXPECT_EQ(parameters->getRankUpMessages(11).size(), 2u);
    // Rank 12 has no money target either, so nothing is left to announce.
    EXPECT_EQ(parameters->getRankUpMessages(12), Messages{});
    EXPECT_EQ(parameters->getRankUpMessages(13), Messages{});
}
