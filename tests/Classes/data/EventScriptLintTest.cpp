// The shipped event scripts, checked without playing them: every row as the event screen reads it,
// the pictures and images the rows name, the chefs' pictures beside their messages, the scripts that
// play over a running scene, the commands and keywords the scripts use as a whole, and every message
// laid out in the talk window's text label. A bad row names its table, event and row.
#include "Classes/scenes/event/EventFixture.h"
#include "core/Console.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "extension/ControlButton.h"
#include "data/CDatabase.h"
#include "data/CDatabaseDungeonTalk.h"
#include "data/CDatabaseEvent.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseStory.h"
#include "data/CDatabaseTalk.h"
#include "library/StringUtility.h"
#include "scenes/event/CEventCharacterPicture.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/event/CEventSprite.h"
#include "scenes/story/CStoryScene.h"
#include "support/BundleContent.h"
#include "text/Label.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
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
            if (row.code == 13 && isChef(row.param1, chef))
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
            else if (row.code == 13 && isChef(row.param1, chef) &&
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
            case 13:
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
        {13, {"右", "左", "中央"}},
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
            if (row.code != 13)
            {
                continue;
            }
            std::string text = replaceAll(CEventScreen::messageText(row.param4), "<username>", longestName);
            text = replaceAll(text, "<c>", "");
            e2d::Label* label = e2d::Label::createWithTTF(text, box.font, box.size, e2d::Size(box.width, 0));
            ASSERT_NE(label, nullptr) << "the font " << box.font << " is missing";
            EXPECT_LE(label->getContentSize().height, box.height)
                << where(s, i) << ": the message overflows the talk window: " << row.param4;
        }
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

    // Fails the script for each log line since the last look, at the row the screen's own line
    // names (the lines of a frame come from its rows), else at the row it has reached.
    void expectNoNewLogLine(const Script& s, std::uint32_t branch, const CEventScreen* screen)
    {
        const std::vector<std::string> lines = console_->getPendingDebugMessages();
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
        script.rows = {eventRow(13, "主人公", "", "", "嗯"), c.bad, eventRow(13, "主人公", "", "", "好")};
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
