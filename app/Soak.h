#pragma once

#include "ScreenCheck.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace e2d {
class Director;
class Node;
} // namespace e2d

// The soak: `ARBOR_SOAK_TAPS=N arbor --script ROUTE ...` plays the route once as it stands (which
// makes its checkpoints; when ARBOR_SOAK_CHECKPOINTS=DIR holds every one of them from a run of the
// same route, they are copied from there instead), then each segment again from its checkpoint, in
// a process of its own, with N seeded random events shared among them. In a segment the route is
// followed, and at each scene it reaches (and each scene the events lead to) a share of the events
// is played first: mostly taps on what the screen offers (a button, a list's cell or a dish of the
// cook menu, or a dish's action, shown and not under a window opened after it), each once what it
// offers has come to rest (a window sliding in), then taps at random points, swipes and, seldom,
// the back key (which closes the window a press opened). When the events have led off the route (a
// wait or a tap of the route finds nothing), or the route reaches the segment's end with events
// left, the rest of the segment's share is played from where the game stands, and the segment ends
// once all are played. A segment fails on a save that does not read back (checked every 250 events
// and at each scene entered), on more live objects (besides the scene's nodes) or texture memory at
// two returns home running than 10% over the segment's first return (the first since the texture
// cache last grew: a scene's first showing fills the caches, and that is not growth), on any
// problem logged, on whatever the sanitizers report, leaks at exit included, and on ending with
// fewer events played than its share. The soak's last lines give the events each segment played, on
// the route and after leaving it, and the scenes and windows the segments reached, with how often
// each was entered or opened. With --check-unasked the segments hold their screens to the screen
// check too, where no shot is taken (the plain build's arbor_roam): a fault there fails the segment
// like any other.

// A window opened (its class), counted for the soak's summary of the scenes and windows its
// segments reached.
void soakNoteWindow(const std::string& window);

// The soak's event count from the environment: 0 when ARBOR_SOAK_TAPS is unset, -1 when it is
// not a count.
long soakTapsFromEnvironment();

// The soak's whole run: the route, then each segment. program is this executable, arguments the
// run's own (without --from and --segment), checkpoints the route's in order. The exit status.
int runSoak(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& checkpoints, long events);

// One segment's random events, called by the script runner every frame.
class SoakPlayer
{
public:
    // events: the segment's share; scenes: how many scenes the route enters in the segment, so
    // that each gets its part.
    SoakPlayer(long events, std::uint32_t seed, const std::string& segment, std::size_t scenes);

    enum class Turn
    {
        ROUTE, // the route's steps run this frame
        HOLD,  // the soak has the frame
        DONE,  // off the route, every event played: the segment is over
        FAILED,
    };
    // entered: the scene class entered this frame, "" when none; motion: what moved, as the
    // runner's screen verdicts noted it at the last frame drawn (one walk of the scene a frame serves
    // both), so what the screen offers is pressed once at rest. On FAILED, *problem says what. A
    // scene entered while the soak has the frames (its events led there) gets its share.
    Turn frame(e2d::Director* director, const std::string& entered, const ScreenMotion& motion, std::string* problem);
    // The route has reached the scene it waited for: its share of events comes before the route's
    // next steps. True when there are events to play.
    bool arrived();

    // The route cannot go on (or has reached the segment's end), for the reason given: the
    // events left are played from where the game stands, and the route's steps run no more.
    void leaveRoute(const std::string& why);
    bool isOffRoute() const { return offRoute_; }
    bool hasEventsLeft() const { return played_ < budget_; }
    long eventsPlayed() const { return played_; }

    // The segment's end line: how many events (on the route and after it), and how it ended;
    // also written to the file ARBOR_SOAK_RESULT names, for the soak's summary.
    void report(const std::string& ending) const;
    const std::string& leftBecause() const { return leftBecause_; }

private:
    enum class Kind
    {
        TAP_POINT,
        TAP_NODE,
        SWIPE,
        BACK,
    };
    struct Event
    {
        Kind kind = Kind::TAP_POINT;
        float x = 0, y = 0, x2 = 0, y2 = 0;
        std::size_t pick = 0; // which of the tappable nodes, modulo their number
    };
    Event nextEvent();
    std::string play(e2d::Director* director, const ScreenMotion& motion, const Event& event);
    std::string measureAtHome();

    long budget_;
    long played_ = 0;
    bool offRoute_ = false;
    long playedOnRoute_ = 0;
    std::string leftBecause_;
    long pending_ = 0;
    long saveChecks_ = 0;
    long share_;
    std::mt19937 random_;
    std::string segment_;
    std::map<std::string, long> scenesEntered_;
    int gap_ = 0;
    int restWait_ = 0;
    int settle_ = 0;
    int homeEntries_ = 0;
    int measureIn_ = 0;
    bool haveBaseline_ = false;
    std::size_t baseRefs_ = 0;
    std::size_t baseShown_ = 0;
    std::size_t baseTextures_ = 0;
    std::size_t baseTextureBytes_ = 0;
    std::size_t lastRefs_ = 0;
    std::size_t lastTextureBytes_ = 0;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
};
