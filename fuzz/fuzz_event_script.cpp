// Event scripts: any table text loads through the event table's own reader, and each event it
// holds plays to its end on a headless screen in 0.25-second frames, every message tapped away.
// Whatever the rows say, nothing crashes, the finish callback runs at most once, and a finished
// screen has left its parent and stopped.
#include "common/window/CTalkWindow.h"
#include "common/window/CTalkWindowLayer.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "data/CDatabase.h"
#include "data/CDatabaseBase.h"
#include "data/CDatabaseEvent.h"
#include "platform/FileUtilsLinux.h"
#include "platform/GLView.h"
#include "platform/GLViewImpl.h"
#include "platform/HeadlessGLContext.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/event/CEventScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kMaxFrames = 4000;
constexpr std::int64_t kFrameMicroseconds = 250000;
// More events than this in one input add nothing but time.
constexpr std::size_t kMaxEvents = 8;

e2d::Director::WallTime gClock{1000, 0};

// The table text of the input as the only table; the reader's own header rule applies.
class FuzzEventTable : public CDatabaseEvent
{
public:
    explicit FuzzEventTable(std::string text) : CDatabaseEvent(false), text_(std::move(text)) { loadEventData(); }
    std::string getCSVTextWithIndex(std::uint32_t index) const override { return index == 0 ? text_ : ""; }
    void addData(std::vector<std::string> row) override
    {
        CDatabaseEvent::addData(row);
        // The cell the reader files the row under.
        if (numbers.size() < kMaxEvents)
            numbers.insert(csvcell::uint32(row, 1));
    }
    std::set<std::uint32_t> numbers;

private:
    std::string text_;
};

void frame(e2d::Director* director)
{
    gClock.microseconds += kFrameMicroseconds;
    while (gClock.microseconds >= 1000000)
    {
        gClock.microseconds -= 1000000;
        ++gClock.seconds;
    }
    director->mainLoop();
}

e2d::Director* setUp()
{
    // No sound device, and the save (never written here) in a folder of its own.
    setenv("ALSOFT_DRIVERS", "null", 0);
    static std::unique_ptr<e2d::HeadlessGLContext> context = e2d::HeadlessGLContext::create();
    if (!context || !context->makeCurrent())
    {
        std::fprintf(stderr, "fuzz_event_script: no headless GL context\n");
        std::abort();
    }
    char pattern[] = "/tmp/fuzz-event-script-XXXXXX";
    const char* writable = mkdtemp(pattern);
    static_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance())
        ->setWritablePath(std::string(writable ? writable : "/nonexistent") + "/");
    e2d::Director::setWallClock([](e2d::Director::WallTime& out) {
        out = gClock;
        return true;
    });
    e2d::Director* director = e2d::Director::getInstance();
    director->setOpenGLView(e2d::GLViewImpl::createWithContext(context.get()));
    director->setProjection(e2d::Director::Projection::_2D);
    director->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
    // The bundle (when the build has one) gives the screen its frames and the talk window.
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("characterAtlas.plist");
    frames->addSpriteFramesWithFile("cockpitAtlas.plist");
    frames->addSpriteFramesWithFile("eventAtlas.plist");
    CDatabase::initialize();
    director->runWithScene(e2d::Scene::create());
    frame(director);
    return director;
}

// Taps a message away: completes it while typing, closes it once complete.
void tapMessage(CEventScreen* screen)
{
    CTalkWindow* window = screen->getTalkWindow();
    if (window == nullptr || !window->getLayer()->isInputEnabled())
        return;
    if (window->getState() == CTalkWindow::kStateTyping || window->getState() == CTalkWindow::kStateComplete)
        window->getLayer()->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
}

void playEvent(e2d::Director* director, const std::vector<CEventData>& rows, std::uint32_t branch)
{
    e2d::Scene* scene = director->getRunningScene();
    CEventScreen* screen = CEventScreen::create();
    if (scene == nullptr || screen == nullptr)
        std::abort();
    screen->retain();
    screen->setEventData(rows);
    screen->branch = branch;
    scene->addChild(screen);
    int finishes = 0;
    screen->play([&finishes] { ++finishes; });
    for (int i = 0; i < kMaxFrames && finishes == 0; ++i)
    {
        tapMessage(screen);
        frame(director);
    }
    // A few frames more: nothing may run a second time.
    for (int i = 0; i < 8; ++i)
        frame(director);
    if (finishes > 1)
    {
        std::fprintf(stderr, "fuzz_event_script: the finish callback ran %d times\n", finishes);
        std::abort();
    }
    if (finishes == 1 && (screen->getParent() != nullptr || screen->isRunning() || screen->getPendingSerial() != 0))
    {
        std::fprintf(stderr, "fuzz_event_script: a finished screen is still in its scene or waiting\n");
        std::abort();
    }
    // A script that waits for ever (a wait of days) is taken away, as a scene change would.
    screen->removeFromParent();
    screen->release();
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static e2d::Director* director = setUp();
    const FuzzEventTable table(std::string(reinterpret_cast<const char*>(data), size));
    for (std::uint32_t number : table.numbers)
    {
        const std::vector<CEventData> rows = table.getDataWithNo(number);
        // The branch of the last row's id, so branch filtering is exercised too.
        playEvent(director, rows, rows.empty() ? 0 : rows.back().id % 8);
    }
    return 0;
}

// Fontconfig, under the system-font labels, keeps its pattern caches for the program's life; those
// are the library's own, not the screen's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
