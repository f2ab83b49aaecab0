// Headless frames of the dungeon run's busiest moment: the real dungeon scene (background,
// foreground, player, partner, cockpit) with 48 punyons in formation, one of them carrying a pile
// of 50, the table in place and its 40 smoke puffs swelling. A frame is the Director's update and
// draw on a fixed 1/60 s clock, glFinish and a 1-pixel read back. Counters: the median and 90th
// percentile frame times, the same scene's median without the crowd (punyons and puffs hidden,
// alternated frame by frame with the busy ones), the machine's cores and its one-minute load
// average when the frames were taken. Pin glibc's heap trimming for fair figures:
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432

#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "common/sound/CArborSound.h"
#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "data/CDatabase.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"
#include "platform/GLViewImpl.h"
#include "BenchGL.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/quest/dungeon/CDungeonBackground.h"
#include "scenes/quest/dungeon/CDungeonLayer.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CDungeonScene.h"
#include "scenes/quest/dungeon/CDungeonTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr std::uint32_t kPunyons = 48;
constexpr std::uint32_t kPile = 50;
constexpr int kSettleFrames = 240;
constexpr int kFramePairs = 300;

e2d::Director::WallTime wallTime{1000, 0};

e2d::HeadlessGLContext* glContext()
{
    return arbor::bench::sharedGLContext(kWidth, kHeight);
}

double percentile(std::vector<double> values, double at)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(at * static_cast<double>(values.size())))];
}

std::string saveFolder;

// A save of its own in a fresh folder: the bench never touches a player's save.
bool prepareGame()
{
    char folder[] = "/tmp/arbor_dungeon_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    saveFolder = folder;
    setenv("ALSOFT_DRIVERS", "null", 0);
    e2d::FileUtils::getInstance()->setWritablePath(saveFolder + "/");
    setRandomSeed(7);
    CDatabase::initialize();
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    for (std::uint32_t t = 1; t <= CSavedataUser::kTutorialCount; ++t)
        user->setTutorialShown(t, true);
    user->setStaminaMax(99);
    user->setStamina(99);
    user->setMoney(100000);
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    for (const char* atlas : {"cockpitAtlas.plist", "characterAtlas.plist", "questAtlas.plist", "dungeonAtlas.plist",
                              "shopSceneAtlas.plist", "eventAtlas.plist"})
        frames->addSpriteFramesWithFile(atlas);
    return frames->getSpriteFrameByName("punyon_1_0_0.png") != nullptr;
}

void step(e2d::Director* director)
{
    wallTime.microseconds += 16667;
    wallTime.seconds += wallTime.microseconds / 1000000;
    wallTime.microseconds %= 1000000;
    director->mainLoop();
}

// The crowd at the table: punyons in their formation places, the last carrying the pile; the
// table comes in. Returns what the quiet frames hide.
std::vector<e2d::Node*> gatherCrowd(CDungeonScene* scene)
{
    CDungeonLayer* layer = scene->getLayer();
    // The run's own waves would add punyons at random; this moment is built by hand.
    layer->unscheduleCallback("wave");
    layer->unscheduleCallback("wait");
    std::vector<e2d::Node*> crowd;
    // The run's first tick has already dropped a few; the rest make up the 48.
    for (e2d::Node* child : layer->getCharacterNode()->getChildren())
    {
        if (dynamic_cast<CDungeonPunyon*>(child) != nullptr)
            crowd.push_back(child);
    }
    const std::uint32_t stuffId = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(1).front().id;
    for (std::uint32_t i = static_cast<std::uint32_t>(crowd.size()); i < kPunyons; ++i)
    {
        CDungeonPunyon* punyon = CDungeonPunyon::create();
        punyon->setScene(scene);
        punyon->setSerialNumber(i);
        punyon->setup(1 + i % 3, stuffId, i + 1 == kPunyons ? kPile : 1 + i % 4, CDungeonPunyon::Mode::Normal);
        layer->getCharacterNode()->addChild(punyon);
        punyon->setPosition(punyon->getFollowPoint());
        punyon->moveToFollowPoint();
        crowd.push_back(punyon);
    }
    layer->getBackground()->showTable([] {});
    return crowd;
}

void BM_DungeonBusiestMoment(benchmark::State& state)
{
    if (!glContext() || !glContext()->makeCurrent())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    if (!prepareGame())
    {
        state.SkipWithError("no game resources (build the resources target)");
        return;
    }
    e2d::Director::setWallClock([](e2d::Director::WallTime& out) {
        out = wallTime;
        return true;
    });
    e2d::Director* director = e2d::Director::getInstance();
    director->setOpenGLView(e2d::GLViewImpl::createWithContext(glContext()));
    director->setProjection(e2d::Director::Projection::_2D);
    director->getOpenGLView()->setDesignResolutionSize(float(kWidth), float(kHeight),
                                                       e2d::ResolutionPolicy::FIXED_WIDTH);

    CDungeonScene* scene = CDungeonScene::create();
    if (scene == nullptr)
    {
        state.SkipWithError("no dungeon scene");
        return;
    }
    scene->setup(CDatabase::getDungeonDatabase()->getDataWithID(1),
                 CDatabase::getFoodDatabase()->getDataWithID(CDatabaseFood::kWorldTreeLeafId));
    director->runWithScene(scene);
    step(director);
    std::vector<e2d::Node*> crowd = gatherCrowd(scene);
    // The table slides in, then smokes; the punyons reach their places.
    for (int i = 0; i < kSettleFrames; ++i)
        step(director);
    CDungeonTable* table = scene->getLayer()->getBackground()->getTable();
    table->showSmokes();
    for (int i = 0; i < 120; ++i)
        step(director);
    for (e2d::Sprite* puff : table->getSmokes())
        crowd.push_back(puff);

    auto frame = [&](bool busy) {
        for (e2d::Node* node : crowd)
            node->setVisible(busy);
        e2d::GLStateCache::invalidateStateCache();
        const auto start = std::chrono::steady_clock::now();
        step(director);
        e2d::gl::Finish();
        glContext()->readPixel(0, 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    std::vector<double> busy;
    std::vector<double> quiet;
    double load = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kFramePairs; ++i)
        {
            // Which side goes first alternates too.
            if (i % 2 == 0)
            {
                busy.push_back(frame(true));
                quiet.push_back(frame(false));
            }
            else
            {
                quiet.push_back(frame(false));
                busy.push_back(frame(true));
            }
        }
        getloadavg(&load, 1);
    }
    state.counters["busy_ms"] = percentile(busy, 0.5) * 1e3;
    state.counters["busy_p90_ms"] = percentile(busy, 0.9) * 1e3;
    state.counters["quiet_ms"] = percentile(quiet, 0.5) * 1e3;
    std::size_t punyons = 0;
    for (e2d::Node* child : scene->getLayer()->getCharacterNode()->getChildren())
        punyons += dynamic_cast<CDungeonPunyon*>(child) != nullptr ? 1 : 0;
    state.counters["punyons"] = double(punyons);
    state.counters["smoke_puffs"] = double(table->getSmokes().size());
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load1"] = load;

    director->purgeDirector();
    // The sound engines close their device before the process ends, or OpenAL's exit asserts.
    CArborSound::destroyInstanceForTest();
    e2daudio::SimpleAudioEnginePlatform::end();
    CDAudioManager::end();
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    std::error_code ignored;
    std::filesystem::remove_all(saveFolder, ignored);
}

} // namespace

BENCHMARK(BM_DungeonBusiestMoment)->Iterations(1)->Unit(benchmark::kMillisecond);
