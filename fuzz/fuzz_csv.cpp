// Feeds arbitrary text to the CSV splitter and to the loaders of a few master tables (the one
// that joins trailing cells, the one whose row length comes from a cell, and the widest one).
#include "data/CDatabaseAchievement.h"
#include "data/CDatabaseEvent.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseUpgrade.h"
#include "library/StringUtility.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

template <typename Table> class FuzzTable : public Table
{
public:
    explicit FuzzTable(const std::string& text) : text_(text)
    {
        this->clearData();
        this->loadData();
    }
    const char* getCSVString() const override { return text_.c_str(); }

private:
    std::string text_;
};

class FuzzEvents : public CDatabaseEvent
{
public:
    explicit FuzzEvents(const std::string& text) : CDatabaseEvent(false), text_(text) { loadEventData(); }
    std::string getCSVTextWithIndex(std::uint32_t index) const override { return index == 0 ? text_ : std::string(); }

private:
    std::string text_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)splitCSV(text, "<EOL>");

    FuzzTable<CDatabaseAchievement> achievements(text);
    for (std::uint32_t i = 0; i < achievements.getDataCount(); ++i)
    {
        (void)achievements.getDataWithID(achievements.getDataWithIndex(i).id);
    }
    FuzzTable<CDatabaseUpgrade> upgrades(text);
    FuzzTable<CDatabaseFood> foods(text);
    (void)foods.getDataWithStuffs(1, {2, 3});
    (void)foods.getDataWithShopCategoryAndTaste(1, CFoodData::kTasteSweet);
    FuzzEvents events(text);
    (void)events.getDataWithNo(0);
    return 0;
}
