#include "Soak.h"

#include "Playing.h"
#include "ScreenCheck.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/LiveRefs.h"
#include "data/CSavedataUtility.h"
#include "extension/Control.h"
#include "extension/ScrollView.h"
#include "extension/TableViewCell.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLView.h"
#include "platform/RegularFile.h"
#include "renderer/TextureCache.h"
#include "scene/MenuItem.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "ui/Widget.h"

#include <SDL2/SDL.h>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// A save is read back after this many events, besides at each scene entered.
constexpr long kCheckSaveEvery = 250;
// Frames between two events: time for a button's action to start before the next touch.
constexpr int kEventGap = 6;
// Frames an event waits at most for what the screen offers to rest (a button that pulses for good
// never does).
constexpr int kRestFrames = 20;
// Frames the route waits after a scene's last event, so that a scene change that event started
// ends while the soak has the frames (and the scene it leads to gets its share).
constexpr int kSettleAfterEvents = 60;
// Frames let pass at a return home before counting: the autoreleased objects go, and what the
// scene starts on entering (its windows sliding in) has settled.
constexpr int kSettleFrames = 30;
// Live objects or texture memory over the first return home by more than this fail.
constexpr double kGrowthLimit = 1.10;

constexpr const char* kHomeScene = "CHomeScene";

// A stable hash of the segment's name, so each segment has events of its own under one seed.
std::uint32_t nameHash(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char ch : text)
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    return hash;
}

// The save read back, once the game has read it (in the splash): until then there is none to write.
bool saveLoaded()
{
    return CSavedataUtility::hasInstance() && CSavedataUtility::getInstance()->isLoaded();
}

std::string checkLoadedSave(long* checks)
{
    if (!saveLoaded())
        return "";
    ++*checks;
    return checkSave();
}

bool tappable(e2d::Node* node)
{
    if (auto* control = dynamic_cast<e2d::extension::Control*>(node))
        return control->isEnabled();
    if (auto* item = dynamic_cast<e2d::MenuItem*>(node))
        return item->isEnabled();
    if (auto* widget = dynamic_cast<e2d::ui::Widget*>(node))
        return widget->isTouchEnabled() && widget->isEnabled();
    return false;
}

// Whether the centre of node shows in the window of the list it is in (true outside lists).
bool shownInList(e2d::Node* node)
{
    const e2d::Rect box = tapTarget(node);
    const e2d::Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    for (e2d::Node* up = node->getParent(); up != nullptr; up = up->getParent())
    {
        if (auto* list = dynamic_cast<e2d::extension::ScrollView*>(up))
            return list->getViewRectInWorld().containsPoint(centre);
    }
    return true;
}

// One thing a tap can press, and how the event's line names it.
struct Offer
{
    e2d::Node* node = nullptr; // tapped at the centre of its box
    std::string name;
    bool moving = false; // in motion as the screen check sees it (a window sliding or popping in)
};

std::string nameOf(const char* what, const e2d::Node* node)
{
    return std::string(what) + " " + (node->getName().empty() ? "(unnamed)" : node->getName());
}

// What the screen offers to a tap, in draw order: the buttons shown (visible with their ancestors)
// and the list cells, each in its list's window where it is in a list. windows: each window met
// and how many were offered before it.
void collectOffered(e2d::Node* node, std::vector<Offer>* found,
                    std::vector<std::pair<e2d::Node*, std::size_t>>* windows)
{
    if (node == nullptr || !node->isVisible())
        return;
    if (dynamic_cast<CWindowBase*>(node) != nullptr)
        windows->push_back({node, found->size()});
    if (tappable(node) && shownInList(node))
        found->push_back({node, nameOf("button", node)});
    else if (dynamic_cast<e2d::extension::TableViewCell*>(node) != nullptr && shownInList(node))
        found->push_back({node, nameOf("cell", node)});
    for (e2d::Node* child : node->getChildren())
        collectOffered(child, found, windows);
}

bool isAncestor(const e2d::Node* ancestor, e2d::Node* node)
{
    for (; node != nullptr; node = node->getParent())
    {
        if (node == ancestor)
            return true;
    }
    return false;
}

// What a player can press: on the screen, and under no window opened after it (a window takes
// every touch); each in motion or not as motion, noted at this frame, says.
std::vector<Offer> offeredNodes(e2d::Director* director, const ScreenMotion& motion)
{
    std::vector<Offer> found;
    std::vector<std::pair<e2d::Node*, std::size_t>> windows;
    collectOffered(director->getRunningScene(), &found, &windows);
    const e2d::Vec2 origin = director->getVisibleOrigin();
    const e2d::Size size = director->getVisibleSize();
    const e2d::Rect screen(origin.x, origin.y, size.width, size.height);
    std::vector<Offer> offered;
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        e2d::Node* node = found[i].node;
        const bool covered = std::any_of(windows.begin(), windows.end(), [node, i](const auto& window) {
            return window.second <= i ? false : !isAncestor(window.first, node);
        });
        const e2d::Rect box = tapTarget(node);
        if (covered || !screen.intersectsRect(box))
            continue;
        offered.push_back(found[i]);
        offered.back().moving = motion.meets(box);
    }
    return offered;
}

std::size_t countNodes(e2d::Node* node)
{
    if (node == nullptr)
        return 0;
    std::size_t count = 1;
    for (e2d::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

constexpr const char* kResultVariable = "ARBOR_SOAK_RESULT";

// The windows this process has opened, by class, for the soak's summary of what it reached.
std::map<std::string, long>& windowsOpened()
{
    static std::map<std::string, long> opened;
    return opened;
}

// Runs one child of the soak and waits for it; its exit status, or 128 + the signal that ended it.
// A segment gets its count and the file its end line goes to.
int runChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& taps,
             const std::string& result)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The environment as it is, but for the soak's own: the route's pass plays without them.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        if (std::strncmp(*variable, "ARBOR_SOAK_TAPS=", 16) != 0 &&
            std::strncmp(*variable, "ARBOR_SOAK_RESULT=", 18) != 0)
            variables.emplace_back(*variable);
    }
    if (!taps.empty())
        variables.push_back("ARBOR_SOAK_TAPS=" + taps);
    if (!result.empty())
        variables.push_back(std::string(kResultVariable) + "=" + result);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    fflush(stdout);
    fflush(stderr);
    pid_t child = 0;
    const int error = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (error != 0)
    {
        fprintf(stderr, "arbor: soak: cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return 127;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return 127;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

} // namespace

void soakNoteWindow(const std::string& window)
{
    ++windowsOpened()[window];
}

long soakTapsFromEnvironment()
{
    const char* text = std::getenv("ARBOR_SOAK_TAPS");
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value <= 0)
        return -1;
    return value;
}

namespace {

// The route's checkpoints copied from a folder another run of it made (ARBOR_SOAK_CHECKPOINTS):
// false, with a line saying why, when one of them is missing or cannot be copied.
bool copyRouteCheckpoints(const std::filesystem::path& from, const std::vector<std::string>& names)
{
    namespace fs = std::filesystem;
    const fs::path target = "checkpoints";
    std::error_code error;
    fs::create_directories(target, error);
    for (const std::string& name : names)
    {
        const fs::path clock = from / (name + ".clock");
        if (!fs::is_directory(from / name, error) || !fs::is_regular_file(clock, error))
        {
            printf("arbor: soak: %s has no checkpoint %s\n", from.c_str(), name.c_str());
            return false;
        }
        fs::remove_all(target / name, error);
        fs::copy(from / name, target / name, fs::copy_options::recursive, error);
        if (!error)
            fs::copy_file(clock, target / (name + ".clock"), fs::copy_options::overwrite_existing, error);
        if (error)
        {
            printf("arbor: soak: cannot copy checkpoint %s: %s\n", name.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

// What one segment played, from the end line its process wrote (ARBOR_SOAK_RESULT).
struct SegmentResult
{
    std::string name;
    long share = 0;
    long played = -1; // -1: the segment wrote no end line
    long onRoute = 0;
    double seconds = 0.0;
    // "scene NAME" or "window NAME": how often the segment entered or opened it.
    std::map<std::string, long> reached;
};

SegmentResult readSegmentResult(const std::string& file)
{
    SegmentResult result;
    std::string text;
    if (!e2d::readRegularFile(file, text))
        return result;
    std::istringstream in(text);
    long played = 0;
    long onRoute = 0;
    if (!(in >> played >> onRoute))
        return result;
    result.played = played;
    result.onRoute = onRoute;
    std::string kind;
    std::string name;
    long count = 0;
    while (in >> kind >> name >> count)
        result.reached[kind + " " + name] += count;
    return result;
}

// One line of what the segments reached, the most entered or opened first in each kind.
void printReached(const std::vector<SegmentResult>& results)
{
    std::map<std::string, long> total;
    for (const SegmentResult& result : results)
    {
        for (const auto& [what, count] : result.reached)
            total[what] += count;
    }
    std::vector<std::pair<std::string, long>> sorted(total.begin(), total.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        const bool aScene = a.first.rfind("scene ", 0) == 0;
        const bool bScene = b.first.rfind("scene ", 0) == 0;
        return aScene != bScene ? aScene : a.second > b.second;
    });
    std::string line;
    for (const auto& [what, count] : sorted)
        line += (line.empty() ? "" : ", ") + what.substr(what.find(' ') + 1) + " " + std::to_string(count);
    const auto scenes = std::count_if(sorted.begin(), sorted.end(),
                                      [](const auto& entry) { return entry.first.rfind("scene ", 0) == 0; });
    printf("arbor: soak: reached %ld scenes and %ld windows (times entered or opened): %s\n", static_cast<long>(scenes),
           static_cast<long>(sorted.size()) - static_cast<long>(scenes), line.c_str());
}

// The events each segment played; false when one played fewer than its share.
bool summarise(const std::vector<SegmentResult>& results, long asked)
{
    printf("arbor: soak: events per segment (played of its share: on the route + after leaving it):\n");
    long total = 0;
    long shares = 0;
    bool whole = true;
    for (const SegmentResult& result : results)
    {
        shares += result.share;
        if (result.played < 0)
        {
            printf("arbor: soak:   %-14s none of %ld: the segment ended without its end line\n", result.name.c_str(),
                   result.share);
            whole = false;
            continue;
        }
        total += result.played;
        printf("arbor: soak:   %-14s %ld of %ld: %ld + %ld, %.1f s\n", result.name.c_str(), result.played, result.share,
               result.onRoute, result.played - result.onRoute, result.seconds);
        whole = whole && result.played >= result.share;
    }
    printf("arbor: soak: %ld events played of %ld asked (%ld shared out)\n", total, asked, shares);
    printReached(results);
    if (!whole)
    {
        fprintf(stderr, "arbor: soak: a segment played fewer events than its share\n");
        return false;
    }
    printf("arbor: soak: passed\n");
    return true;
}

} // namespace

int runSoak(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& checkpoints, long events)
{
    using Clock = std::chrono::steady_clock;
    if (checkpoints.empty())
    {
        fprintf(stderr, "arbor: soak: the script has no checkpoint to start a segment from\n");
        return 2;
    }
    Clock::time_point started = Clock::now();
    // A route already played (by a faster build's route test) spares playing it again here.
    const char* made = std::getenv("ARBOR_SOAK_CHECKPOINTS");
    if (made != nullptr && *made != '\0' && copyRouteCheckpoints(made, checkpoints))
    {
        printf("arbor: soak: the route's checkpoints from %s\n", made);
    }
    else
    {
        printf("arbor: soak: the route, for its checkpoints\n");
        if (const int status = runChild(program, arguments, "", ""); status != 0)
        {
            fprintf(stderr, "arbor: soak: the route itself failed (status %d)\n", status);
            return 1;
        }
        printf("arbor: soak: the route took %.1f s\n", std::chrono::duration<double>(Clock::now() - started).count());
    }
    const long count = static_cast<long>(checkpoints.size());
    std::vector<SegmentResult> results;
    for (long i = 0; i < count; ++i)
    {
        const std::string& name = checkpoints[static_cast<std::size_t>(i)];
        // The events shared out, the first segments taking what does not divide.
        const long share = std::max(1L, events / count + (i < events % count ? 1 : 0));
        std::vector<std::string> segmentArguments = arguments;
        segmentArguments.insert(segmentArguments.end(), {"--segment", "--from", name});
        printf("arbor: soak: segment %s, %ld events\n", name.c_str(), share);
        const std::string resultFile = "soak_" + name + ".result";
        std::error_code error;
        std::filesystem::remove(resultFile, error);
        started = Clock::now();
        if (const int status = runChild(program, segmentArguments, std::to_string(share), resultFile); status != 0)
        {
            fprintf(stderr, "arbor: soak: segment %s failed (status %d)\n", name.c_str(), status);
            return 1;
        }
        SegmentResult result = readSegmentResult(resultFile);
        std::filesystem::remove(resultFile, error);
        result.name = name;
        result.share = share;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        printf("arbor: soak: segment %s took %.1f s\n", name.c_str(), result.seconds);
        results.push_back(result);
    }
    return summarise(results, events) ? 0 : 1;
}

SoakPlayer::SoakPlayer(long events, std::uint32_t seed, const std::string& segment, std::size_t scenes)
    : budget_(events), share_(std::max(1L, events / static_cast<long>(std::max<std::size_t>(scenes, 1)))),
      segment_(segment)
{
    std::seed_seq sequence{seed, nameHash(segment)};
    random_.seed(sequence);
}

SoakPlayer::Turn SoakPlayer::frame(e2d::Director* director, const std::string& entered, const ScreenMotion& motion,
                                   std::string* problem)
{
    if (!entered.empty())
    {
        ++scenesEntered_[entered];
        *problem = checkLoadedSave(&saveChecks_);
        if (!problem->empty())
        {
            *problem = "at " + entered + ", after " + std::to_string(played_) + " events: " + *problem;
            return Turn::FAILED;
        }
        // The segment's first scene at home is where it starts; the next entries are returns.
        if (entered == kHomeScene && ++homeEntries_ > 1)
            measureIn_ = kSettleFrames;
        if (pending_ > 0 || settle_ > 0)
            arrived();
    }
    if (measureIn_ > 0)
    {
        if (--measureIn_ == 0)
        {
            *problem = measureAtHome();
            if (!problem->empty())
                return Turn::FAILED;
        }
        return Turn::HOLD;
    }
    if (pending_ <= 0)
    {
        if (settle_ > 0)
        {
            --settle_;
            return Turn::HOLD;
        }
        if (!offRoute_)
            return Turn::ROUTE;
        // The segment's end off the route: the save once more as the events left it.
        *problem = checkLoadedSave(&saveChecks_);
        if (!problem->empty())
        {
            *problem = "at the segment's end, after " + std::to_string(played_) + " events: " + *problem;
            return Turn::FAILED;
        }
        return Turn::DONE;
    }
    if (++gap_ < kEventGap)
        return Turn::HOLD;
    // What the screen offers comes to rest first (a window sliding or popping in, a list gliding),
    // for a while: a press on it as it moves lands where it no longer is, or on nothing.
    if (restWait_ < kRestFrames)
    {
        const std::vector<Offer> offers = offeredNodes(director, motion);
        if (std::any_of(offers.begin(), offers.end(), [](const Offer& offer) { return offer.moving; }))
        {
            ++restWait_;
            return Turn::HOLD;
        }
    }
    gap_ = 0;
    restWait_ = 0;
    const Event event = nextEvent();
    const std::string text = play(director, motion, event);
    --pending_;
    ++played_;
    settle_ = kSettleAfterEvents;
    // Out at once: a crash in the game must find the event that caused it in the log.
    printf("arbor: soak event %ld: %s\n", played_, text.c_str());
    fflush(stdout);
    if (played_ % kCheckSaveEvery == 0)
    {
        *problem = checkLoadedSave(&saveChecks_);
        if (!problem->empty())
        {
            *problem = "after " + std::to_string(played_) + " events: " + *problem;
            return Turn::FAILED;
        }
    }
    return Turn::HOLD;
}

bool SoakPlayer::arrived()
{
    // No events before the game has read its save: the splash only loads. Off the route every
    // event left is this scene's, or the next one's the events lead to.
    if (offRoute_)
        pending_ = budget_ - played_;
    else
        pending_ = saveLoaded() ? std::min(share_, budget_ - played_) : 0;
    gap_ = 0;
    restWait_ = 0;
    return pending_ > 0;
}

void SoakPlayer::leaveRoute(const std::string& why)
{
    if (offRoute_)
        return;
    offRoute_ = true;
    playedOnRoute_ = played_;
    leftBecause_ = why;
    printf("arbor: soak: segment %s: %s after %ld events; the %ld left play from there\n", segment_.c_str(),
           why.c_str(), played_, budget_ - played_);
    fflush(stdout);
    arrived();
}

SoakPlayer::Event SoakPlayer::nextEvent()
{
    // Every event draws the same numbers, whatever it uses, so one choice does not shift the
    // next ones.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float kind = unit(random_);
    Event event;
    event.x = unit(random_);
    event.y = unit(random_);
    event.x2 = unit(random_);
    event.y2 = unit(random_);
    event.pick = static_cast<std::size_t>(random_());
    // Mostly presses of what the screen offers: they lead on into the game's states, where random
    // points mostly fall on nothing. The back key is seldom: it closes the newest window, and
    // what lies behind a window's own window (a dish's detail, then eating it) takes a few presses
    // in a row.
    event.kind = kind < 0.60f   ? Kind::TAP_NODE
                 : kind < 0.80f ? Kind::TAP_POINT
                 : kind < 0.97f ? Kind::SWIPE
                                : Kind::BACK;
    return event;
}

std::string SoakPlayer::play(e2d::Director* director, const ScreenMotion& motion, const Event& event)
{
    const e2d::Vec2 origin = director->getVisibleOrigin();
    const e2d::Size size = director->getVisibleSize();
    const float x = origin.x + event.x * size.width;
    const float y = origin.y + event.y * size.height;
    char text[160];
    switch (event.kind)
    {
    case Kind::TAP_NODE:
    {
        const std::vector<Offer> offers = offeredNodes(director, motion);
        if (!offers.empty())
        {
            const Offer& offer = offers[event.pick % offers.size()];
            const e2d::Rect box = tapTarget(offer.node);
            const float cx = box.origin.x + box.size.width / 2;
            const float cy = box.origin.y + box.size.height / 2;
            tapAt(director, cx, cy);
            std::snprintf(text, sizeof text, "tap %s at %.0f %.0f", offer.name.c_str(), cx, cy);
            return text;
        }
        // No button shows: a tap anywhere.
        [[fallthrough]];
    }
    case Kind::TAP_POINT:
        tapAt(director, x, y);
        std::snprintf(text, sizeof text, "tap %.0f %.0f", x, y);
        return text;
    case Kind::SWIPE:
    {
        const float x2 = origin.x + event.x2 * size.width;
        const float y2 = origin.y + event.y2 * size.height;
        swipeAlong(director, x, y, x2, y2);
        std::snprintf(text, sizeof text, "swipe %.0f %.0f %.0f %.0f", x, y, x2, y2);
        return text;
    }
    case Kind::BACK:
        break;
    }
    // The back key as the window brings it: pressed and released.
    if (e2d::E2DEAGLView* view = director->getOpenGLView()->getEAGLView())
    {
        SDL_Event keys[2]{};
        keys[0].type = SDL_KEYDOWN;
        keys[1].type = SDL_KEYUP;
        keys[0].key.keysym.sym = keys[1].key.keysym.sym = SDLK_AC_BACK;
        view->handleEvents(keys, 2);
    }
    return "back key";
}

std::string SoakPlayer::measureAtHome()
{
    // The scene's own nodes are left out: what home shows (a window, coins in flight) varies from
    // one return to the next, where a leak only adds up.
    const std::size_t live = e2d::liveRefCount();
    const std::size_t shown = countNodes(e2d::Director::getInstance()->getRunningScene());
    const std::size_t refs = live > shown ? live - shown : 0;
    e2d::TextureCache* cache = e2d::Director::getInstance()->getTextureCache();
    const std::size_t textures = cache != nullptr ? cache->getCachedTextureCount() : 0;
    const std::size_t bytes = cache != nullptr ? cache->getCachedTextureBytes() : 0;
    printf("arbor: soak: home again after %ld events: %zu live objects besides the scene's %zu nodes, %zu textures "
           "of %zu bytes\n",
           played_, refs, shown, textures, bytes);
    // The caches keep what each scene loads the first time it shows, and the frames of its
    // atlases with it: a return after a scene not seen before starts the measure again. What
    // grows over the same scenes is what the check is for.
    if (!haveBaseline_ || textures > baseTextures_)
    {
        if (haveBaseline_)
            printf("arbor: soak: %zu more textures cached: the measure starts again here\n", textures - baseTextures_);
        haveBaseline_ = true;
        baseShown_ = shown;
        baseRefs_ = lastRefs_ = refs;
        baseTextures_ = textures;
        baseTextureBytes_ = lastTextureBytes_ = bytes;
        return "";
    }
    // A window open on home (the cook menu's buttons, a list's cells) brings objects that are not
    // nodes of the scene: the labels' glyph atlases, actions, listeners, cells kept for reuse.
    // Such a return is not compared; home is measured as it was at the first return.
    if (static_cast<double>(shown) > static_cast<double>(baseShown_) * kGrowthLimit)
    {
        printf("arbor: soak: home shows %zu nodes against %zu at the first return: a window is open, not measured\n",
               shown, baseShown_);
        return "";
    }
    // Each figure is the lower of this return's and the last one's: what home happens to show on
    // one return (a reward, a talk) passes, where a leak is there at every return.
    const std::size_t heldRefs = std::min(refs, lastRefs_);
    const std::size_t heldBytes = std::min(bytes, lastTextureBytes_);
    lastRefs_ = refs;
    lastTextureBytes_ = bytes;
    std::string problem;
    if (e2d::liveRefsCounted() && static_cast<double>(heldRefs) > static_cast<double>(baseRefs_) * kGrowthLimit)
        problem = std::to_string(heldRefs) +
                  " live objects besides the scene's nodes at home at two returns running, " +
                  std::to_string(baseRefs_) + " at the first return";
    if (static_cast<double>(heldBytes) > static_cast<double>(baseTextureBytes_) * kGrowthLimit)
    {
        if (!problem.empty())
            problem += "; ";
        problem += std::to_string(heldBytes) + " texture bytes at home at two returns running, " +
                   std::to_string(baseTextureBytes_) + " at the first return";
    }
    if (!problem.empty())
        problem = "more than 10% growth after " + std::to_string(played_) + " events: " + problem;
    return problem;
}

void SoakPlayer::report(const std::string& ending) const
{
    const long onRoute = offRoute_ ? playedOnRoute_ : played_;
    printf("arbor: soak: segment %s: %ld events in %.1f s (%ld on the route, %ld after it), the save read back %ld "
           "times; %s\n",
           segment_.c_str(), played_,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count(), onRoute,
           played_ - onRoute, saveChecks_, ending.c_str());
    fflush(stdout);
    if (const char* file = std::getenv(kResultVariable); file != nullptr && *file != '\0')
    {
        std::ofstream out(file, std::ios::trunc);
        out << played_ << ' ' << onRoute << '\n';
        for (const auto& [scene, count] : scenesEntered_)
            out << "scene " << scene << ' ' << count << '\n';
        for (const auto& [window, count] : windowsOpened())
            out << "window " << window << ' ' << count << '\n';
        if (!out.flush())
            fprintf(stderr, "arbor: soak: cannot write %s\n", file);
    }
}
