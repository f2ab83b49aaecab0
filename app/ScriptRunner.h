#pragma once

#include "ScreenCheck.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace e2d
{
class Director;
class Image;
class Node;
class Rect;
} // namespace e2d

class SoakPlayer;

// The scripted player of `arbor --script FILE`: one step a line, run a frame at a time from the
// frame watcher. Steps:
//   frames N                 let N frames pass
//   wait-scene NAME [X Y]    wait for the running scene of class NAME (tapping X Y meanwhile)
//   wait-node NAME [S]       wait (at most S seconds) for a node shown on screen and at rest
//   taps N X Y               N taps at X Y, one every 20 frames
//   tap X Y / tap-node NAME  a touch at a design point / at the centre of a node (NAME/TAG: its
//                            child of that tag, or a list's row of that index; NAME/TAG/TAG that
//                            child's; NAME/TAG/NAME the node of that name under it); tap-node
//                            fails when the touch goes to another node than NAME or a child of it
//                            (a node drawn over NAME, a window's cover), naming what took it. A
//                            menu's item and a list's row count as taking the touches their menu
//                            or list takes for them; a disabled control takes none, and a tap on
//                            it is lost without a failure when nothing under it takes the touch
//                            but a panel holding it (not its window's cover, nor a row whose
//                            list answers taps)
//   swipe X1 Y1 X2 Y2        a touch dragged from one point to the other
//   type TEXT                text into the focused edit box, then Return
//   escape                   the Escape key pressed and released
//   talk                     tap through the messages until no event screen or talk is left
//   messages                 the same, message windows included (their last page closed)
//   tap-arrow [S]            wait (at most S seconds) for the tutorial hint, then tap where it points
//   follow [S]               tap through messages and tutorial hints until none shows for S seconds
//   follow-to NAME           the same until the running scene is of class NAME
//   clock +S                 move the game's clock on S seconds
//   background / foreground  the application leaving and coming back
//   repeat N ... end         the steps between, N times
//   while-node NAME [MAX] ... end   the steps between while NAME shows, at most MAX times
//   until-node NAME [MAX] ... end   the steps between until NAME shows, at most MAX times
//   if-node NAME ... end     the steps between once if NAME shows, else none of them
//   checkpoint NAME          copy the save folder (and the game's clock) aside, for `--from NAME`
//   resume ... end           steps only a run from a checkpoint takes first (from the title to the
//                            scene the checkpoint was taken in), before the steps after it
//   check-save               save by force and read every part back: present, parsed, equal
//   shot FILE                save the frame as a PNG, then hold it to the screen check
//                            (app/ScreenCheck.h): a fault that stands at rest stops the run,
//                            naming each node (the run goes on meanwhile: the check's verdict
//                            may come up to 3 s of game time after the shot)
// A problem (an unknown step, a wait past its time, a missing node, a loop past its bound)
// stops the run with the script's file and line. Under a soak (app/Soak.h) the random events play
// first at each scene entered; a wait or a tap that then finds nothing leaves the route there, and
// the segment's events left play on from there (so do those left at the segment's end), shots are
// not taken, and the checkpoint at the segment's end is not written over.
class ScriptRunner
{
public:
    struct Step
    {
        std::string command;
        int line = 0;
        long count = 0;
        bool tapping = false;
        float x = 0.0f;
        float y = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        std::string text;
        // For an opening step (repeat, while-node, until-node, if-node, resume): the index of its
        // end; for end: the index of its opening step.
        std::size_t partner = 0;
    };

    // Reads the script; false with a message naming file:line for a line it cannot read.
    bool load(const std::string& path);
    bool empty() const { return steps_.empty(); }

    // Where checkpoints are kept (the writable folder's copies go to DIR/NAME/). A checkpoint's
    // name is letters, digits, '-' and '_' only.
    void setCheckpointFolder(const std::string& folder) { checkpointFolder_ = folder; }
    void setWritableFolder(const std::string& folder) { writableFolder_ = folder; }

    // The run's clock from start (seconds since 1970): the game's clock and the Director's wall
    // clock both step 1/60 s with every frame drawn, so what a shot shows after N frames is the
    // same on a fast machine and a loaded one; `clock +S` moves the game's clock alone.
    static void startClock(std::int64_t start);

    // Runs the steps due in this frame (the clock steps first). Returns true when the run is
    // over (see failed()).
    bool runFrame(e2d::Director* director);
    bool failed() const { return failed_; }

    // The running scene's class name ("" during a transition).
    static std::string runningSceneName();
    // The topmost node of that name shown on screen in the running scene; "NAME/TAG" picks its
    // child of that tag (of a list, its row of that index), "NAME/TAG/TAG" that child's child, and
    // "NAME/TAG/NAME" the last node of that name shown under the child. Null when none shows.
    static e2d::Node* findShownNode(const std::string& name);
    // Whether a while-node or until-node loop runs (again).
    static bool loopGoesOn(const Step& opening);
    static bool isCheckpointName(const std::string& name);
    // Starts at the steps after `checkpoint NAME` (through the resume block first, when there is
    // one); with oneSegment the run ends at the next checkpoint. False when the script has no
    // such checkpoint (the run then starts at the top).
    bool resumeFrom(const std::string& name, bool oneSegment);
    // Ends the run once it has made the checkpoint NAME (a route played in parts, one per test).
    void stopAt(const std::string& name) { stopAt_ = name; }
    // The game clock a checkpoint was taken at; false when it has none.
    static bool readCheckpointClock(const std::string& folder, const std::string& name, std::int64_t* out);
    // The script's checkpoints in order.
    std::vector<std::string> checkpointNames() const;
    // The scenes the steps to come wait for up to the next checkpoint, the first one included.
    std::size_t scenesAhead() const;
    // Plays a soak's events along the run; null for none.
    void setSoak(SoakPlayer* soak) { soak_ = soak; }
    // Shots of this many pixels, drawn apart from the frame (which may be smaller); 0 for shots
    // of the frame itself.
    void setShotSize(int width, int height)
    {
        shotWidth_ = width;
        shotHeight_ = height;
    }
    // Every shot's screen checked (the default), or none.
    void setScreenCheck(bool on) { screenCheck_ = on; }
    // Prints the check's faults and goes on: a survey of every shot of a run, not only its first
    // faulty one.
    void setScreenCheckReportOnly(bool on) { screenCheckReportOnly_ = on; }
    // The screen check unasked, where no shot is taken: a second after each scene entered, each
    // window opened and each panel shown (three labels or more shown at once), and every `seconds`
    // of game time; its faults at rest stop the run as a shot's
    // do. Each names the run, the checkpoint it went on from, the frame (and the soak's event) and
    // the node, and a line says how to see that frame again (see stopAt). 0: none (the default).
    void setUnaskedChecks(long seconds);
    // A window has opened (CWindowBase's opened listener): an unasked look is due a second on.
    void noticeWindowOpened();
    // The command line that plays this run again, for the check's faults to name.
    void setReplayCommand(const std::string& command) { replayCommand_ = command; }
    // Ends the run once `frames` frames are drawn, saving the last one to FILE when one is given (at
    // the shot size, else at the design size) with the screen check's faults on it printed: a
    // fault's frame seen again.
    void stopAfterFrames(long frames, const std::string& file)
    {
        stopFrames_ = frames;
        stopShot_ = file;
    }
    // The held faults a run ended on before they rested, named as not judged.
    void reportUnjudged() const;
    // Such a shot, and the screen check of every shot, is drawn after the frame's own drawing,
    // before the next frame's updates (the steps run inside the drawing); the frame's steps after
    // it wait for it, so it shows the frame as the steps before it left it and the steps keep
    // their frames. True when the run is over.
    bool drawPendingShot(e2d::Director* director);

private:
    bool fail(const Step& step, const std::string& message);
    // The route's own expectation not met: a failure, but under a soak the segment's end.
    bool offRoute(const Step& step, const std::string& message);
    // The steps due in this frame from the next one on; true when the run is over.
    bool runSteps(e2d::Director* director);
    bool runStep(e2d::Director* director, const Step& step, bool* advance);
    bool waitNode(const Step& step, bool* advance);
    bool talk(e2d::Director* director, const Step& step, bool* advance);
    bool swipe(e2d::Director* director, const Step& step, bool* advance);
    bool tapArrow(e2d::Director* director, const Step& step, bool* advance);
    bool follow(e2d::Director* director, const Step& step, bool* advance);
    bool checkpoint(const Step& step);
    // The running scene drawn again as it stands into a texture of the shot size; null when it
    // cannot be. The caller releases the image.
    e2d::Image* drawShot(e2d::Director* director) const;
    // The screen check of the shot just saved; true (the run failed) when it found a fault.
    bool checkScreen(e2d::Director* director, const Step& step);
    // The check and its verdicts, made on first use; false (the run failed) when its exceptions
    // cannot be read.
    bool readyScreenCheck();
    // Between frames: the verdicts on held faults, an unasked look when one is due, the frame a
    // replay stops at. True when the run is over.
    bool watchScreen(e2d::Director* director);
    // Notes the moments an unasked look is due after (a scene entered, a panel shown). Windows and
    // scenes say when they come (the opened listener, the scene's name); a panel shown in place (a
    // layer made visible, a dish's detail) has no such event, so the labels shown are counted every
    // kPanelCountFrames instead: a poll, but the only sign such a panel gives.
    void noticeUnaskedMoments(e2d::Director* director, const std::string& entered);
    // Prints the verdicts (each fault once a run) and fails the run on one that no exception or
    // report mode lets pass. True when the run failed.
    bool reportVerdicts(const std::vector<ScreenVerdicts::Verdict>& verdicts);
    bool stopForReplay(e2d::Director* director);
    // Where the run stands, for a fault's line: the script, the checkpoint it went on from, the step.
    std::string whereNow() const;

    std::string path_;
    std::vector<Step> steps_;
    std::string checkpointFolder_;
    std::string writableFolder_;
    std::size_t next_ = 0;
    static constexpr std::size_t kNoStep = static_cast<std::size_t>(-1);
    std::size_t resumeBlock_ = kNoStep;
    std::size_t resumeAt_ = 0;
    std::size_t firstStep_ = kNoStep;
    bool resuming_ = false;
    bool oneSegment_ = false;
    std::string stopAt_;
    long waited_ = 0;
    // Iterations left of each open loop, innermost last.
    std::vector<long> loops_;
    bool inBackground_ = false;
    std::string lastScene_;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
    bool failed_ = false;
    // wait-node: the box seen last frame and for how many frames it held.
    float lastBox_[4] = {0, 0, 0, 0};
    int steadyFrames_ = 0;
    long idleFrames_ = 0;
    SoakPlayer* soak_ = nullptr;
    int shotWidth_ = 0;
    int shotHeight_ = 0;
    bool screenCheck_ = true;
    bool screenCheckReportOnly_ = false;
    const Step* pendingShot_ = nullptr;
    // A shot of the frame itself, saved, its screen check still to come.
    const Step* pendingCheck_ = nullptr;
    // Frames the current step has taken, for the soak's bound.
    long stepFrames_ = 0;
    // The step the soak left the route at; its events go on from there.
    std::size_t leftAt_ = 0;
    std::unique_ptr<ScreenCheck> check_;
    std::unique_ptr<ScreenVerdicts> verdicts_;
    // Frames drawn since the run began.
    long frame_ = 0;
    long unaskedFrames_ = 0;
    long nextUnasked_ = 0;
    std::size_t labelsShown_ = 0;
    std::string segment_ = "from the start";
    std::string replayCommand_;
    long stopFrames_ = -1;
    std::string stopShot_;
    // The faults printed so far (kind and path: a count's text changes), each printed once.
    std::set<std::string> reported_;
};
