// The story's canon (tools/content/scripts/story/canon.md) against the shipped event tables: who may
// speak or stand on stage in a chapter and in a talk topic, who is on stage in each scene, and where
// each legend fruit appears and is eaten. The canon keeps these facts for the writers, so that no
// reader's memory has to; a script that drifts from it fails here with its chapter and scene.
#include "Classes/data/EventCodes.h"
#include "data/CDatabase.h"
#include "data/CDatabaseEvent.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseStory.h"
#include "data/CDatabaseTalk.h"
#include "support/BundleContent.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The body rows of the table under the canon's heading "## <section>" (its header and rule left
// out), each split into its trimmed cells.
Rows canonTable(const std::string& section)
{
    std::istringstream in(arbor::test::readFile(arbor::test::sourceRoot() / "tools/content/scripts/story/canon.md"));
    Rows rows;
    bool inSection = false;
    int tableLine = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("## ", 0) == 0)
        {
            if (inSection)
                break;
            inSection = line == "## " + section;
            continue;
        }
        if (!inSection || line.rfind("|", 0) != 0)
        {
            if (inSection && tableLine > 0)
                break;
            continue;
        }
        if (++tableLine <= 2)
            continue;
        std::vector<std::string> cells;
        std::istringstream cellsIn(line.substr(1));
        for (std::string cell; std::getline(cellsIn, cell, '|');)
        {
            cells.push_back(trimmed(cell));
        }
        rows.push_back(cells);
    }
    return rows;
}

// The names of a cell written "主人公、朱莉（只有声音）": a note in full-width brackets is dropped.
std::set<std::string> namesIn(const std::string& cell)
{
    static const std::string kComma = "、";
    static const std::string kOpen = "（";
    std::set<std::string> names;
    std::size_t at = 0;
    while (at <= cell.size())
    {
        const auto end = std::min(cell.find(kComma, at), cell.size());
        std::string name = cell.substr(at, end - at);
        name = trimmed(name.substr(0, name.find(kOpen)));
        if (!name.empty())
            names.insert(name);
        at = end + kComma.size();
    }
    return names;
}

// Who stands on stage for a speaker: 龙 is 玛裘拉姆 in her dragon shape, 真朱莉 is 朱莉, and the
// voice not yet named (？？？) is 朱莉 before she says who she is.
std::string onStage(const std::string& speaker)
{
    if (speaker == "龙")
        return "玛裘拉姆";
    if (speaker == "真朱莉" || speaker == "？？？")
        return "朱莉";
    return speaker;
}

// A placement the player sees: "0 0" keeps a character where it was, far outside hides it.
bool placedOnScreen(const CEventData& row)
{
    if (row.code != EventCode::kPlaceCharacter && row.code != EventCode::kMoveCharacter)
        return false;
    const float x = std::strtof(row.param2.c_str(), nullptr);
    const float y = std::strtof(row.param3.c_str(), nullptr);
    return !(x == 0.0f && y == 0.0f) && x >= -20.0f && x <= 660.0f && y >= 0.0f && y <= 960.0f;
}

std::map<std::string, std::uint32_t> firstChapters()
{
    std::map<std::string, std::uint32_t> first;
    for (const auto& row : canonTable("First appearances"))
    {
        first[row.at(0)] = static_cast<std::uint32_t>(std::stoul(row.at(1)));
    }
    return first;
}

class CanonTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { CDatabase::initialize(); }

    static std::vector<CEventData> rowsOf(std::uint32_t eventNo)
    {
        return CDatabase::getEventDatabase()->getDataWithNo(eventNo);
    }
};

} // namespace

TEST_F(CanonTest, NobodySpeaksOrStandsOnStageBeforeTheirFirstChapter)
{
    const auto first = firstChapters();
    ASSERT_GE(first.size(), 14u) << "the canon's table of first appearances";
    const auto firstOf = [&](const std::string& name) {
        const auto found = first.find(name);
        EXPECT_NE(found, first.end()) << name << " is not in the canon's first appearances";
        return found == first.end() ? 0u : found->second;
    };

    // Each script and character once: "chapter 12" or "talk 305", and who appears there too early.
    std::set<std::pair<std::string, std::string>> tooEarly;
    const auto check = [&](const std::string& where, std::uint32_t chapter, const std::vector<CEventData>& rows) {
        for (const CEventData& row : rows)
        {
            if ((row.code == EventCode::kMessage || placedOnScreen(row)) && firstOf(row.param1) > chapter)
                tooEarly.insert({where, row.param1});
        }
    };
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
    {
        check("chapter " + std::to_string(story.id), story.id, rowsOf(story.eventNo));
    }

    // A talk plays no earlier than its story condition, its preconditions and its chef's arrival.
    std::map<std::uint32_t, CTalkData> talks;
    for (const CTalkData& t : CDatabase::getTalkDatabase()->getAllData())
    {
        talks[t.id] = t;
    }
    std::map<std::uint32_t, std::uint32_t> earliest;
    const std::function<std::uint32_t(std::uint32_t)> earliestOf = [&](std::uint32_t id) {
        const auto known = earliest.find(id);
        if (known != earliest.end())
            return known->second;
        const CTalkData& t = talks.at(id);
        std::uint32_t chapter =
            firstOf(CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(t.shopCategory).name);
        if (t.storyCondition != 0)
            chapter = std::max(chapter, CDatabase::getStoryDatabase()->getDataWithEventNo(t.storyCondition).id);
        for (const auto pre : t.preconditions)
        {
            chapter = std::max(chapter, earliestOf(pre));
        }
        return earliest[id] = chapter;
    };
    for (const auto& [id, talk] : talks)
    {
        const std::uint32_t chapter = earliestOf(id);
        check("talk " + std::to_string(id) + " (from chapter " + std::to_string(chapter) + ")", chapter,
              rowsOf(talk.eventNo));
    }
    for (const auto& [where, who] : tooEarly)
    {
        ADD_FAILURE() << where << ": " << who << " before their first chapter (" << firstOf(who) << ")";
    }
}

TEST_F(CanonTest, EverySpeakerIsOnStageInTheCanonsScene)
{
    // (chapter, scene) -> background, who is on stage.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::string, std::set<std::string>>> canon;
    for (const auto& row : canonTable("Scenes"))
    {
        canon[{static_cast<std::uint32_t>(std::stoul(row.at(0))), static_cast<std::uint32_t>(std::stoul(row.at(1)))}] =
            {row.at(2), namesIn(row.at(3))};
    }
    ASSERT_FALSE(canon.empty()) << "the canon's table of scenes";

    std::set<std::pair<std::uint32_t, std::uint32_t>> played;
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
    {
        std::uint32_t scene = 0;
        std::string background = "-";
        for (const CEventData& row : rowsOf(story.eventNo))
        {
            if (row.code == EventCode::kBackgroundChange)
            {
                ++scene;
                background = row.param1;
            }
            if (row.code != EventCode::kMessage)
                continue;
            const std::pair<std::uint32_t, std::uint32_t> key{story.id, scene};
            SCOPED_TRACE("chapter " + std::to_string(story.id) + " scene " + std::to_string(scene));
            const auto found = canon.find(key);
            if (found == canon.end())
            {
                ADD_FAILURE() << "a scene with messages that the canon does not list";
                continue;
            }
            if (played.insert(key).second)
            {
                EXPECT_EQ(found->second.first, background);
            }
            EXPECT_EQ(found->second.second.count(onStage(row.param1)), 1u) << row.param1 << " speaks off stage";
        }
    }
    for (const auto& [key, scene] : canon)
    {
        EXPECT_EQ(played.count(key), 1u) << "the canon lists chapter " << key.first << " scene " << key.second
                                         << ", which has no message";
    }
}

TEST_F(CanonTest, LegendFruitsAppearInTheirChapterAndAreEatenWhereTheCanonSays)
{
    std::map<std::string, std::pair<std::uint32_t, bool>> fruits;
    for (const auto& row : canonTable("The twelve legend fruits"))
    {
        fruits["伝説の実" + row.at(0)] = {static_cast<std::uint32_t>(std::stoul(row.at(2))), row.at(3) == "yes"};
    }
    ASSERT_EQ(fruits.size(), 12u) << "the canon's table of fruits";

    // The fruit a row shows: the fruit command's fruit, or the fruit of a sprite "伝説の実N_k".
    const auto fruitOf = [](const CEventData& row) {
        if (row.code == EventCode::kLegendFruit)
            return row.param1;
        if (row.code == EventCode::kShowSprite && row.param1.rfind("伝説の実", 0) == 0)
            return row.param1.substr(0, row.param1.find('_'));
        return std::string();
    };
    std::map<std::string, std::set<std::string>> verbsSeen;
    std::set<std::uint32_t> numbers;
    for (const CTalkData& t : CDatabase::getTalkDatabase()->getAllData())
    {
        numbers.insert(t.eventNo);
    }
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
    {
        numbers.insert(story.eventNo);
    }
    for (const std::uint32_t no : numbers)
    {
        const CStoryData story = CDatabase::getStoryDatabase()->getDataWithEventNo(no);
        const std::uint32_t chapter = story.eventNo == no ? story.id : 0;
        for (const CEventData& row : rowsOf(no))
        {
            const std::string fruit = fruitOf(row);
            if (fruit.empty())
                continue;
            SCOPED_TRACE("event " + std::to_string(no) + ": " + fruit);
            ASSERT_EQ(fruits.count(fruit), 1u);
            EXPECT_EQ(chapter, fruits[fruit].first) << "a fruit outside its chapter";
            if (row.code == EventCode::kLegendFruit)
                verbsSeen[fruit].insert(row.param2);
            if (row.code == EventCode::kLegendFruit && row.param2 == "主人公食べる")
            {
                EXPECT_GT(story.staminaIncrease, 0u) << "a fruit eaten in a chapter that grants no stamina";
            }
        }
    }
    for (const auto& [fruit, place] : fruits)
    {
        SCOPED_TRACE(fruit);
        EXPECT_EQ(verbsSeen[fruit].count("取り出す"), 1u) << "never shown";
        EXPECT_EQ(verbsSeen[fruit].count("主人公食べる") == 1 && verbsSeen[fruit].count("ジュリィ食べる") == 1,
                  place.second)
            << "eaten in the scripts, not in the canon, or the other way round";
    }
}
