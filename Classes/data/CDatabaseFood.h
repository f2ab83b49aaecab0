#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One dish of "food_list": its recipe, price, tastes, eating bonus and texts.
class CFoodData
{
public:
    // Taste t is bit t - 1 of the taste bits; 0 is no taste.
    enum Taste : std::uint32_t
    {
        kTasteNone = 0,
        kTasteSweet = 1,
        kTasteSpicy = 2,
        kTasteRich = 3,
        kTasteFresh = 4,
        kTasteSour = 5,
        kTasteFruity = 6,
    };
    static constexpr std::uint32_t kRainbowBit = 64;

    virtual ~CFoodData() = default;

    bool isRainbow() const;
    bool hasTaste(Taste taste) const;
    std::uint32_t getStuffCount() const;
    // Visits per sale by the dish's sale state in the food save part.
    std::uint32_t getSaleInterval() const;
    ShopCategory getChefCategory() const;
    std::string getNumberText() const;
    std::string getPriceText() const;
    std::string getRarityStars() const;
    std::string getMPText() const;
    std::string getSaleStateLabel() const;
    std::string getSaleStateDescription() const;
    std::string getImageFileName() const;
    std::string getSmallImageFileName() const;
    std::string getEffectImageFileName() const;

    std::uint32_t id = 0;
    std::uint32_t no = 0;
    std::uint32_t rarity = 0;
    std::string name = "invalid";
    ShopCategory shopCategory = 0;
    std::uint32_t tasteBits = 0;
    std::uint32_t baseStuffId = 0;
    // Sorted in descending order: a single ingredient first, then 0.
    std::pair<std::uint32_t, std::uint32_t> stuffIds{0, 0};
    std::uint32_t price = 0;
    std::uint32_t popularity = 0;
    std::uint32_t mp = 0;
    std::uint32_t unlockRank = 0;
    std::uint32_t unlockCost = 0;
    std::uint32_t quota = 0;
    std::uint32_t bonusValue = 0;
    std::string hint = "invalid";
    std::string text = "invalid";
    std::string tastingText = "invalid";
};

class CDatabaseFood : public CDatabaseBase<CFoodData>
{
public:
    static constexpr std::uint32_t kWorldTreeLeafId = 7;

    CDatabaseFood() { loadData(); }

    std::vector<CFoodData> getDataWithShopCategory(ShopCategory category) const;
    // Category 0 and taste 0 match all; a rainbow dish has every taste.
    std::vector<CFoodData> getDataWithShopCategoryAndTaste(ShopCategory category, CFoodData::Taste taste) const;
    // The dish made of base and the pair in either order, or the failed dish.
    CFoodData getDataWithStuffs(std::uint32_t baseStuffId, std::pair<std::uint32_t, std::uint32_t> stuffIds) const;
    CFoodData getRainbowFoodData(ShopCategory category) const;
    CFoodData getFailedFoodData() const;
    CFoodData getWorldTreeLeafData() const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "food_list.csv"; }
    const char* getCSVString() const override;
};
