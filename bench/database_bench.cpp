// Start-up cost of the master data: parsing every table once. Until the full content is embedded,
// "FullSizeTables" parses generated texts with the full content's row counts and row widths
// (about 13,000 rows, most of them event-script rows).
#include "data/CDatabase.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Runs a real table's own loader over a generated text by overriding only where the text comes
// from.
template <typename Table> class GeneratedTable : public Table
{
public:
    // While the base constructor runs, virtual calls don't reach this class's getCSVString and
    // text_ isn't bound yet. The load therefore has to happen here in the body, after clearing
    // whatever the base may hold.
    explicit GeneratedTable(const std::string& text) : text_(text)
    {
        this->clearData();
        this->loadData();
    }
    const char* getCSVString() const override { return text_.c_str(); }

private:
    // Only a reference, so the text must outlive the table; the static FullSizeTexts does.
    const std::string& text_;
};

class GeneratedEvents : public CDatabaseEvent
{
public:
    // Loads from the body for the same reason as GeneratedTable: only here are texts_ and the
    // override in place.
    explicit GeneratedEvents(const std::vector<std::string>& texts) : CDatabaseEvent(false), texts_(texts)
    {
        loadEventData();
    }
    std::string getCSVTextWithIndex(std::uint32_t index) const override
    {
        return index < texts_.size() ? texts_[index] : std::string();
    }

private:
    const std::vector<std::string>& texts_;
};

// rows data rows of the given cell count, numbers in the first cells and a text in the rest.
std::string generate(unsigned rows, unsigned cells, unsigned numberCells, unsigned firstNo = 0)
{
    // Three heading rows come before the data; every row ends in the literal marker <EOL>, not a
    // newline.
    std::string text = "table,,<EOL>,,<EOL>ID,,<EOL>";
    for (unsigned r = 0; r < rows; ++r)
    {
        for (unsigned c = 0; c < cells; ++c)
        {
            if (c > 0)
            {
                text += ",";
            }
            // With firstNo set, the second cell holds an event number that goes up every 270 rows.
            // In a 273-row table starting at 100, rows 0 to 269 get 100 and the last three get
            // 101. This test comes before the numberCells one, so it wins for that cell.
            if (c == 1 && firstNo != 0)
            {
                text += std::to_string(firstNo + r / 270);
            }
            else if (c < numberCells)
            {
                // Row 0 starts with 1, so the first cells count from 1 up to the row count without
                // repeats.
                text += std::to_string(r + c + 1);
            }
            else
            {
                text += "「文字列の見本です」<br>二行目のテキスト";
            }
        }
        text += "<EOL>";
    }
    return text;
}

// The arguments are rows, cells and leading number cells: food has 186 rows of 38 cells, 22 of
// them numbers and 16 text.
struct FullSizeTexts
{
    std::string story = generate(38, 7, 7);
    std::string mainCharacter = generate(6, 9, 2);
    std::string basicStuff = generate(24, 7, 1);
    std::string neoStuff = generate(60, 11, 3);
    std::string food = generate(186, 38, 22);
    std::string talk = generate(211, 14, 11);
    std::string dungeon = generate(12, 8, 1);
    std::string dungeonTalk = generate(90, 6, 6);
    std::string shopTalk = generate(348, 10, 9);
    std::string visitor = generate(34, 13, 13);
    std::string visitorTalk = generate(256, 10, 9);
    std::string punyon = generate(18, 6, 2);
    std::string achievement = generate(101, 9, 8);
    std::string order = generate(17, 11, 5);
    std::string mission = generate(114, 7, 6);
    std::string upgrade = generate(6, 38, 36);
    std::vector<std::string> events;

    FullSizeTexts()
    {
        // 12,545 event rows over the 46 event tables.
        for (unsigned i = 0; i < 46; ++i)
        {
            // 45 × 273 + 260 = 12,545 rows. Table i starts at event number 100 + i.
            events.push_back(generate(i < 45 ? 273 : 260, 8, 4, 100 + i));
        }
    }
};

void FullSizeTables(benchmark::State& state)
{
    // Generated once before the timed loop, and alive as long as the tables that refer to it.
    static const FullSizeTexts texts;
    for (auto _ : state)
    {
        // The tables are locals of the loop body, so each pass times their destruction as well as
        // their parsing.
        GeneratedTable<CDatabaseStory> story(texts.story);
        GeneratedTable<CDatabaseMainCharacter> mainCharacter(texts.mainCharacter);
        GeneratedTable<CDatabaseBasicStuff> basicStuff(texts.basicStuff);
        GeneratedTable<CDatabaseNeoStuff> neoStuff(texts.neoStuff);
        GeneratedTable<CDatabaseFood> food(texts.food);
        GeneratedTable<CDatabaseTalk> talk(texts.talk);
        GeneratedTable<CDatabaseDungeon> dungeon(texts.dungeon);
        GeneratedTable<CDatabaseDungeonTalk> dungeonTalk(texts.dungeonTalk);
        GeneratedTable<CDatabaseShopTalk> shopTalk(texts.shopTalk);
        GeneratedTable<CDatabaseVisitor> visitor(texts.visitor);
        GeneratedTable<CDatabaseVisitorTalk> visitorTalk(texts.visitorTalk);
        GeneratedTable<CDatabasePunyon> punyon(texts.punyon);
        GeneratedTable<CDatabaseAchievement> achievement(texts.achievement);
        GeneratedTable<CDatabaseOrder> order(texts.order);
        GeneratedTable<CDatabaseMission> mission(texts.mission);
        GeneratedTable<CDatabaseUpgrade> upgrade(texts.upgrade);
        GeneratedEvents events(texts.events);
        // Number 100 is the one the first event table starts with. Using the results keeps the
        // parsing from being optimised away.
        benchmark::DoNotOptimize(events.getDataWithNo(100).size() + food.getDataCount());
    }
}
BENCHMARK(FullSizeTables)->Unit(benchmark::kMillisecond);

// The registry over the texts embedded in the program.
void EmbeddedDatabase(benchmark::State& state)
{
    for (auto _ : state)
    {
        CDatabase::initialize();
        benchmark::DoNotOptimize(CDatabase::getFoodDatabase());
        // Torn down inside the timed loop so that each pass initialises from nothing; the figure
        // includes the teardown.
        CDatabase::destroyInstanceForTest();
    }
}
BENCHMARK(EmbeddedDatabase)->Unit(benchmark::kMillisecond);

} // namespace
