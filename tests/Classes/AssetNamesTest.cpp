// Every asset name the game can form must be in the built bundle: a frame of one of its atlases
// or one of its files (fonts through the file-name lookup). The names are collected from the
// source: quoted names with an asset extension in Classes/, each format pattern expanded over the
// range declared for it below, and every frame and file the layout sources name. A pattern with
// no declared range fails, so new code cannot form a name nobody checks.
#include "data/CDatabase.h"
#include "data/CDatabaseAchievement.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CDatabasePunyon.h"
#include "data/CDatabaseVisitor.h"
#include "support/BundleContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using arbor::test::bundleRoot;
using arbor::test::sourceRoot;

namespace
{

const char* const kAtlasNames[] = {"characterAtlas", "cockpitAtlas", "shopAtlas",      "eventAtlas",   "homeAtlas",
                                   "questAtlas",     "shopSceneAtlas", "dungeonAtlas", "developAtlas", "bonusAtlas"};
// Files the game writes under the writable path, never reads from the bundle.
const char* const kWrittenNames[] = {"screenshot.jpg"};
const char* const kAssetExtensions[] = {".png", ".jpg", ".plist", ".fnt", ".mp3",
                                       ".wav", ".ogg", ".otf",  ".ttf",  ".ttc"};

// A file name with an asset extension: no quotes, backslashes or spaces in it.
bool isAssetName(const std::string& s)
{
    if (s.find_first_of("\"\\ \t") != std::string::npos)
    {
        return false;
    }
    for (const char* ext : kAssetExtensions)
    {
        const size_t n = std::strlen(ext);
        if (s.size() > n && s.compare(s.size() - n, n, ext) == 0)
        {
            return true;
        }
    }
    return false;
}

// The texts between pairs of double quotes on a line that are asset names.
std::vector<std::string> quotedAssetNames(const std::string& line)
{
    std::vector<std::string> out;
    size_t open = line.find('"');
    while (open != std::string::npos)
    {
        const size_t close = line.find('"', open + 1);
        if (close == std::string::npos)
        {
            break;
        }
        const std::string text = line.substr(open + 1, close - open - 1);
        if (isAssetName(text))
        {
            out.push_back(text);
            open = line.find('"', close + 1);
        }
        else
        {
            // The closing quote may open the next text (a name after a non-name).
            open = close;
        }
    }
    return out;
}

std::string format(const char* pattern, unsigned a, unsigned b = 0, unsigned c = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

std::vector<unsigned> characterIds()
{
    std::vector<unsigned> ids;
    for (const CMainCharacterData& chef : CDatabase::getMainCharacterDatabase()->getAllData())
    {
        ids.push_back(chef.id);
    }
    for (const CVisitorData& visitor : CDatabase::getVisitorDatabase()->getAllData())
    {
        ids.push_back(visitor.characterId);
    }
    // The hero, the spirit Julie, her true form and the story's other walkers.
    for (unsigned id : {7u, 8u, 9u, 201u, 202u, 203u, 204u, 205u})
    {
        ids.push_back(id);
    }
    return ids;
}

// A format pattern, the names it forms over its declared range, and, for art that a later
// piece of the game draws, what draws it (those names may still be missing).
struct Range
{
    const char* pattern;
    std::function<std::vector<std::string>()> expand;
    const char* pendingArt;
};

std::vector<std::string> upTo(const char* pattern, unsigned first, unsigned last)
{
    std::vector<std::string> out;
    for (unsigned i = first; i <= last; ++i)
    {
        out.push_back(format(pattern, i));
    }
    return out;
}

template <typename Table, typename Get> std::vector<std::string> fromTable(Table* table, Get get)
{
    std::vector<std::string> out;
    for (const auto& record : table->getAllData())
    {
        out.push_back(get(record));
    }
    return out;
}

const std::vector<Range>& declaredRanges()
{
    static const std::vector<Range> kRanges = {
        // Walking characters: every chef and visitor, four directions, three walk frames.
        {"chara_%u_%u_%u.png",
         [] {
             std::vector<std::string> out;
             for (unsigned id : characterIds())
             {
                 for (unsigned dir = 0; dir < 4; ++dir)
                 {
                     for (unsigned step = 0; step < 3; ++step)
                     {
                         out.push_back(format("chara_%u_%u_%u.png", id, dir, step));
                     }
                 }
             }
             return out;
         },
         nullptr},
        // Coins by denomination 1, 10, 100, 1000.
        {"icon_money_%u.png", [] { return upTo("icon_money_%u.png", 1, 4); }, nullptr},
        // The bonus scenes' cherry petals and leaves, three of each.
        {"bonus_chara_3_0_%u.png", [] { return upTo("bonus_chara_3_0_%u.png", 0, 2); }, nullptr},
        {"bonus_chara_9_0_%u.png", [] { return upTo("bonus_chara_9_0_%u.png", 0, 2); }, nullptr},
        {"icon_achievement_%u.png",
         [] {
             std::set<unsigned> ranks;
             for (const CAchievementData& a : CDatabase::getAchievementDatabase()->getAllData())
             {
                 ranks.insert(a.rank);
             }
             std::vector<std::string> out;
             for (unsigned rank : ranks)
             {
                 out.push_back(format("icon_achievement_%u.png", rank));
             }
             return out;
         },
         nullptr},
        // The house-ad icons shown on this platform.
        {"app_icon_%02d.png", [] { return upTo("app_icon_%02d.png", 1, 4); }, nullptr},
        // Every dish of the table and the failed dish (ID 0) of a development.
        {"food_%u.png",
         [] {
             std::vector<std::string> out =
                 fromTable(CDatabase::getFoodDatabase(), [](const CFoodData& f) { return f.getImageFileName(); });
             out.push_back(CDatabase::getFoodDatabase()->getFailedFoodData().getImageFileName());
             return out;
         },
         nullptr},
        {"food_%u_small.png",
         [] {
             return fromTable(CDatabase::getFoodDatabase(), [](const CFoodData& f) { return f.getSmallImageFileName(); });
         },
         nullptr},
        // Only the rainbow dishes shimmer; for any other dish the file is absent by design.
        {"food_effect_%u_0.png",
         [] {
             std::vector<std::string> out;
             for (const CFoodData& f : CDatabase::getFoodDatabase()->getAllData())
             {
                 if (f.isRainbow())
                 {
                     out.push_back(f.getEffectImageFileName());
                 }
             }
             return out;
         },
         nullptr},
        {"basic_stuff_%u.png",
         [] {
             return fromTable(CDatabase::getBasicStuffDatabase(),
                              [](const CBasicStuffData& s) { return s.getImageFileName(); });
         },
         nullptr},
        {"neo_stuff_%u.png",
         [] {
             return fromTable(CDatabase::getNeoStuffDatabase(), [](const CNeoStuffData& s) { return s.getImageFileName(); });
         },
         nullptr},
        {"dungeon_bg_%u_%u.png",
         [] {
             return fromTable(CDatabase::getDungeonDatabase(),
                              [](const CDungeonData& d) { return d.getBackgroundFileName(); });
         },
         nullptr},
        {"dungeon_fg_%u_%u.png",
         [] {
             return fromTable(CDatabase::getDungeonDatabase(),
                              [](const CDungeonData& d) { return d.getForegroundFileName(); });
         },
         nullptr},
        {"dungeon_table_%u.png",
         [] {
             return fromTable(CDatabase::getDungeonDatabase(), [](const CDungeonData& d) { return d.getTableFileName(); });
         },
         nullptr},
        // The legendary fruits 1 to 12, before (1) and after (2) they ripen.
        {"legend_stuff_%u_%u.png",
         [] {
             std::vector<std::string> out;
             for (unsigned fruit = 1; fruit <= 12; ++fruit)
             {
                 out.push_back(format("legend_stuff_%u_%u.png", fruit, 1));
                 out.push_back(format("legend_stuff_%u_%u.png", fruit, 2));
             }
             return out;
         },
         nullptr},
        // Expressions 0 to 11 of each chef's picture (11 is the highest rarity's).
        {"chara_pic_%u_%u.png",
         [] {
             std::vector<std::string> out;
             for (const CMainCharacterData& chef : CDatabase::getMainCharacterDatabase()->getAllData())
             {
                 for (unsigned expression = 0; expression <= 11; ++expression)
                 {
                     out.push_back(chef.getPictureFileName(expression));
                 }
             }
             return out;
         },
         "event and chef scenes"},
        {"shop_board_%u_2.png",
         [] {
             return fromTable(CDatabase::getMainCharacterDatabase(),
                              [](const CMainCharacterData& c) { return c.getShopBoardFileName(); });
         },
         nullptr},
        // The quest road's shop cars: one per shop on the dungeon select screen and at the departure.
        {"dungeon_select_car_%u.png", [] { return upTo("dungeon_select_car_%u.png", 1, 6); }, nullptr},
        {"car_pic_%u.png", [] { return upTo("car_pic_%u.png", 1, 6); }, nullptr},
        {"car_pic_%u_shadow.png", [] { return upTo("car_pic_%u_shadow.png", 1, 6); }, nullptr},
        // The tasting sparkles by rarity band (below 2, below 4, the rest).
        {"tasting_%u.plist", [] { return upTo("tasting_%u.plist", 1, 3); }, nullptr},
        // Each shop's interior and its table, by chef.
        {"shop_bg_%u.png", [] { return upTo("shop_bg_%u.png", 1, 6); }, nullptr},
        {"shop_bg_table_%u.png", [] { return upTo("shop_bg_table_%u.png", 1, 6); }, nullptr},
        {"icon_category_%u_2.png",
         [] {
             return fromTable(CDatabase::getMainCharacterDatabase(),
                              [](const CMainCharacterData& c) { return c.getCategoryIconFileName(); });
         },
         nullptr},
        // The market's cars: each shop's car, its two animation frames and the shared shadow.
        {"car_%u%s.png",
         [] {
             std::vector<std::string> out;
             for (unsigned shop = 1; shop <= 6; ++shop)
             {
                 for (const char* suffix : {"", "_0", "_1"})
                 {
                     char name[32];
                     std::snprintf(name, sizeof name, "car_%u%s.png", shop, suffix);
                     out.push_back(name);
                 }
             }
             return out;
         },
         nullptr},
        // One balloon per upgrade kind.
        {"icon_balloon_%u.png", [] { return upTo("icon_balloon_%u.png", 0, 5); }, nullptr},
        {"rankup_balloon_%u.png", [] { return upTo("rankup_balloon_%u.png", 0, 2); }, nullptr},
        // The cook menu's frames and backgrounds, one per shop.
        {"food_frame_lock_%u.png", [] { return upTo("food_frame_lock_%u.png", 1, 6); }, nullptr},
        {"food_frame_develop_%u.png", [] { return upTo("food_frame_develop_%u.png", 1, 6); }, nullptr},
        {"food_frame_open_%u.png", [] { return upTo("food_frame_open_%u.png", 1, 6); }, nullptr},
        {"cookmenu_bg_%u.png", [] { return upTo("cookmenu_bg_%u.png", 1, 6); }, nullptr},
        {"cookmenu_sort_%u.png", [] { return upTo("cookmenu_sort_%u.png", 1, 6); }, nullptr},
        // Every punyon's rows 0 to 3 (all looked up; 0 walks, 3 stands), two frames each; the
        // book's list shows "_0_0".
        {"punyon_%u_%u_%u.png",
         [] {
             std::vector<std::string> out;
             for (const CPunyonData& p : CDatabase::getPunyonDatabase()->getAllData())
             {
                 for (unsigned row = 0; row <= 3; ++row)
                 {
                     for (unsigned frame = 0; frame <= 1; ++frame)
                     {
                         char name[48];
                         std::snprintf(name, sizeof name, "punyon_%u_%u_%u.png", p.id, row, frame);
                         out.push_back(name);
                     }
                 }
             }
             return out;
         },
         nullptr},
        {"punyon_%u_0_0.png",
         [] {
             return fromTable(CDatabase::getPunyonDatabase(),
                              [](const CPunyonData& p) { return format("punyon_%u_0_0.png", p.id); });
         },
         nullptr},
    };
    return kRanges;
}

// The names the game's start-up, sound manager and common screens load, whether or not their
// code has landed yet.
const char* const kStartUpNames[] = {
    "characterAtlas.plist", "cockpitAtlas.plist", "shopAtlas.plist", "characterAtlas.png", "norascii8x8.png",
    "norascii8x8r.png", "norascii8x8.fnt", "norascii8x8r.fnt", "Default-568@2x.png", "TsukuBRdGothicStd-D.otf",
    "AokaneStd-EB.otf", "PixelMplus10-Regular.ttf", "frame_bg.png", "ad_bg.png", "window_short_message.png",
    "icon_egg.png", "manpuku_gauge_full.png", "manpuku_gauge_half.png", "cursor_tutorial.png",
    "gauge_config_frame.png", "gauge_config_bar.png", "icon_dish_1.png", "chara_shadow.png", "chara_1_0_0.png",
    "bgm_main_1.mp3", "bgm_main_2.mp3", "bgm_story.mp3", "bgm_comedy.mp3", "bgm_serious.mp3", "bgm_kindness.mp3",
    "bgm_arbor.mp3", "bgm_dungeon.mp3", "jingle_cooking.mp3", "jingle_rankup.mp3", "se_click.wav", "se_pick.wav",
    "se_step.wav", "se_open.wav", "se_finish.wav", "se_bubble.wav", "se_break.wav", "se_punyon.wav", "se_eat.wav",
    "se_register.wav", "se_heal.wav", "se_toaster.wav", "se_smoke.mp3", "se_gong.mp3", "se_sheep.mp3",
    "se_wind.mp3", "se_brake.mp3", "se_kira.mp3", "se_spring.mp3", "se_charge.mp3", "se_magic.mp3", "se_kime.mp3",
    "se_jump.wav", "se_leaf.mp3", "se_run.mp3", "se_bird.mp3", "se_song.mp3", "se_dog.mp3",
    "se_cooking_success.mp3", "se_cooking_failure.mp3", "se_rainbow.mp3", "se_car_close.mp3", "se_car_idle_1.mp3",
    "se_car_idle_2.mp3", "se_car_start_1.mp3", "se_car_start_2.mp3", "se_car_start_3.mp3", "se_car_start_4.mp3",
    "se_bell.mp3", "se_dragon.mp3", "se_page.mp3", "se_key.mp3", "se_heart.mp3"};

// The backgrounds the event scripts change to (the lint of the scripts checks every name they use).
const char* const kEventBackgroundNames[] = {
    "event_bg_market_day.png", "event_bg_market_night.png", "event_bg_tree.png",
    "event_bg_area_1.png",     "event_bg_area_2.png",       "event_bg_area_3.png",
    "event_bg_area_4.png",     "event_bg_area_5.png",       "event_bg_area_6.png"};

// Frames of the built atlases, files of the bundle, and names the lookup dictionary maps to a file.
class Bundle
{
public:
    Bundle()
    {
        for (const char* atlas : kAtlasNames)
        {
            for (const auto& [name, frame] : arbor::test::readAtlas(bundleRoot() / (std::string(atlas) + ".plist")).frames)
            {
                names_.insert(name);
            }
        }
        for (const auto& e : fs::recursive_directory_iterator(bundleRoot()))
        {
            names_.insert(e.path().lexically_relative(bundleRoot()).generic_string());
        }
        const std::string lookup = arbor::test::readFile(bundleRoot() / "filename_lookup.plist");
        const e2d::Value root = e2d::readPropertyList(lookup.data(), lookup.size(), "filename_lookup.plist");
        if (root.getType() == e2d::Value::Type::MAP && root.asValueMap().count("filenames"))
        {
            for (const auto& [from, to] : root.asValueMap().at("filenames").asValueMap())
            {
                if (names_.count(to.asString()))
                {
                    names_.insert(from);
                }
            }
        }
    }
    bool has(const std::string& name) const { return names_.count(name) > 0; }
    size_t size() const { return names_.size(); }

private:
    std::set<std::string> names_;
};

struct Found
{
    std::string name;
    std::string where;
};

std::vector<Found> namesInCode()
{
    std::vector<Found> found;
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot() / "Classes"))
    {
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
        {
            continue;
        }
        std::istringstream in(arbor::test::readFile(e.path()));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
        {
            for (const std::string& name : quotedAssetNames(line))
            {
                found.push_back({name, fs::relative(e.path(), sourceRoot()).string() + ":" + std::to_string(number)});
            }
        }
    }
    return found;
}

// Every text value with an asset extension in the layout sources, wherever it sits.
void collectLayoutNames(const nlohmann::json& j, const std::string& where, std::vector<Found>& out)
{
    if (j.is_string())
    {
        const std::string s = j.get<std::string>();
        if (isAssetName(s))
        {
            out.push_back({s, where});
        }
    }
    else if (j.is_structured())
    {
        for (const auto& item : j)
        {
            collectLayoutNames(item, where, out);
        }
    }
}

} // namespace

TEST(AssetNames, EveryNameTheCodeFormsIsInTheBundle)
{
    CDatabase::initialize();
    const Bundle bundle;
    ASSERT_GT(bundle.size(), 0u) << "no bundle at " << bundleRoot();
    std::map<std::string, const Range*> ranges;
    for (const Range& r : declaredRanges())
    {
        ranges[r.pattern] = &r;
    }
    const std::vector<Found> found = namesInCode();
    ASSERT_FALSE(found.empty());
    for (const Found& f : found)
    {
        SCOPED_TRACE(f.where);
        if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".csv") == 0)
        {
            continue;
        }
        if (std::find(std::begin(kWrittenNames), std::end(kWrittenNames), f.name) != std::end(kWrittenNames))
        {
            continue;
        }
        if (f.name.find('%') == std::string::npos)
        {
            EXPECT_TRUE(bundle.has(f.name)) << f.name;
            continue;
        }
        const auto range = ranges.find(f.name);
        if (range == ranges.end())
        {
            ADD_FAILURE() << "the pattern " << f.name << " has no declared range in this test";
            continue;
        }
        if (range->second->pendingArt)
        {
            continue;
        }
        const std::vector<std::string> names = range->second->expand();
        EXPECT_FALSE(names.empty()) << f.name;
        for (const std::string& name : names)
        {
            EXPECT_TRUE(bundle.has(name)) << name << " (from " << f.name << ")";
        }
    }
}

TEST(AssetNames, DeclaredRangesAndStartUpNamesAreInTheBundle)
{
    CDatabase::initialize();
    const Bundle bundle;
    for (const char* name : kStartUpNames)
    {
        EXPECT_TRUE(bundle.has(name)) << name;
    }
    for (const char* name : kEventBackgroundNames)
    {
        EXPECT_TRUE(bundle.has(name)) << name;
    }
    for (const Range& r : declaredRanges())
    {
        SCOPED_TRACE(r.pattern);
        const std::vector<std::string> names = r.expand();
        EXPECT_FALSE(names.empty());
        int missing = 0;
        for (const std::string& name : names)
        {
            missing += !bundle.has(name);
            if (!r.pendingArt)
            {
                EXPECT_TRUE(bundle.has(name)) << name;
            }
        }
        // Art marked as still to come must lose that mark once it is drawn.
        if (r.pendingArt)
        {
            EXPECT_GT(missing, 0) << "all drawn: remove the pending mark of " << r.pattern;
        }
    }
}

TEST(AssetNames, EveryFrameAndFileTheLayoutSourcesNameIsInTheBundle)
{
    const fs::path layouts = sourceRoot() / "resources" / "layouts";
    if (!fs::is_directory(layouts))
    {
        GTEST_SUCCEED() << "no layout sources yet";
        return;
    }
    const Bundle bundle;
    std::vector<Found> found;
    for (const auto& e : fs::recursive_directory_iterator(layouts))
    {
        if (e.path().extension() == ".json")
        {
            collectLayoutNames(nlohmann::json::parse(arbor::test::readFile(e.path())),
                               fs::relative(e.path(), sourceRoot()).string(), found);
        }
    }
    for (const Found& f : found)
    {
        EXPECT_TRUE(bundle.has(f.name)) << f.name << " in " << f.where;
    }
}
