// The shipped event scripts, checked without playing them: every row as the event screen reads it,
// the pictures and images the rows name, the chefs' pictures beside their messages, the scripts that
// play over a running scene, the commands and keywords the scripts use as a whole, and every message
// laid out in the talk window's text label, and every played message and shown title read for what
// an unfinished text leaves behind. A bad row names its table, event and row.
#include "Classes/data/EventCodes.h"
#include "Classes/scenes/event/EventFixture.h"
#include "core/Console.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "core/StringUtils.h"
#include "data/CDatabase.h"
#include "data/CDatabaseAchievement.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseDungeonTalk.h"
#include "data/CDatabaseEvent.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CDatabaseOrder.h"
#include "data/CDatabasePunyon.h"
#include "data/CDatabaseStory.h"
#include "data/CDatabaseTalk.h"
#include "extension/ControlButton.h"
#include "library/StringUtility.h"
#include "scene/Sprite.h"
#include "scenes/event/CEventCharacterPicture.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/event/CEventSprite.h"
#include "scenes/story/CStoryScene.h"
#include "support/BundleContent.h"
#include "text/Label.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using arbor::test::bundleRoot;
using arbor::test::sourceRoot;

namespace {

enum class Kind
{
    Story,
    Talk,
    Tutorial,
    DungeonTalk
};

struct Script
{
    std::uint32_t no = 0;
    Kind kind = Kind::Story;
    std::vector<CEventData> rows;
    // The branches its caller plays it in: the partner stories in their partner's, the ending in
    // every partner's, the rest in branch 0.
    std::vector<std::uint32_t> branches = {0};
};

// The six chefs and 萨夫兰, whom the partner window offers.
constexpr std::uint32_t kPartners = 7;

const std::uint32_t kTutorialSteps[] = {1, 2, 3, 4, 9, 10, 13, 17, 20, 21, 22, 23, 24, 25, 26, 27, 32};

// Every script a caller plays: the story chapters, the talk topics, the tutorials, the dungeon talks.
const std::vector<Script>& allScripts()
{
    static const std::vector<Script> scripts = [] {
        CDatabase::initialize();
        std::map<std::uint32_t, Kind> numbers;
        std::map<std::uint32_t, std::vector<std::uint32_t>> branches;
        for (const CStoryData& s : CDatabase::getStoryDatabase()->getAllData())
        {
            numbers[s.eventNo] = Kind::Story;
            if (s.id > CStoryScene::kPartnerStory && s.id <= CStoryScene::kPartnerStory + kPartners)
            {
                branches[s.eventNo] = {s.id - CStoryScene::kPartnerStory};
            }
            else if (s.id == CStoryScene::kEnding)
            {
                for (std::uint32_t partner = 1; partner <= kPartners; ++partner)
                {
                    branches[s.eventNo].push_back(partner);
                }
            }
        }
        for (const CTalkData& t : CDatabase::getTalkDatabase()->getAllData())
        {
            numbers[t.eventNo] = Kind::Talk;
        }
        for (const std::uint32_t step : kTutorialSteps)
        {
            numbers[800 + step] = Kind::Tutorial;
        }
        for (const CDungeonTalkData& d : CDatabase::getDungeonTalkDatabase()->getAllData())
        {
            numbers[d.eventNo] = Kind::DungeonTalk;
        }
        std::vector<Script> out;
        for (const auto& [no, kind] : numbers)
        {
            out.push_back({no, kind, CDatabase::getEventDatabase()->getDataWithNo(no)});
            if (branches.count(no) != 0)
            {
                out.back().branches = branches[no];
            }
        }
        return out;
    }();
    return scripts;
}

// The table an event's rows come from.
std::string tableOf(std::uint32_t no)
{
    if (no == 100)
        return "event_list_38";
    if (no > 100 && no < 200)
        return "event_list_" + std::to_string(no - 100);
    if (no > 800)
        return "event_list_39";
    if (no < 100)
        return "event_list_40";
    return "event_list_" + std::to_string(48 + no / 100);
}

std::string where(const Script& s, size_t row)
{
    return tableOf(s.no) + " event " + std::to_string(s.no) + " row " + std::to_string(row + 1);
}

bool isChef(const std::string& speaker, std::uint32_t& id)
{
    return CEventScreen::characterIdOf(speaker, id) && id >= 1 && id <= 6;
}

// The frames of every atlas in the bundle and its files.
std::set<std::string> bundleNames()
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(bundleRoot()))
    {
        names.insert(e.path().filename().string());
        if (e.path().extension() == ".plist")
        {
            for (const auto& [frame, unused] : arbor::test::readAtlas(e.path()).frames)
            {
                names.insert(frame);
            }
        }
    }
    return names;
}

// Art the scripts may name before the piece that draws it lands, with what draws it. A mark must go
// once every name it covers is drawn.
struct PendingArt
{
    const char* prefix;
    const char* drawnBy;
};
// None now: every name the scripts use is drawn.
const std::vector<PendingArt> kPendingArt = {};

const PendingArt* pendingFor(const std::string& name)
{
    for (const PendingArt& p : kPendingArt)
    {
        if (name.rfind(p.prefix, 0) == 0)
        {
            return &p;
        }
    }
    return nullptr;
}

// The images a sprite name puts on the stage.
std::vector<std::string> spriteImages(const std::string& name)
{
    std::vector<std::string> images = {CEventSprite::imageNameOf(name)};
    if (name == "小鳥")
    {
        images.push_back("bonus_chara_11_2_1.png");
    }
    else if (name.find("car_") != std::string::npos)
    {
        images.push_back("car_0_shadow.png");
    }
    return images;
}

} // namespace

TEST(EventScriptLint, EveryScriptACallerPlaysHasRows)
{
    ASSERT_EQ(allScripts().size(), 356u);
    for (const Script& s : allScripts())
    {
        EXPECT_FALSE(s.rows.empty()) << tableOf(s.no) << " event " << s.no << " has no rows";
    }
}

TEST(EventScriptLint, EveryRowReadsAsTheEventScreenReadsIt)
{
    for (const Script& s : allScripts())
    {
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            const CEventData& row = s.rows[i];
            const std::string problem = CEventScreen::checkRow(row);
            EXPECT_TRUE(problem.empty()) << where(s, i) << ": " << problem;
            std::uint32_t chef = 0;
            if (row.code == EventCode::kMessage && isChef(row.param1, chef))
            {
                std::uint32_t expression = 0;
                EXPECT_TRUE(row.param2 == "右" || row.param2 == "左" || row.param2 == "中央")
                    << where(s, i) << ": a chef's message without a picture position";
                EXPECT_TRUE(!row.param3.empty() && CEventCharacterPicture::expressionOf(row.param3, expression))
                    << where(s, i) << ": a chef's message without an expression";
            }
        }
    }
}

TEST(EventScriptLint, ScriptsOverARunningSceneKeepItsBackground)
{
    // A background change makes the finish fade to black, which would black out the covered scene.
    for (const Script& s : allScripts())
    {
        if (s.kind != Kind::Tutorial && s.kind != Kind::DungeonTalk)
        {
            continue;
        }
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            EXPECT_NE(s.rows[i].code, 3u) << where(s, i) << ": a background change over a running scene";
        }
    }
}

TEST(EventScriptLint, EveryImageTheScriptsNameIsInTheBundle)
{
    const std::set<std::string> bundle = bundleNames();
    ASSERT_FALSE(bundle.empty()) << "no bundle at " << bundleRoot();
    std::map<const PendingArt*, int> pendingDrawn;
    std::map<const PendingArt*, int> pendingNamed;
    auto expectInBundle = [&](const std::string& name, const std::string& at) {
        if (const PendingArt* pending = pendingFor(name))
        {
            ++pendingNamed[pending];
            pendingDrawn[pending] += bundle.count(name) != 0;
            return;
        }
        EXPECT_TRUE(bundle.count(name)) << at << ": " << name << " is not in the bundle";
    };
    for (const Script& s : allScripts())
    {
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            const CEventData& row = s.rows[i];
            std::uint32_t chef = 0;
            std::uint32_t expression = 0;
            if (row.code == 3 && !row.param1.empty())
            {
                expectInBundle(row.param1, where(s, i));
            }
            else if (row.code == 11 || row.code == 12)
            {
                for (const std::string& image : spriteImages(row.param1))
                {
                    expectInBundle(image, where(s, i));
                }
            }
            else if (row.code == EventCode::kMessage && isChef(row.param1, chef) &&
                     CEventCharacterPicture::expressionOf(row.param3, expression))
            {
                expectInBundle(
                    CDatabase::getMainCharacterDatabase()->getDataWithID(chef).getPictureFileName(expression),
                    where(s, i));
            }
        }
    }
    for (const auto& [pending, named] : pendingNamed)
    {
        EXPECT_LT(pendingDrawn[pending], named) << "all drawn: remove the pending mark of " << pending->prefix;
    }
}

namespace {

// Latin words the game's own screens show, which a message may name.
const std::set<std::string> kUiTerms = {"CP", "FEVER", "NEXT", "OK", "G"};

// What gives a text away as unfinished, or empty when nothing does: a numbered title stand-in
// ("标题" and digits), the template line "（台词）", a TODO or xxx mark, or any Latin word that is not
// one of the UI terms.
std::string placeholderIn(const std::string& written)
{
    std::string text = written;
    for (const char* marker : {"<username>", "<norm>", "<c>", "<br>"})
    {
        text = replaceAll(text, marker, " ");
    }
    static const std::regex numberedTitle("标题[0-9]+");
    if (std::regex_search(text, numberedTitle))
    {
        return "a numbered title stand-in";
    }
    if (text.find("（台词）") != std::string::npos)
    {
        return "the template line （台词）";
    }
    // The sample a layout writer types to see how wide a label is.
    if (text.find("１２３４５") != std::string::npos)
    {
        return "the width-guide sample";
    }
    static const std::regex latinWord("[A-Za-z]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), latinWord); it != std::sregex_iterator(); ++it)
    {
        std::string word = it->str();
        for (char& c : word)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (word.find("TODO") != std::string::npos)
        {
            return "a TODO mark";
        }
        if (word.find("XXX") != std::string::npos)
        {
            return "an xxx mark";
        }
        if (kUiTerms.count(word) == 0)
        {
            return "the Latin word " + it->str();
        }
    }
    return "";
}

// The same for a name, which a table may also number in place of writing it ("噗哟哟18").
std::string placeholderInName(const std::string& name)
{
    const std::string found = placeholderIn(name);
    if (!found.empty())
    {
        return found;
    }
    std::u16string text;
    if (!e2d::StringUtils::UTF8ToUTF16(name, text) || text.empty())
    {
        return "no name";
    }
    const char16_t last = text.back();
    if ((last >= u'0' && last <= u'9') || (last >= u'０' && last <= u'９'))
    {
        return "a numbered name stand-in";
    }
    return "";
}

} // namespace

TEST(EventScriptLint, APlaceholderIsFoundWhereverItStands)
{
    const std::vector<std::pair<std::string, std::string>> names = {
        {"噗哟哟18", "a numbered name stand-in"},
        {"噗哟哟１", "a numbered name stand-in"},
        {"１２３４５６７８９０", "the width-guide sample"},
        {"", "no name"},
        {"星屑噗哟哟", ""},
    };
    for (const auto& [name, found] : names)
    {
        EXPECT_EQ(placeholderInName(name), found) << name;
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"标题12", "a numbered title stand-in"},
        {"戴着小王冠。<br>１２３４５６７８９０", "the width-guide sample"},
        {"第1天，12颗果实", ""},
        {"尤卡丽：（台词）", "the template line （台词）"},
        {"TODO：写完这一段", "a TODO mark"},
        {"今天的todo", "a TODO mark"},
        {"xxx的面包", "an xxx mark"},
        {"<username>，XXX！", "an xxx mark"},
        {"Hello～", "the Latin word Hello"},
        {"CP也拿到了，<br>FEVER的时候按NEXT", ""},
        {"<c>标题画面<c>，<username>", ""},
    };
    for (const auto& [text, found] : cases)
    {
        EXPECT_EQ(placeholderIn(text), found) << text;
    }
}

// The talk tables open with template rows ("（台词）") whose number cell is empty: the game files them
// under event 0, which no story, talk topic, tutorial or dungeon talk plays, so no player sees them.
// The placeholder check below reads what is played and leaves them be; this keeps them unplayed.
TEST(EventScriptLint, TheTemplateRowsAreNeverPlayed)
{
    ASSERT_FALSE(CDatabase::getEventDatabase()->getDataWithNo(0).empty()) << "the talk tables lost their templates";
    for (const Script& s : allScripts())
    {
        EXPECT_NE(s.no, 0u) << "a caller plays the template rows of event 0";
    }
}

TEST(EventScriptLint, NoPlayedMessageOrShownTitleHoldsAPlaceholder)
{
    for (const Script& s : allScripts())
    {
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            if (s.rows[i].code == EventCode::kMessage)
            {
                const std::string found = placeholderIn(s.rows[i].param4);
                EXPECT_TRUE(found.empty()) << where(s, i) << ": " << found << " in " << s.rows[i].param4;
            }
        }
    }
    auto expectNone = [](const std::string& text, const std::string& at) {
        const std::string found = placeholderIn(text);
        EXPECT_TRUE(found.empty()) << at << ": " << found << " in " << text;
    };
    for (const COrderData& o : CDatabase::getOrderDatabase()->getAllData())
    {
        const std::string at = "order_list order " + std::to_string(o.id);
        for (const std::string* text : {&o.title, &o.text, &o.successMessage, &o.failureMessage})
        {
            expectNone(*text, at);
        }
    }
    for (const CTalkData& t : CDatabase::getTalkDatabase()->getAllData())
    {
        expectNone(t.title, "talk_list talk " + std::to_string(t.id));
    }
    for (const CStoryData& st : CDatabase::getStoryDatabase()->getAllData())
    {
        expectNone(st.title, "story_list story " + std::to_string(st.id));
    }
    for (const CAchievementData& a : CDatabase::getAchievementDatabase()->getAllData())
    {
        expectNone(a.title, "achievement_list achievement " + std::to_string(a.id));
        expectNone(a.description, "achievement_list achievement " + std::to_string(a.id));
    }
    // The book's punyon list shows each punyon's name and text.
    for (const CPunyonData& p : CDatabase::getPunyonDatabase()->getAllData())
    {
        const std::string at = "punyon_list punyon " + std::to_string(p.id);
        const std::string found = placeholderInName(p.name);
        EXPECT_TRUE(found.empty()) << at << ": " << found << " in the name " << p.name;
        expectNone(p.text, at);
    }
}

namespace {

// Cuts out what a line quotes (「…」): words another said, or a name, follow their own rules.
std::string withoutQuotes(const std::string& text)
{
    std::string out;
    int depth = 0;
    for (size_t i = 0; i < text.size();)
    {
        if (text.compare(i, 3, "「") == 0)
        {
            ++depth;
            i += 3;
        }
        else if (text.compare(i, 3, "」") == 0)
        {
            depth = depth > 0 ? depth - 1 : 0;
            out += "」";
            i += 3;
        }
        else
        {
            if (depth == 0)
            {
                out += text[i];
            }
            ++i;
        }
    }
    return out;
}

// Where the clause that ends at `end` begins: just after the last of the stops before it.
size_t clauseStart(const std::string& text, size_t end, std::initializer_list<const char*> stops)
{
    size_t start = 0;
    for (const char* stop : stops)
    {
        const size_t found = text.rfind(stop, end);
        if (found != std::string::npos && found + std::string(stop).size() > start && found < end)
        {
            start = found + std::string(stop).size();
        }
    }
    return start;
}

// A question closed with a full stop, or empty when none is. Two kinds are questions whatever the
// speaker's tone: a yes-or-no question ("……吗。"; the flat "是吗。", "I see", is an answer and
// stays) and one asked with a question word and "呢" ("……是谁呢。"). A question word is no question
// where it means "any" ("什么都", "谁也"), "a few" ("好几片") or "hardly" ("没怎么"), or where the
// sentence only reports a question ("不知道……", "分不清……"): those keep their full stop.
std::string questionWithAFullStopIn(const std::string& written)
{
    const std::string text = replaceAll(written, "<br>", "\n");
    const std::string yesNo = "吗。";
    for (size_t at = text.find(yesNo); at != std::string::npos; at = text.find(yesNo, at + yesNo.size()))
    {
        const size_t start = clauseStart(text, at, {"。", "！", "？", "，", "\n", "…", "～"});
        const std::string question = text.substr(start, at + yesNo.size() - start);
        if (question != "是" + yesNo)
        {
            return question;
        }
    }
    static const std::regex notAsked("(谁|什么|哪里|哪儿|哪).*(都|也)|(好|只有|有|这|那|没)几|(没|不)怎么");
    static const std::regex questionWord("谁|什么|哪|怎么|为什么|几|多少|怎样|如何");
    static const std::regex reported("不知道|想知道|分不清|不清楚|想看看|想起|在想|就会想");
    const std::string unquoted = withoutQuotes(text);
    const std::string wh = "呢。";
    for (size_t at = unquoted.find(wh); at != std::string::npos; at = unquoted.find(wh, at + wh.size()))
    {
        const size_t clause = clauseStart(unquoted, at, {"。", "！", "？", "，", "\n", "…", "～", "」"});
        const size_t sentence = clauseStart(unquoted, at, {"。", "！", "？"});
        const std::string asked = unquoted.substr(clause, at - clause);
        if (std::regex_search(asked, questionWord) && !std::regex_search(asked, notAsked) &&
            !std::regex_search(unquoted.substr(sentence, at - sentence), reported))
        {
            return asked + wh;
        }
    }
    return "";
}

// Whether a message says anything: a silent beat ("……", "！？") may come back in a scene.
bool saysWords(const std::string& text)
{
    std::u16string wide;
    if (!e2d::StringUtils::UTF8ToUTF16(replaceAll(text, "<br>", ""), wide))
    {
        return true;
    }
    for (const char16_t c : wide)
    {
        if (std::u16string(u"…，。、！？～☆♪—").find(c) == std::u16string::npos)
        {
            return true;
        }
    }
    return false;
}

// The messages of a script that say something, as a player hears them in one branch (branch 0
// plays every row), by row.
std::vector<size_t> playedMessages(const Script& s, std::uint32_t branch)
{
    std::vector<size_t> rows;
    for (size_t i = 0; i < s.rows.size(); ++i)
    {
        const bool played = branch == 0 || s.rows[i].id == 0 || s.rows[i].id == branch;
        if (s.rows[i].code == EventCode::kMessage && played && saysWords(s.rows[i].param4))
        {
            rows.push_back(i);
        }
    }
    return rows;
}

} // namespace

TEST(EventScriptLint, AQuestionWithAFullStopIsFound)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"请。<br>魔王大人，不怕甜吗。", "不怕甜吗。"},
        {"……她说了什么吗。", "她说了什么吗。"},
        {"不怕甜吗？", ""},
        {"要喝吗？本魔王请客的说。", ""},
        {"……是吗。", ""},
        {"是吗。<br>那就这个了。", ""},
        {"真的是吗。", "真的是吗。"},
        {"……那个人说的「老大」，是谁呢。", "是谁呢。"},
        {"新的饭团，包什么好呢。<br>三叶已经在想了呢。", "包什么好呢。"},
        {"那我，去见谁呢？", ""},
        {"包什么都好吃，和谁一起吃都好吃呢。", ""},
        {"世界树的叶子也多了好几片呢。", ""},
        {"大家好像都没怎么睡呢。", ""},
        {"分不清哪个是星星，<br>哪个是萤火虫呢。", ""},
        {"她说「这是什么呢。」", ""},
    };
    for (const auto& [text, found] : cases)
    {
        EXPECT_EQ(questionWithAFullStopIn(text), found) << text;
    }
}

TEST(EventScriptLint, NoPlayedQuestionClosesWithAFullStop)
{
    for (const Script& s : allScripts())
    {
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            if (s.rows[i].code == EventCode::kMessage)
            {
                const std::string found = questionWithAFullStopIn(s.rows[i].param4);
                EXPECT_TRUE(found.empty()) << where(s, i) << ": a question closed with 。: " << found;
            }
        }
    }
}

// A line heard twice word for word reads as a slip: within one scene, and across a partner's
// epilogue and the ending that follows it in the same partner's branch.
TEST(EventScriptLint, NoPlayedLineRepeatsAnotherWordForWord)
{
    const Script* ending = nullptr;
    std::map<std::uint32_t, const Script*> epilogues; // partner -> story
    for (const Script& s : allScripts())
    {
        if (s.kind == Kind::Story && s.branches.size() == kPartners)
        {
            ending = &s;
        }
        else if (s.kind == Kind::Story && s.branches.size() == 1 && s.branches[0] != 0)
        {
            epilogues[s.branches[0]] = &s;
        }
        for (const std::uint32_t branch : s.branches)
        {
            std::map<std::string, size_t> heard;
            for (const size_t i : playedMessages(s, branch))
            {
                const auto [first, isNew] = heard.emplace(s.rows[i].param4, i);
                EXPECT_TRUE(isNew) << where(s, i) << " repeats row " << first->second + 1 << " of its event: "
                                   << s.rows[i].param4;
            }
        }
    }
    ASSERT_NE(ending, nullptr) << "no ending played in every partner's branch";
    ASSERT_EQ(epilogues.size(), kPartners);
    for (const auto& [partner, epilogue] : epilogues)
    {
        std::map<std::string, size_t> heard;
        for (const size_t i : playedMessages(*epilogue, partner))
        {
            heard.emplace(epilogue->rows[i].param4, i);
        }
        for (const size_t i : playedMessages(*ending, partner))
        {
            const auto found = heard.find(ending->rows[i].param4);
            EXPECT_TRUE(found == heard.end()) << where(*ending, i) << " repeats " << where(*epilogue, found->second)
                                              << ", heard just before it: " << ending->rows[i].param4;
        }
    }
}

namespace {

// A word a table built twice over ("肉料理" + "料理大全" = "肉料理料理大全"): any run of two or more
// characters followed at once by itself. Names and titles, never messages, where a run may repeat
// on purpose ("一蹦一蹦"). Empty when there is none.
std::string doubledWordIn(const std::string& name)
{
    std::u16string text;
    if (!e2d::StringUtils::UTF8ToUTF16(name, text))
    {
        return "";
    }
    for (size_t at = 0; at < text.size(); ++at)
    {
        for (size_t length = 2; at + 2 * length <= text.size(); ++length)
        {
            if (text.compare(at, length, text, at + length, length) == 0)
            {
                std::string word;
                return e2d::StringUtils::UTF16ToUTF8(text.substr(at, length), word) ? word + word : "a doubled word";
            }
        }
    }
    return "";
}

} // namespace

TEST(EventScriptLint, ADoubledWordIsFound)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"肉料理料理大全", "料理料理"},
        {"面包面包", "面包面包"},
        {"肉料理大全", ""},
        {"轻飘飘～", ""},
        {"噗哟哟", ""},
        {"哈哈哈", ""},
    };
    for (const auto& [name, found] : cases)
    {
        EXPECT_EQ(doubledWordIn(name), found) << name;
    }
}

// The names and titles the tables build from parts: achievements, dishes, ingredients, talk topics,
// chapters, punyons.
TEST(EventScriptLint, NoShownNameDoublesAWord)
{
    auto expectNone = [](const std::string& name, const std::string& at) {
        const std::string found = doubledWordIn(name);
        EXPECT_TRUE(found.empty()) << at << ": the word doubled in " << found << ": " << name;
    };
    for (const CAchievementData& a : CDatabase::getAchievementDatabase()->getAllData())
    {
        expectNone(a.title, "achievement_list achievement " + std::to_string(a.id));
    }
    for (const CFoodData& f : CDatabase::getFoodDatabase()->getAllData())
    {
        expectNone(f.name, "food_list dish " + std::to_string(f.id));
    }
    for (const CNeoStuffData& n : CDatabase::getNeoStuffDatabase()->getAllData())
    {
        expectNone(n.name, "neo_stuff_list ingredient " + std::to_string(n.id));
    }
    for (const CBasicStuffData& b : CDatabase::getBasicStuffDatabase()->getAllData())
    {
        expectNone(b.name, "basic_stuff_list ingredient " + std::to_string(b.id));
    }
    for (const CTalkData& t : CDatabase::getTalkDatabase()->getAllData())
    {
        expectNone(t.title, "talk_list talk " + std::to_string(t.id));
    }
    for (const CStoryData& st : CDatabase::getStoryDatabase()->getAllData())
    {
        expectNone(st.title, "story_list story " + std::to_string(st.id));
    }
    for (const CPunyonData& p : CDatabase::getPunyonDatabase()->getAllData())
    {
        expectNone(p.name, "punyon_list punyon " + std::to_string(p.id));
    }
}

// An achievement earned on one talk topic (kind 20, the topic in value 1) may name a topic only by
// the title of the one it is earned on: "尤卡丽的心里话" earned on "市场的未来" promises a talk the
// player never hears for it.
TEST(EventScriptLint, NoAchievementNamesATalkItIsNotEarnedOn)
{
    constexpr std::uint32_t kEarnedOnATalk = 20;
    const std::vector<CTalkData> talks = CDatabase::getTalkDatabase()->getAllData();
    std::map<std::uint32_t, const CTalkData*> byId;
    for (const CTalkData& t : talks)
    {
        byId[t.id] = &t;
    }
    size_t earnedOnTalks = 0;
    for (const CAchievementData& a : CDatabase::getAchievementDatabase()->getAllData())
    {
        if (a.type != kEarnedOnATalk)
        {
            continue;
        }
        ++earnedOnTalks;
        const auto earnedOn = byId.find(static_cast<std::uint32_t>(a.value1));
        ASSERT_NE(earnedOn, byId.end()) << "achievement_list achievement " << a.id << ": no talk " << a.value1;
        for (const CTalkData& t : talks)
        {
            const bool named = a.title.find(t.title) != std::string::npos || a.description.find(t.title) != std::string::npos;
            EXPECT_FALSE(named && t.title != earnedOn->second->title)
                << "achievement_list achievement " << a.id << " " << a.title << " names the talk 「" << t.title
                << "」 (talk " << t.id << ") but is earned on talk " << a.value1 << " 「" << earnedOn->second->title
                << "」";
        }
    }
    EXPECT_GT(earnedOnTalks, 0u) << "no achievement is earned on a talk";
}

TEST(EventScriptLint, TheScriptsUseEveryCommandKeywordAndEffect)
{
    std::map<std::uint32_t, std::set<std::string>> used; // code -> "p<n>=value" of the cells that choose
    std::set<std::string> expressions;
    for (const Script& s : allScripts())
    {
        for (const CEventData& row : s.rows)
        {
            std::set<std::string>& cells = used[row.code];
            cells.insert("");
            switch (row.code)
            {
            case 2:
                cells.insert(row.param2);
                break;
            case 5:
            case 7:
                cells.insert(row.param4);
                break;
            case 8:
            case 9:
                cells.insert(row.param2);
                break;
            case 10:
                cells.insert(row.param1);
                cells.insert(row.param2);
                break;
            case 12:
                cells.insert(row.param4);
                break;
            case EventCode::kMessage:
            {
                std::uint32_t chef = 0;
                if (isChef(row.param1, chef))
                {
                    expressions.insert(row.param3);
                    cells.insert(row.param2);
                }
                break;
            }
            case 16:
            case 17:
            case 18:
                cells.insert(row.param1);
                break;
            default:
                break;
            }
        }
    }
    struct Wanted
    {
        std::uint32_t code;
        std::vector<std::string> values;
    };
    std::vector<std::string> fruits;
    for (int n = 1; n <= 12; ++n)
    {
        fruits.push_back("伝説の実" + std::to_string(n));
    }
    const std::vector<Wanted> wanted = {
        {1, {""}},
        {2, {"黒", "白"}},
        {3, {""}},
        {4, {""}},
        {5, {"上", "右", "左", "下"}},
        {6, {""}},
        {7, {"上", "右", "左", "下"}},
        {8, {"決めポーズ", "ジャンプ"}},
        {9, {"気付く", "楽しい", "ぐしゃぐしゃ"}},
        {10,
         {"取り出す", "あげる", "持ち上げる", "分ける", "返す", "主人公食べる", "ジュリィ食べる", "主人公エフェクト",
          "ジュリィエフェクト"}},
        {10, fruits},
        {11, {""}},
        {12, {"リニア", "イン", "アウト", "インアウト", "ジャンプ"}},
        {EventCode::kMessage, {"右", "左", "中央"}},
        {14, {""}},
        {15, {""}},
        {16, {"メインテーマ", "ストーリー", "コメディ", "シリアス", "優しい", "アーバー"}},
        {17, {"13", "17", "21", "22", "24", "28", "30", "38", "39"}},
        {18,
         {"手紙", "画面揺れ", "ドラゴン出現", "ドラゴン消滅", "チャラい男回転", "ごつい男後ずさり", "チャラい男退場",
          "弱ジュリィ登場", "弱ジュリィ退場", "世界樹落葉", "お金出す", "お金渡す", "ジュリィ復活", "全員ジャンプ"}},
    };
    for (const Wanted& w : wanted)
    {
        for (const std::string& value : w.values)
        {
            EXPECT_TRUE(used[w.code].count(value)) << "no script uses code " << w.code << " with \"" << value << "\"";
        }
    }
    for (const char* expression :
         {"通常", "フィーバー", "喜", "怒", "哀", "楽", "特殊1", "特殊2", "試食1", "試食2", "試食3"})
    {
        EXPECT_TRUE(expressions.count(expression)) << "no chef's message shows the expression " << expression;
    }
}

// The talk window's text label as its layout draws it: the font, the size and the box.
struct TextBox
{
    std::string font;
    float size = 0;
    float width = 0;
    float height = 0;
};

TextBox talkWindowTextBox()
{
    const nlohmann::json layout =
        nlohmann::json::parse(arbor::test::readFile(sourceRoot() / "resources" / "layouts" / "CTalkWindow.json"));
    TextBox box;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object() && node.value("class", "") == "LabelTTF" && node.contains("properties"))
        {
            TextBox found;
            for (const auto& p : node["properties"])
            {
                const std::string name = p.value("name", "");
                if (name == "fontName")
                    found.font = p["value"].get<std::string>();
                else if (name == "fontSize")
                    found.size = p["value"].get<float>();
                else if (name == "dimensions")
                {
                    found.width = p["value"][0].get<float>();
                    found.height = p["value"][1].get<float>();
                }
            }
            // The message label is the one with a box; the speaker's name label has none.
            if (found.width > 0)
            {
                box = found;
            }
        }
        if (node.is_structured())
        {
            for (const auto& child : node)
            {
                walk(child);
            }
        }
    };
    walk(layout);
    return box;
}

class EventScriptLintLayout : public WindowTest
{
};

// One line of the talk window as the label laid a message out: its text and whether the label's
// wrapping started it (rather than a line break the message holds).
struct ShownLine
{
    std::u16string text;
    bool wrapped = false;
};

// The lines of a laid-out label. Every visible letter has a sprite on its line, in text order, so a
// letter that sits a line lower than the one before it starts a line; when the previous letter was a
// written line break, the message started it, else the wrapping did. Empty when the letters cannot
// be matched to the text.
std::vector<ShownLine> shownLines(e2d::Label* label, const std::string& utf8)
{
    std::u16string text;
    if (!e2d::StringUtils::UTF8ToUTF16(utf8, text))
    {
        return {};
    }
    std::vector<float> rows;
    for (int j = 0; j < label->getStringLength(); ++j)
    {
        if (e2d::Sprite* letter = label->getLetter(j))
        {
            rows.push_back(letter->getPositionY());
        }
    }
    std::vector<ShownLine> lines;
    size_t next = 0;
    bool broken = true;
    float lineY = 0;
    for (const char16_t c : text)
    {
        if (c == u'\n')
        {
            broken = true;
            continue;
        }
        if (e2d::StringUtils::isUnicodeSpace(c))
        {
            if (!lines.empty())
                lines.back().text += c;
            continue;
        }
        if (next >= rows.size())
        {
            return {};
        }
        // Letters of one line differ in height by less than half a line.
        const float y = rows[next++];
        if (broken || y < lineY - label->getLineHeight() / 2)
        {
            lines.push_back({{}, !broken});
            lineY = y;
        }
        broken = false;
        lines.back().text += c;
    }
    if (next != rows.size())
    {
        return {};
    }
    return lines;
}

// Marks that close what comes before them, which the wrapping must not carry to a line's start.
bool closesTheLineBefore(char16_t c)
{
    return std::u16string(u"，。、！？：；…～」』）☆♪").find(c) != std::u16string::npos;
}

// What a reader stumbles on in the laid-out lines: a written line the window wraps (mid-word, as
// Chinese wraps anywhere), punctuation carried to a line's start, a line of punctuation alone.
std::vector<std::string> lineProblems(const std::vector<ShownLine>& lines)
{
    if (lines.empty())
    {
        return {"the letters of the laid-out message do not match its text"};
    }
    std::vector<std::string> problems;
    for (const ShownLine& line : lines)
    {
        if (!line.wrapped)
        {
            continue;
        }
        std::string shown;
        (void)e2d::StringUtils::UTF16ToUTF8(line.text, shown);
        problems.push_back("a written line wider than the window wraps at \"" + shown +
                           "\"; break it at a comma");
        bool onlyPunctuation = true;
        for (const char16_t c : line.text)
        {
            onlyPunctuation = onlyPunctuation && closesTheLineBefore(c);
        }
        if (onlyPunctuation)
        {
            problems.push_back("the wrapping leaves punctuation alone on a line: \"" + shown + "\"");
        }
        else if (closesTheLineBefore(line.text.front()))
        {
            problems.push_back("punctuation starts a line after the wrapping: \"" + shown + "\"");
        }
    }
    return problems;
}

TEST_F(EventScriptLintLayout, EveryMessageFitsTheTalkWindow)
{
    const TextBox box = talkWindowTextBox();
    ASSERT_GT(box.width, 0) << "no text box in CTalkWindow.json";
    // The longest name the name entry keeps: six characters, each as wide as the widest glyphs.
    const std::string longestName = "六个字的名字";
    // The measure itself: eight short lines never fit.
    e2d::Label* tooLong =
        e2d::Label::createWithTTF("一\n二\n三\n四\n五\n六\n七\n八", box.font, box.size, e2d::Size(box.width, 0));
    ASSERT_NE(tooLong, nullptr) << "the font " << box.font << " is missing";
    EXPECT_GT(tooLong->getContentSize().height, box.height);
    for (const Script& s : allScripts())
    {
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            const CEventData& row = s.rows[i];
            if (row.code != EventCode::kMessage)
            {
                continue;
            }
            std::string text = replaceAll(CEventScreen::messageText(row.param4), "<username>", longestName);
            text = replaceAll(text, "<c>", "");
            e2d::Label* label = e2d::Label::createWithTTF(text, box.font, box.size, e2d::Size(box.width, 0));
            ASSERT_NE(label, nullptr) << "the font " << box.font << " is missing";
            EXPECT_LE(label->getContentSize().height, box.height)
                << where(s, i) << ": the message overflows the talk window: " << row.param4;
            for (const std::string& problem : lineProblems(shownLines(label, text)))
            {
                ADD_FAILURE() << where(s, i) << ": " << problem << ": " << row.param4;
            }
        }
    }
}

// The line check on written messages, each as the window lays it out.
TEST_F(EventScriptLintLayout, AWrappedLineOrAPunctuationLineFails)
{
    const TextBox box = talkWindowTextBox();
    ASSERT_GT(box.width, 0) << "no text box in CTalkWindow.json";
    struct Case
    {
        const char* name;
        const char* text;
        const char* problem; // empty: no problem
    };
    const Case cases[] = {
        {"nineteen characters fit", "一二三四五六七八九十一二三四五六七八九", ""},
        {"a silent beat on its own written line", "……\n嗯。", ""},
        {"a written line wider than the window", "一二三四五六七八九十一二三四五六七八九十一", "wider than the window"},
        // A full stop or a comma is narrow enough to hang at the end of a full line.
        {"a full stop after a full line", "一二三四五六七八九十一二三四五六七八九。", ""},
        // The wrapping never leaves a closing mark alone or at a line's start: the two characters
        // before it go down with it, a word more likely than one.
        {"a wave dash wrapped", "一二三四五六七八九十一二三四五六七八九～", "wraps at \"八九～\""},
        {"a closing quote and a full stop wrapped", "一二三四五六七八九十一二三四五六七八九」。",
         "wraps at \"八九」。\""},
        {"a wave dash wrapped before more text", "一二三四五六七八九十一二三四五六七八九～好", "wraps at \"八九～好\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::Label* label = e2d::Label::createWithTTF(c.text, box.font, box.size, e2d::Size(box.width, 0));
        ASSERT_NE(label, nullptr) << "the font " << box.font << " is missing";
        const std::vector<std::string> problems = lineProblems(shownLines(label, c.text));
        if (std::string(c.problem).empty())
        {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        std::string all;
        for (const std::string& p : problems)
        {
            all += p + "\n";
        }
        EXPECT_NE(all.find(c.problem), std::string::npos) << "no problem names \"" << c.problem << "\":\n" << all;
    }
}

namespace {

// The atlases the game puts in the frame cache at start, which any script may draw from.
const char* const kGameAtlases[] = {"characterAtlas.plist", "cockpitAtlas.plist", "shopAtlas.plist",
                                    "eventAtlas.plist",     "homeAtlas.plist",    "questAtlas.plist",
                                    "shopSceneAtlas.plist"};

// Half a second a frame: a fade, a walk or a wait takes a frame or a few, a message three.
constexpr int kStepMicroseconds = 500000;
constexpr float kStepSeconds = kStepMicroseconds / 1e6f;
// Every 32nd frame is drawn; the others run the timers and actions alone, as the main loop does
// before it draws (drawing through the software rasteriser is most of the time a frame takes).
constexpr size_t kDrawEvery = 32;
// The frames a script may take: a few a row, and the finish.
constexpr size_t kFramesPerRow = 8;
constexpr size_t kFramesToFinish = 20;
// The scripts are dealt into slices, which the test shards run side by side.
constexpr int kSlices = 6;

template <class T> void collect(e2d::Node* node, std::vector<T*>& out)
{
    if (T* found = dynamic_cast<T*>(node))
    {
        out.push_back(found);
    }
    for (e2d::Node* child : node->getChildren())
    {
        collect(child, out);
    }
}

// A log line about a missing image that is marked pending (see kPendingArt).
bool namesPendingArt(const std::string& line)
{
    for (const PendingArt& p : kPendingArt)
    {
        if (line.find(std::string("\"") + p.prefix) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

bool shownOnScreen(e2d::Node* node)
{
    for (; node != nullptr; node = node->getParent())
    {
        if (!node->isVisible())
        {
            return false;
        }
    }
    return true;
}

} // namespace

// Every script played to its end on an event screen, as its caller lays it (the tutorials dimming
// the scene below) and in every branch its caller gives it, by a player who reads each message and
// taps it closed. Time runs in large steps. A log line, a script still playing after its frame
// bound, a finish callback run other than once or anything left on the scene fails the script,
// named by table, event and row.
class EventScriptPlayer : public EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* atlas : kGameAtlases)
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        // Every log line is kept while the scripts play.
        console_ = new e2d::Console();
        console_->setChannel({[](int, const void*, size_t) {}, [](int, void*, size_t) -> ssize_t { return 0; },
                              [](int) {}});
        console_->getCommands().at("debugmsg").callback(0, "on");
        e2d::setLogConsole(console_);
    }
    void TearDown() override
    {
        if (console_ != nullptr)
        {
            e2d::setLogConsole(director_->getConsole());
            console_->release();
        }
        EventTest::TearDown();
    }

    void playScript(const Script& s, std::uint32_t branch);

    // What a player does on a frame: reads on through the message up (a tap completes the typing,
    // the next one closes it), confirms a window a set piece has opened (the name entry, its
    // confirmation), or else taps the middle of the screen, where the letter's pages turn.
    void actAsPlayer()
    {
        std::vector<CTalkWindow*> windows;
        collect(scene_, windows);
        for (CTalkWindow* window : windows)
        {
            const int state = window->getState();
            if (shownOnScreen(window) && window->getLayer()->isInputEnabled() &&
                (state == CTalkWindow::kStateTyping || state == CTalkWindow::kStateComplete))
            {
                push(window);
                return;
            }
        }
        std::vector<e2d::extension::ControlButton*> buttons;
        collect(scene_, buttons);
        // The last one found is the window added last, on top: a confirmation over the name entry.
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        {
            e2d::extension::ControlButton* button = *it;
            if (button->getCurrentTitle() == "OK" && button->isEnabled() && shownOnScreen(button))
            {
                const e2d::Size size = button->getContentSize();
                tap(button->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
                return;
            }
        }
        if (windows.empty())
            tap(e2d::Vec2(320, 480));
    }

    // One frame of kStepSeconds, drawn or not. An undrawn one leaves the Director's clock, so the
    // next drawn frame is again one step after it.
    void step(bool draw)
    {
        if (draw)
        {
            frame(kStepMicroseconds);
            return;
        }
        director_->getScheduler()->update(kStepSeconds);
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Fails the script for each log line since the last look when a problem was logged among them
    // (lines that only inform, such as the letter's signature, are no fault), at the row the
    // screen's own line names (the lines of a frame come from its rows), else at the row it has
    // reached.
    void expectNoNewLogLine(const Script& s, std::uint32_t branch, const CEventScreen* screen)
    {
        const std::vector<std::string> lines = console_->getPendingDebugMessages();
        const unsigned long problems = e2d::logProblemCount();
        if (problems == problemsSeen_)
        {
            linesSeen_ = lines.size();
            return;
        }
        problemsSeen_ = problems;
        std::uint32_t row = screen->getProgramCounter();
        for (size_t i = linesSeen_; i < lines.size(); ++i)
        {
            const size_t at = lines[i].find("[event " + std::to_string(s.no) + " row ");
            if (at != std::string::npos)
            {
                row = string2value<std::uint32_t>(lines[i].substr(lines[i].find(" row ", at) + 5));
                break;
            }
        }
        for (; linesSeen_ < lines.size(); ++linesSeen_)
        {
            if (!namesPendingArt(lines[linesSeen_]))
            {
                ADD_FAILURE() << where(s, row > 0 ? row - 1 : 0) << " (branch " << branch
                              << "): logged: " << lines[linesSeen_];
            }
        }
    }

    e2d::Console* console_ = nullptr;
    size_t linesSeen_ = 0;
    unsigned long problemsSeen_ = e2d::logProblemCount();
};

void EventScriptPlayer::playScript(const Script& s, std::uint32_t branch)
{
    const ptrdiff_t childrenBefore = scene_->getChildrenCount();
    finishes_ = 0;
    CEventScreen* screen = screenWith(s.rows, branch);
    ASSERT_NE(screen, nullptr);
    screen->dimOnPlay = s.kind == Kind::Tutorial;
    screen->play([this] { ++finishes_; });
    expectNoNewLogLine(s, branch, screen);
    const size_t bound = kFramesPerRow * s.rows.size() + kFramesToFinish;
    for (size_t n = 0; n < bound && inScene(screen); ++n)
    {
        actAsPlayer();
        step(n % kDrawEvery == 0);
        expectNoNewLogLine(s, branch, screen);
    }
    if (inScene(screen))
    {
        const std::uint32_t counter = screen->getProgramCounter();
        ADD_FAILURE() << where(s, counter > 0 ? counter - 1 : 0) << " (branch " << branch
                      << "): still playing after " << bound << " frames, waiting at this row";
    }
    // A callback run late, or twice, would show now.
    frames(2);
    EXPECT_EQ(finishes_, 1) << tableOf(s.no) << " event " << s.no << " (branch " << branch
                            << "): the finish callback ran " << finishes_ << " times";
    expectNoNewLogLine(s, branch, screen);
    EXPECT_EQ(scene_->getChildrenCount(), childrenBefore)
        << tableOf(s.no) << " event " << s.no << " (branch " << branch << "): left nodes on the scene";
    // The next script starts on a clear scene.
    while (scene_->getChildrenCount() > childrenBefore)
        scene_->getChildren().back()->removeFromParent();
}

class EventScriptPlay : public EventScriptPlayer, public ::testing::WithParamInterface<int>
{
};

// The player itself: a script that logs, and one that outwaits its bound, fail at their row.
TEST_F(EventScriptPlayer, ALoggedRowAndAScriptPastItsBoundFailAtTheirRow)
{
    struct Case
    {
        const char* name;
        CEventData bad;
        const char* failure;
    };
    const Case cases[] = {
        {"a background not in the bundle", eventRow(3, "no_such_background.png"), "event 900 row 2 (branch 0): logged"},
        {"a wait past the bound", eventRow(15, "100"), "event 900 row 2 (branch 0): still playing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Script script;
        script.no = 900;
        script.rows = {eventRow(EventCode::kMessage, "主人公", "", "", "嗯"), c.bad,
                       eventRow(EventCode::kMessage, "主人公", "", "", "好")};
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            playScript(script, 0);
        }
        bool named = false;
        for (int i = 0; i < failures.size(); ++i)
        {
            named = named || std::string(failures.GetTestPartResult(i).message()).find(c.failure) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no failure names \"" << c.failure << "\"";
    }
}

TEST_P(EventScriptPlay, EveryScriptPlaysToItsEndInEveryBranch)
{
    const std::vector<Script>& scripts = allScripts();
    ASSERT_EQ(scripts.size(), 356u);
    for (size_t i = static_cast<size_t>(GetParam()); i < scripts.size(); i += kSlices)
    {
        for (const std::uint32_t branch : scripts[i].branches)
        {
            playScript(scripts[i], branch);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, EventScriptPlay, ::testing::Range(0, kSlices));
