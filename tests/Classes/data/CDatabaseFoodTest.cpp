/*
 * Checks dish lookups for shop and recipe, the texts made from a dish record, and the values that
 * depend on save data. Most lookups run on a small table built by foodRow and foodText, while the
 * sale tests change a record in the save part and read the dish again. Dishes 1 and 2 of that
 * table are rainbow dishes: they have no base and no ingredients, and taste bit 64 makes them
 * match whichever taste is asked for.
 */
#include "data/CDatabaseFood.h"

#include "TableFixture.h"
#include "data/CSavedataFood.h"

using Ids = std::vector<unsigned>;

namespace {

// A food row: the 38 columns with the read ones filled in.
std::string foodRow(unsigned id, unsigned no, unsigned category, unsigned taste, unsigned base, unsigned a, unsigned b,
                    unsigned price = 100, unsigned mp = 3)
{
    // The cells that are not parameters hold values the tests read back: rarity 3, quota 10, bonus
    // 2, and a <br> in the hint, text and tasting text.
    return std::to_string(id) + "," + std::to_string(no) + ",3,dish" + std::to_string(id) + ",k," +
           std::to_string(category) + ",t1,t2," + std::to_string(taste) + ",base," + std::to_string(base) + ",s1," +
           std::to_string(a) + ",s2," + std::to_string(b) + "," + std::to_string(price) + ",5," + std::to_string(mp) +
           ",1,100,10,2,hint<br>1,text<br>2,taste<br>3,,,,,,,,,,,,,";
}

std::string foodText()
{
    // The taste cell is a bit mask, so 2 | 8 gives dish 102 two tastes. Dish 103 lists its
    // ingredients smaller first, unlike 101, to test how the pair is stored.
    return csvText({
        foodRow(101, 1, 1, 1, 1, 5, 2),
        foodRow(1, 999, 1, 64, 0, 0, 0),
        foodRow(102, 2, 1, 2 | 8, 1, 7, 0, 1234567),
        foodRow(103, 3, 1, 1 | 32, 2, 1, 2),
        foodRow(201, 31, 2, 4, 5, 2, 5),
        foodRow(2, 999, 2, 64, 0, 0, 0),
    });
}

} // namespace

class CDatabaseFoodTest : public GameDataTest
{
};

TEST_F(CDatabaseFoodTest, ShopAndTasteFilters)
{
    FixtureTable<CDatabaseFood> table(foodText());
    // Category 0 and kTasteNone both mean no filter, so the whole table comes back in row order.
    EXPECT_EQ(idsOf(table.getDataWithShopCategoryAndTaste(0, CFoodData::kTasteNone)), (Ids{101, 1, 102, 103, 201, 2}));
    // Dish 1 has only bit 64, yet it appears under sweet here and under fresh below.
    EXPECT_EQ(idsOf(table.getDataWithShopCategoryAndTaste(1, CFoodData::kTasteSweet)), (Ids{101, 1, 103}));
    EXPECT_EQ(idsOf(table.getDataWithShopCategoryAndTaste(1, CFoodData::kTasteFresh)), (Ids{1, 102}));
    EXPECT_EQ(idsOf(table.getDataWithShopCategory(2)), (Ids{201, 2}));
    EXPECT_EQ(table.getRainbowFoodData(2).id, 2u);
    EXPECT_EQ(table.getRainbowFoodData(7).name, "invalid");
}

TEST_F(CDatabaseFoodTest, RecipeLookupIgnoresTheOrderOfThePair)
{
    FixtureTable<CDatabaseFood> table(foodText());
    EXPECT_EQ(table.getDataWithStuffs(1, {5, 2}).id, 101u);
    EXPECT_EQ(table.getDataWithStuffs(1, {2, 5}).id, 101u);
    EXPECT_EQ(table.getDataWithStuffs(1, {7, 0}).id, 102u);
    EXPECT_EQ(table.getDataWithStuffs(1, {0, 7}).id, 102u);
    // Rainbow dishes (base 0, no ingredients) are never a recipe's result.
    const CFoodData failed = table.getDataWithStuffs(0, {0, 0});
    // A recipe without a match gives a failed dish with ID 0 and its own texts, not the default
    // record named "invalid".
    EXPECT_EQ(failed.id, 0u);
    EXPECT_EQ(failed.name, "失败料理");
    EXPECT_EQ(failed.text, "这世上最难以想象的可怕料理。");
    EXPECT_EQ(table.getDataWithStuffs(9, {1, 2}).name, "失败料理");
}

TEST_F(CDatabaseFoodTest, RecordFieldsAndTexts)
{
    FixtureTable<CDatabaseFood> table(foodText());
    const CFoodData dish = table.getDataWithID(102);
    EXPECT_EQ(dish.stuffIds, (std::pair<std::uint32_t, std::uint32_t>{7, 0}));
    EXPECT_EQ(dish.getStuffCount(), 1u);
    // The row has 1 and then 2, but the pair is kept larger first. One fixed order lets a lookup
    // match whichever way round the ingredients are given.
    EXPECT_EQ(table.getDataWithID(103).stuffIds, (std::pair<std::uint32_t, std::uint32_t>{2, 1}));
    EXPECT_EQ(table.getDataWithID(103).getStuffCount(), 2u);
    EXPECT_EQ(dish.hint, "hint\n1");
    EXPECT_EQ(dish.text, "text\n2");
    EXPECT_EQ(dish.tastingText, "taste\n3");
    EXPECT_EQ(dish.quota, 10u);
    EXPECT_EQ(dish.bonusValue, 2u);
    EXPECT_EQ(dish.getNumberText(), "No.2");
    // Number 999 is shown as question marks.
    EXPECT_EQ(table.getDataWithID(1).getNumberText(), "No.???");
    EXPECT_EQ(dish.getPriceText(), "1,234,567G");
    EXPECT_EQ(dish.getRarityStars(), "★★★");
    // The MP text is half the cell's value: 3 becomes 1.5.
    EXPECT_EQ(dish.getMPText(), "1.5");
    EXPECT_EQ(dish.getImageFileName(), "food_102.png");
    EXPECT_EQ(dish.getSmallImageFileName(), "food_102_small.png");
    EXPECT_EQ(dish.getEffectImageFileName(), "food_effect_102_0.png");
    EXPECT_TRUE(dish.hasTaste(CFoodData::kTasteSpicy));
    EXPECT_TRUE(dish.hasTaste(CFoodData::kTasteFresh));
    EXPECT_FALSE(dish.hasTaste(CFoodData::kTasteSweet));
    EXPECT_FALSE(dish.hasTaste(CFoodData::kTasteNone));
    // 40 is 8 + 32, two bits at once. Dish 102 has the 8, but a value that is not a single taste
    // does not match.
    EXPECT_FALSE(dish.hasTaste(static_cast<CFoodData::Taste>(40)));
    EXPECT_TRUE(table.getDataWithID(1).hasTaste(CFoodData::kTasteSour));

    // The leaf is not among the fixture's rows; the table class supplies this record itself.
    const CFoodData leaf = table.getWorldTreeLeafData();
    EXPECT_EQ(leaf.id, 7u);
    EXPECT_EQ(leaf.name, "世界树之叶");
    EXPECT_EQ(leaf.shopCategory, 0u);
}

TEST_F(CDatabaseFoodTest, SaleIntervalAndLabelsFollowTheSaleState)
{
    // The save part holds a record for the pseudo dish 7 whatever the table holds.
    CFoodData dish = CDatabase::getFoodDatabase()->getWorldTreeLeafData();
    // The pointer leads into the save part, so each saleState set in the loop is seen by the next
    // call on the dish.
    CSavedataFood::Unit* unit = CSavedataUtility::getSavedataFood()->findUnit(7);
    ASSERT_NE(unit, nullptr);
    struct Case
    {
        unsigned state;
        unsigned interval;
        const char* label;
        const char* description;
    };
    // A smaller interval means faster sales: 2 against the normal 4 is the double speed named in
    // the descriptions of states 1 and 3.
    const Case kCases[] = {
        {0, 10, "", ""},
        {1, 2, "【新菜单】", "【新菜单】(贩卖速度2倍)"},
        {2, 4, "【定番菜单】", "【定番菜单】(贩卖速度普通)"},
        {3, 2, "【复活菜单】", "【复活菜单】(贩卖速度2倍)"},
        {7, 7, "", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.state);
        unit->saleState = c.state;
        EXPECT_EQ(dish.getSaleInterval(), c.interval);
        EXPECT_EQ(dish.getSaleStateLabel(), c.label);
        EXPECT_EQ(dish.getSaleStateDescription(), c.description);
    }
    // State 7, left by the loop, has no label, so the text expected now comes from taste bit 64
    // alone.
    dish.tasteBits = 64;
    EXPECT_EQ(dish.getSaleStateLabel(), "【贩卖不可】");
    EXPECT_EQ(dish.getSaleStateDescription(), "【贩卖不可】");
    // A dish the save part does not hold reads as state 0.
    CFoodData unknown;
    unknown.id = 9999;
    EXPECT_EQ(unknown.getSaleInterval(), 10u);
}

TEST_F(CDatabaseFoodTest, ChefCategoryComesFromTheMainCharacterTable)
{
    CFoodData dish;
    dish.shopCategory = 4;
    EXPECT_EQ(dish.getChefCategory(), 4u);
    // No main character runs shop category 9, so the result is 0.
    dish.shopCategory = 9;
    EXPECT_EQ(dish.getChefCategory(), 0u);
}
