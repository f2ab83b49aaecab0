#include "ScriptRunner.h"

#include "Playing.h"
#include "ScreenCheck.h"
#include "Soak.h"

#include "app/AppController.h"
#include "app/GameClock.h"
#include "common/CBaseScene.h"
#include "common/tutorial/CTutorialArrow.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CMessageWindowLayer.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "extension/ControlButton.h"
#include "extension/TableView.h"
#include "math/AffineTransform.h"
#include "platform/E2DEAGLView.h"
#include "platform/E2DES2Renderer.h"
#include "platform/GLView.h"
#include "platform/RegularFile.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/RenderTexture.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"
#include "scene/WorldBox.h"
#include "scenes/event/CEventScreen.h"
#include "text/LabelProtocol.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace {

// A wait-scene or wait-node that sees nothing within this many frames fails the run; a tapping
// wait and a talk wait longer, as long stories page through hundreds of messages.
constexpr long kSceneWaitFrames = 1200;
constexpr long kTappingWaitFrames = 30000;
constexpr long kWaitTapFrames = 20;
// A message window closing and the next one it opens scaling in.
constexpr long kChainedWindowFrames = 45;
// A node is at rest once its box has held for this many frames.
constexpr int kSteadyFrames = 2;
// A tutorial hint is tapped once it has shown this long (the button it points at has settled).
constexpr int kArrowSteadyFrames = 20;
// follow ends once nothing has asked for a tap for this long (3 s) unless told otherwise.
constexpr long kFollowIdleFrames = 180;
// Loops run at most this many times; a while-node or until-node without its own bound stops at the default.
constexpr long kLoopLimit = 100000;
constexpr long kWhileDefault = 100;
// Under a soak a step that takes longer than this (a minute of play) has been led off the route:
// the full bounds above would spend most of the soak waiting.
constexpr long kSoakStepFrames = 3600;
// An unasked screen check looks this long after a scene is entered, a window opens or a panel shows
// (its pop-in or slide over), and counts the labels shown this often; this many labels more than
// the count before are a panel shown.
constexpr long kUnaskedSettleFrames = 60;
constexpr long kPanelCountFrames = 10;
constexpr std::size_t kPanelLabels = 3;

// The scripted clock: microseconds since its start, and the game clock's jumps.
std::int64_t gClockStart = 0;
std::int64_t gClockMicroseconds = 0;
std::int64_t gClockJumps = 0;

std::int64_t gameClockNow()
{
    return gClockStart + gClockJumps + gClockMicroseconds / 1000000;
}

bool readWallClock(e2d::Director::WallTime& out)
{
    const std::int64_t now = gClockStart * 1000000 + gClockMicroseconds;
    out.seconds = static_cast<decltype(out.seconds)>(now / 1000000);
    out.microseconds = static_cast<decltype(out.microseconds)>(now % 1000000);
    return true;
}

void tapCentre(e2d::Director* director, const e2d::Rect& box)
{
    tapAt(director, box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
}

// What a touch went to: the node of the listener that claimed it, or for a menu or a list that
// hands its touches on, the item or the row it began on.
e2d::Node* touchTaker(e2d::Node* claimer)
{
    if (auto* menu = dynamic_cast<e2d::Menu*>(claimer); menu != nullptr && menu->getSelectedItem() != nullptr)
        return menu->getSelectedItem();
    if (auto* list = dynamic_cast<e2d::extension::TableView*>(claimer); list != nullptr && list->getTouchedCell())
        return list->getTouchedCell();
    return claimer;
}

// Whether the node is a list's row whose list answers a tap on it.
bool answersTaps(e2d::Node* node)
{
    if (dynamic_cast<e2d::extension::TableViewCell*>(node) == nullptr || node->getParent() == nullptr)
        return false;
    auto* list = dynamic_cast<e2d::extension::TableView*>(node->getParent()->getParent());
    return list != nullptr && list->getDelegate() != nullptr;
}

// A tap at the centre of the node's box; "" when the node or one of its children took the touch,
// else what took it instead.
std::string tapNode(e2d::Director* director, e2d::Node* node)
{
    node->retain();
    bool reached = false;
    std::string instead;
    bool panel = false;
    e2d::EventDispatcher* dispatcher = director->getEventDispatcher();
    dispatcher->setTouchClaimObserver([node, &reached, &instead, &panel](const e2d::Touch*, e2d::Node* claimer) {
        e2d::Node* taker = touchTaker(claimer);
        for (e2d::Node* up = taker; up != nullptr && !reached; up = up->getParent())
            reached = up == node;
        if (reached || !instead.empty())
            return;
        instead = taker != nullptr ? ScreenCheck::nodePath(taker) : "a listener of no node";
        // A panel holding the node: a layer of its window that keeps touches from what lies below,
        // or a row of a list that answers no tap. The window itself (its cover closes it) and a
        // row whose list answers taps act on the tap, and are no panel.
        for (e2d::Node* up = node->getParent(); up != nullptr && !panel; up = up->getParent())
            panel = up == taker;
        panel = panel && dynamic_cast<CWindowBase*>(taker) == nullptr && !answersTaps(taker);
    });
    const e2d::Rect box = tapTarget(node);
    const float x = box.origin.x + box.size.width / 2;
    const float y = box.origin.y + box.size.height / 2;
    touch(director, 0, x, y);
    dispatcher->setTouchClaimObserver(nullptr);
    touch(director, 2, x, y);
    // A disabled control takes no touch: the tap is lost on it, as a player's would be, when
    // nothing under it acts on the touch instead: nothing took it, or only a panel holding the
    // control did. A window's cover (it closes the window), a row whose list answers taps, a
    // hint's gate or any other node fails the tap, naming it.
    auto* control = dynamic_cast<e2d::extension::Control*>(node);
    reached = reached || (control != nullptr && !control->isEnabled() && (instead.empty() || panel));
    node->release();
    if (reached)
        return "";
    return instead.empty() ? "nothing" : instead;
}

// The last match in draw order under node, descending only through visible nodes.
void findLastShown(e2d::Node* node, const std::string& name, e2d::Node** found)
{
    if (node == nullptr || !node->isVisible())
        return;
    auto& children = node->getChildren();
    ptrdiff_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
        findLastShown(children.at(i), name, found);
    if (node->getName() == name)
        *found = node;
    for (; i < children.size(); ++i)
        findLastShown(children.at(i), name, found);
}

// The last message window under node that is open (shown and not yet closing); null for none.
CMessageWindow* openMessageWindow(e2d::Node* node)
{
    if (node == nullptr)
        return nullptr;
    CMessageWindow* found = nullptr;
    if (auto* window = dynamic_cast<CMessageWindow*>(node); window != nullptr && window->isShown())
        found = window;
    for (e2d::Node* child : node->getChildren())
    {
        if (CMessageWindow* window = openMessageWindow(child))
            found = window;
    }
    return found;
}

bool hasOpenMessageWindow(e2d::Node* node)
{
    return openMessageWindow(node) != nullptr;
}

// Whether a window's text has pages still to show: its buttons show with the last one.
bool hasPagesToCome(CMessageWindow* window)
{
    for (e2d::Node* node = window->getLayer()->getCancelButton(); node != nullptr && node != window;
         node = node->getParent())
    {
        if (!node->isVisible())
            return true;
    }
    return false;
}

// Any node of class T under node.
template <class T>
bool hasNodeOf(e2d::Node* node)
{
    if (node == nullptr)
        return false;
    if (dynamic_cast<T*>(node) != nullptr)
        return true;
    for (e2d::Node* child : node->getChildren())
    {
        if (hasNodeOf<T>(child))
            return true;
    }
    return false;
}

bool readCount(std::istringstream& words, long* out)
{
    return static_cast<bool>(words >> *out) && *out >= 0;
}

// Types text as the window's text events bring it: SDL cuts a commit into events of at most 31
// bytes, never inside a character; events in a row are one insertion. Then Return.
void typeText(const std::string& text)
{
    e2d::E2DEAGLView* view = e2d::Director::getInstance()->getOpenGLView()->getEAGLView();
    if (view == nullptr)
        return;
    std::vector<SDL_Event> events;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = std::min(text.size(), at + sizeof(SDL_TextInputEvent::text) - 1);
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
            --end;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, text.data() + at, end - at);
        events.push_back(event);
        at = end;
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    events.push_back(key);
    view->handleEvents(events.data(), events.size());
}

// Escape pressed and released, as the window's keys bring it.
void pressEscape()
{
    e2d::E2DEAGLView* view = e2d::Director::getInstance()->getOpenGLView()->getEAGLView();
    if (view == nullptr)
        return;
    SDL_Event keys[2]{};
    keys[0].type = SDL_KEYDOWN;
    keys[1].type = SDL_KEYUP;
    for (SDL_Event& key : keys)
        key.key.keysym.sym = SDLK_ESCAPE;
    view->handleEvents(keys, 2);
}

} // namespace

bool ScriptRunner::load(const std::string& path)
{
    path_ = path;
    std::string text;
    if (!e2d::readRegularFile(path, text))
    {
        fprintf(stderr, "arbor: cannot read the script %s\n", path.c_str());
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<std::size_t> open;
    while (std::getline(in, line))
    {
        ++number;
        std::istringstream words(line);
        Step step;
        step.line = number;
        if (!(words >> step.command) || step.command[0] == '#')
            continue;
        bool ok = false;
        const std::string& c = step.command;
        if (c == "frames")
            ok = readCount(words, &step.count);
        else if (c == "shot" || c == "tap-node")
            ok = static_cast<bool>(words >> step.text);
        else if (c == "checkpoint")
            ok = static_cast<bool>(words >> step.text) && isCheckpointName(step.text);
        else if (c == "wait-scene")
        {
            ok = static_cast<bool>(words >> step.text);
            if (ok && (words >> step.x))
            {
                step.tapping = true;
                ok = static_cast<bool>(words >> step.y);
            }
        }
        else if (c == "wait-node")
        {
            ok = static_cast<bool>(words >> step.text);
            step.count = kSceneWaitFrames;
            float seconds = 0;
            if (ok && (words >> seconds))
            {
                ok = seconds > 0 && seconds * 60 < static_cast<float>(kTappingWaitFrames);
                step.count = std::lround(seconds * 60);
            }
        }
        else if (c == "tap")
            ok = static_cast<bool>(words >> step.x >> step.y);
        else if (c == "taps")
            ok = readCount(words, &step.count) && static_cast<bool>(words >> step.x >> step.y);
        else if (c == "swipe")
            ok = static_cast<bool>(words >> step.x >> step.y >> step.x2 >> step.y2);
        else if (c == "type")
        {
            // The rest of the line, as typed.
            std::getline(words >> std::ws, step.text);
            ok = !step.text.empty();
        }
        else if (c == "clock")
        {
            std::string amount;
            ok = static_cast<bool>(words >> amount) && amount.size() > 1 && amount[0] == '+';
            if (ok)
            {
                std::istringstream number(amount.substr(1));
                ok = readCount(number, &step.count) && number.eof();
            }
        }
        else if (c == "background" || c == "foreground" || c == "talk" || c == "messages" || c == "check-save" ||
                 c == "escape")
            ok = true;
        else if (c == "follow-to")
        {
            step.count = kTappingWaitFrames;
            ok = static_cast<bool>(words >> step.text);
        }
        else if (c == "tap-arrow" || c == "follow")
        {
            step.count = c == "follow" ? kFollowIdleFrames : kSceneWaitFrames;
            float seconds = 0;
            if (words >> seconds)
            {
                ok = seconds > 0 && seconds * 60 < static_cast<float>(kTappingWaitFrames);
                step.count = std::lround(seconds * 60);
            }
            else
                ok = words.eof();
        }
        else if (c == "resume")
        {
            ok = resumeBlock_ == kNoStep;
            resumeBlock_ = steps_.size();
            open.push_back(steps_.size());
        }
        else if (c == "repeat")
        {
            ok = readCount(words, &step.count) && step.count <= kLoopLimit;
            open.push_back(steps_.size());
        }
        else if (c == "while-node" || c == "until-node")
        {
            ok = static_cast<bool>(words >> step.text);
            step.count = kWhileDefault;
            long bound = 0;
            if (ok && (words >> bound))
            {
                ok = bound > 0 && bound <= kLoopLimit;
                step.count = bound;
            }
            open.push_back(steps_.size());
        }
        else if (c == "if-node")
        {
            ok = static_cast<bool>(words >> step.text);
            open.push_back(steps_.size());
        }
        else if (c == "end")
        {
            ok = !open.empty();
            if (ok)
            {
                step.partner = open.back();
                steps_[open.back()].partner = steps_.size();
                open.pop_back();
            }
        }
        std::string extra;
        if (!ok || (c != "type" && (words >> extra)))
        {
            fprintf(stderr, "arbor: %s:%d: cannot read \"%s\"\n", path.c_str(), number, line.c_str());
            return false;
        }
        steps_.push_back(step);
    }
    if (!open.empty())
    {
        fprintf(stderr, "arbor: %s:%d: \"%s\" has no end\n", path.c_str(), steps_[open.back()].line,
                steps_[open.back()].command.c_str());
        return false;
    }
    return true;
}

std::string ScriptRunner::runningSceneName()
{
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (scene == nullptr || dynamic_cast<e2d::TransitionScene*>(scene) != nullptr)
        return "";
    return ScreenCheck::className(typeid(*scene));
}

bool ScriptRunner::loopGoesOn(const Step& opening)
{
    const bool shown = findShownNode(opening.text) != nullptr;
    return opening.command == "until-node" ? !shown : shown;
}

e2d::Node* ScriptRunner::findShownNode(const std::string& path)
{
    e2d::Director* director = e2d::Director::getInstance();
    std::size_t at = path.find('/');
    e2d::Node* found = nullptr;
    findLastShown(director->getRunningScene(), path.substr(0, at), &found);
    // Then down a step at each slash: a number is the child of that tag (a list's row of that
    // index), a name the last shown node of that name below.
    while (found != nullptr && at != std::string::npos)
    {
        const std::size_t next = path.find('/', at + 1);
        const std::string step = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        char* end = nullptr;
        const long tag = std::strtol(step.c_str(), &end, 10);
        if (step.empty() || *end != '\0')
        {
            e2d::Node* below = nullptr;
            for (e2d::Node* child : found->getChildren())
                findLastShown(child, step, &below);
            found = below;
            continue;
        }
        if (auto* list = dynamic_cast<e2d::extension::TableView*>(found))
            found = list->cellAtIndex(tag);
        else
            found = found->getChildByTag(static_cast<int>(tag));
        if (found != nullptr && !found->isVisible())
            found = nullptr;
    }
    if (found == nullptr)
        return nullptr;
    const e2d::Vec2 origin = director->getVisibleOrigin();
    const e2d::Size size = director->getVisibleSize();
    const e2d::Rect screen(origin.x, origin.y, size.width, size.height);
    return screen.intersectsRect(tapTarget(found)) ? found : nullptr;
}

bool ScriptRunner::offRoute(const Step& step, const std::string& message)
{
    if (soak_ == nullptr)
        return fail(step, message);
    leftAt_ = static_cast<std::size_t>(&step - steps_.data());
    soak_->leaveRoute("left the route at " + path_ + ":" + std::to_string(step.line) + " (" + step.command + ": " +
                      message + ")");
    next_ = steps_.size();
    return true;
}

bool ScriptRunner::fail(const Step& step, const std::string& message)
{
    fprintf(stderr, "arbor: %s:%d: %s: %s\n", path_.c_str(), step.line, step.command.c_str(), message.c_str());
    fprintf(stderr, "arbor: the last lines logged:\n");
    for (const std::string& line : e2d::recentLogLines())
        fprintf(stderr, "    %s\n", line.c_str());
    failed_ = true;
    return true;
}

void ScriptRunner::startClock(std::int64_t start)
{
    gClockStart = start;
    gClockMicroseconds = 0;
    gClockJumps = 0;
    e2d::Director::setWallClock(readWallClock);
    setClockSourceForTest(gameClockNow);
}

bool ScriptRunner::resumeFrom(const std::string& name, bool oneSegment)
{
    oneSegment_ = oneSegment;
    for (std::size_t i = 0; i < steps_.size(); ++i)
    {
        if (steps_[i].command == "checkpoint" && steps_[i].text == name)
        {
            resumeAt_ = i + 1;
            resuming_ = resumeBlock_ != kNoStep;
            next_ = resuming_ ? resumeBlock_ : resumeAt_;
            firstStep_ = resumeAt_ - 1;
            segment_ = "from checkpoint " + name;
            return true;
        }
    }
    return false;
}

bool ScriptRunner::readCheckpointClock(const std::string& folder, const std::string& name, std::int64_t* out)
{
    std::string text;
    if (!e2d::readRegularFile((std::filesystem::path(folder) / (name + ".clock")).string(), text))
        return false;
    char* end = nullptr;
    const long long seconds = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || seconds < 0)
        return false;
    *out = seconds;
    return true;
}

std::vector<std::string> ScriptRunner::checkpointNames() const
{
    std::vector<std::string> names;
    for (const Step& step : steps_)
    {
        if (step.command == "checkpoint")
            names.push_back(step.text);
    }
    return names;
}

std::size_t ScriptRunner::scenesAhead() const
{
    // The scene the run stands in (or the one the resume steps lead to), then each one waited for.
    std::size_t scenes = 1;
    for (std::size_t i = resuming_ ? resumeAt_ : next_; i < steps_.size() && steps_[i].command != "checkpoint"; ++i)
    {
        if (steps_[i].command == "wait-scene" || steps_[i].command == "follow-to")
            ++scenes;
    }
    return scenes;
}

bool ScriptRunner::isCheckpointName(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char ch : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_')
            return false;
    }
    return true;
}

bool ScriptRunner::runFrame(e2d::Director* director)
{
    gClockMicroseconds += 16667;
    ++frame_;
    // Each scene the run enters is named once per entry, for the route's coverage of scenes.
    const std::string scene = runningSceneName();
    std::string entered;
    if (!scene.empty() && scene != lastScene_)
    {
        printf("arbor: entered %s\n", scene.c_str());
        lastScene_ = scene;
        entered = scene;
    }
    noticeUnaskedMoments(director, entered);
    if (soak_ != nullptr && (next_ < steps_.size() || soak_->isOffRoute()))
    {
        // Off the route the events go on from where it was left; a fault names that step.
        const Step& at = steps_[soak_->isOffRoute() ? leftAt_ : next_];
        if (!readyScreenCheck())
            return true;
        std::string problem;
        const SoakPlayer::Turn turn = soak_->frame(director, entered, verdicts_->motion(), &problem);
        if (turn == SoakPlayer::Turn::FAILED)
            return fail(at, "soak: " + problem);
        if (e2d::logProblemCount() > 0)
            return fail(at, "a problem was logged during the soak's events");
        if (turn == SoakPlayer::Turn::DONE)
        {
            soak_->report(soak_->leftBecause());
            return true;
        }
        if (turn == SoakPlayer::Turn::HOLD || soak_->isOffRoute())
            return false;
    }
    return runSteps(director);
}

bool ScriptRunner::runSteps(e2d::Director* director)
{
    while (next_ < steps_.size())
    {
        bool advance = true;
        const std::size_t at = next_;
        if (runStep(director, steps_[at], &advance))
            return failed_ || soak_ == nullptr || !soak_->isOffRoute();
        // Anything the game logs as a problem fails the run, at the step that was running.
        if (e2d::logProblemCount() > 0)
            return fail(steps_[at], "a problem was logged");
        if (!advance)
        {
            // Under a soak this leaves the route, and the events go on: the run is not over.
            if (soak_ != nullptr && ++stepFrames_ > kSoakStepFrames)
                offRoute(steps_[at], "not done within " + std::to_string(kSoakStepFrames) + " frames");
            return false;
        }
        if (next_ == at)
            ++next_;
        waited_ = 0;
        steadyFrames_ = 0;
        idleFrames_ = 0;
        stepFrames_ = 0;
        // The soak's events at a scene the route has reached come before its next steps; the
        // steps that rebuild a checkpoint's scene (the resume block) get none.
        const std::string& done = steps_[at].command;
        const bool reached = done == "wait-scene" || done == "follow-to" ||
                             (done == "end" && steps_[steps_[at].partner].command == "resume");
        if (soak_ != nullptr && reached && !resuming_ && soak_->arrived())
            return false;
        if (pendingShot_ != nullptr || pendingCheck_ != nullptr)
            return false;
    }
    if (e2d::logProblemCount() > 0 && !steps_.empty())
        return fail(steps_.back(), "a problem was logged");
    if (soak_ != nullptr)
    {
        const std::string ending = "the route went on to the segment's end";
        // The segment's share is played whole: what the route's scenes left plays from here.
        if (soak_->hasEventsLeft() && !steps_.empty())
        {
            leftAt_ = steps_.size() - 1;
            soak_->leaveRoute(ending);
            return false;
        }
        soak_->report(ending);
    }
    return true;
}

// Runs one step; sets *advance false to stay on it until a later frame. True ends the run.
bool ScriptRunner::runStep(e2d::Director* director, const Step& step, bool* advance)
{
    const std::string& c = step.command;
    if (inBackground_ && c != "clock" && c != "foreground" && c != "checkpoint" && c != "check-save")
        return fail(
            step, "the application is in the background (only clock, checkpoint, check-save and foreground run there)");
    if (c == "frames")
    {
        *advance = ++waited_ > step.count;
    }
    else if (c == "wait-scene")
    {
        if (runningSceneName() == step.text)
        {
            printf("arbor: scene %s\n", step.text.c_str());
            return false;
        }
        *advance = false;
        const long limit = step.tapping ? kTappingWaitFrames : kSceneWaitFrames;
        if (++waited_ > limit)
            return offRoute(step, "no scene " + step.text + " within " + std::to_string(limit) + " frames");
        if (step.tapping && waited_ % kWaitTapFrames == 0)
            tapAt(director, step.x, step.y);
    }
    else if (c == "wait-node")
    {
        return waitNode(step, advance);
    }
    else if (c == "tap")
    {
        tapAt(director, step.x, step.y);
    }
    else if (c == "taps")
    {
        // N taps at the scene waits' pace, for pages that lead to no new scene.
        if (step.count > 0)
        {
            if (++waited_ % kWaitTapFrames == 0)
                tapAt(director, step.x, step.y);
            *advance = waited_ >= step.count * kWaitTapFrames;
        }
    }
    else if (c == "tap-node")
    {
        e2d::Node* node = findShownNode(step.text);
        if (node == nullptr)
            return offRoute(step, "no node " + step.text + " shows");
        const std::string instead = tapNode(director, node);
        if (!instead.empty())
            return offRoute(step, "the touch went to " + instead + ", not to " + step.text);
    }
    else if (c == "swipe")
    {
        return swipe(director, step, advance);
    }
    else if (c == "type")
    {
        typeText(step.text);
    }
    else if (c == "escape")
    {
        pressEscape();
    }
    else if (c == "talk" || c == "messages")
    {
        return talk(director, step, advance);
    }
    else if (c == "tap-arrow")
    {
        return tapArrow(director, step, advance);
    }
    else if (c == "follow" || c == "follow-to")
    {
        return follow(director, step, advance);
    }
    else if (c == "clock")
    {
        gClockJumps += step.count;
    }
    else if (c == "background" || c == "foreground")
    {
        auto* controller = dynamic_cast<AppController*>(e2d::ApplicationDelegate::get());
        if (controller == nullptr)
            return fail(step, "no application to send it to");
        inBackground_ = c == "background";
        if (inBackground_)
            controller->applicationDidEnterBackground();
        else
            controller->applicationWillEnterForeground();
    }
    else if (c == "resume")
    {
        // Only a run started from a checkpoint goes through it.
        if (!resuming_)
        {
            next_ = step.partner + 1;
            return false;
        }
    }
    else if (c == "repeat")
    {
        if (step.count == 0)
        {
            next_ = step.partner + 1;
            return false;
        }
        loops_.push_back(step.count);
    }
    else if (c == "while-node" || c == "until-node")
    {
        if (!loopGoesOn(step))
        {
            next_ = step.partner + 1;
            return false;
        }
        loops_.push_back(step.count);
    }
    else if (c == "if-node")
    {
        if (findShownNode(step.text) == nullptr)
        {
            next_ = step.partner + 1;
            return false;
        }
    }
    else if (c == "end" && steps_[step.partner].command == "if-node")
    {
    }
    else if (c == "end" && steps_[step.partner].command == "resume")
    {
        resuming_ = false;
        next_ = resumeAt_;
    }
    else if (c == "end")
    {
        const Step& opening = steps_[step.partner];
        long& left = loops_.back();
        --left;
        if (opening.command == "repeat")
        {
            if (left > 0)
                next_ = step.partner + 1;
            else
                loops_.pop_back();
        }
        else if (!loopGoesOn(opening))
        {
            loops_.pop_back();
        }
        else
        {
            if (left <= 0)
                return offRoute(opening, opening.text +
                                             (opening.command == "until-node" ? " still not shown" : " still shows") +
                                             " after " + std::to_string(opening.count) + " rounds");
            next_ = step.partner + 1;
        }
    }
    else if (c == "checkpoint")
    {
        return checkpoint(step);
    }
    else if (c == "check-save")
    {
        const std::string problem = checkSave();
        if (!problem.empty())
            return fail(step, problem);
        printf("arbor: the save reads back whole\n");
    }
    else if (c == "shot" && soak_ == nullptr)
    {
        if (shotWidth_ > 0)
        {
            pendingShot_ = &step;
            return false;
        }
        e2d::E2DEAGLView* view = director->getOpenGLView()->getEAGLView();
        e2d::Image* image = view ? view->captureImage() : nullptr;
        if (!image || !image->saveToFile(step.text, false))
            return fail(step, "could not save the screenshot to " + step.text);
        printf("arbor: saved %s\n", step.text.c_str());
        // Checked after the frame's drawing, as a shot of its own size is drawn: the check draws
        // the scene again, which it cannot inside the frame's.
        if (screenCheck_)
            pendingCheck_ = &step;
    }
    return false;
}

bool ScriptRunner::drawPendingShot(e2d::Director* director)
{
    if (watchScreen(director))
        return true;
    while (pendingShot_ != nullptr || pendingCheck_ != nullptr)
    {
        if (pendingCheck_ != nullptr)
        {
            const Step& step = *pendingCheck_;
            pendingCheck_ = nullptr;
            if (checkScreen(director, step))
                return true;
            if (runSteps(director))
                return true;
            continue;
        }
        const Step& step = *pendingShot_;
        pendingShot_ = nullptr;
        e2d::Image* image = drawShot(director);
        const bool saved = image != nullptr && image->saveToFile(step.text, false);
        if (image != nullptr)
            image->release();
        if (!saved)
            return fail(step, "could not save the screenshot to " + step.text);
        printf("arbor: saved %s\n", step.text.c_str());
        if (checkScreen(director, step))
            return true;
        // The frame's steps after the shot, as if it had been taken at once.
        if (runSteps(director))
            return true;
    }
    return false;
}

e2d::Image* ScriptRunner::drawShot(e2d::Director* director) const
{
    e2d::Scene* scene = director->getRunningScene();
    // Sizes in points are pixels here: the game draws at a content scale of 1.
    e2d::RenderTexture* texture = e2d::RenderTexture::create(
        shotWidth_, shotHeight_, e2d::Texture2D::PixelFormat::RGB888, e2d::E2DES2Renderer::kDepth24Stencil8);
    if (scene == nullptr || texture == nullptr)
        return nullptr;
    // The scene's own projection over the whole texture: the full screen, scaled to the shot.
    texture->setKeepMatrix(true);
    // For the drawing, the view takes the shot's size, so what is cut to a box in points (a
    // scrolled list's scissor) is cut in the shot's pixels.
    e2d::GLView* view = director->getOpenGLView();
    const e2d::Size frame = view->getFrameSize();
    const e2d::Size design = view->getDesignResolutionSize();
    const auto policy = view->getResolutionPolicy();
    view->setFrameSize(static_cast<float>(shotWidth_), static_cast<float>(shotHeight_));
    view->setDesignResolutionSize(design.width, design.height, policy);
    const e2d::Color4F& clear = director->getRenderer()->getClearColor();
    texture->beginWithClear(clear.r, clear.g, clear.b, clear.a, 1.0f, 0);
    scene->visitDefault();
    texture->end();
    director->getRenderer()->render();
    view->setFrameSize(frame.width, frame.height);
    view->setDesignResolutionSize(design.width, design.height, policy);
    e2d::Image* image = texture->newImage(true);
    // The screen shows no alpha: what the texture kept of it would make the picture see-through.
    if (image != nullptr && image->getData() != nullptr)
    {
        for (int64_t i = 3; i < image->getDataLen(); i += 4)
            image->getData()[i] = 255;
    }
    return image;
}

bool ScriptRunner::readyScreenCheck()
{
    if (check_ != nullptr)
        return true;
    auto check = std::make_unique<ScreenCheck>();
    std::string problem;
    if (!check->setExceptions(ScreenCheck::builtInExceptions(), &problem))
    {
        fprintf(stderr, "arbor: the screen check's exceptions: %s\n", problem.c_str());
        failed_ = true;
        return false;
    }
    check_ = std::move(check);
    verdicts_ = std::make_unique<ScreenVerdicts>(check_.get());
    return true;
}

bool ScriptRunner::checkScreen(e2d::Director* director, const Step& step)
{
    if (!screenCheck_)
        return false;
    if (!readyScreenCheck())
        return true;
    const std::string where = step.text + " (" + path_ + ":" + std::to_string(step.line) + ")";
    return reportVerdicts(verdicts_->look(director, where, frame_));
}

std::string ScriptRunner::whereNow() const
{
    const std::size_t slash = path_.rfind('/');
    std::string where = (slash == std::string::npos ? path_ : path_.substr(slash + 1)) + " " + segment_;
    if (next_ < steps_.size())
        where += ", at line " + std::to_string(steps_[next_].line);
    return where;
}

bool ScriptRunner::reportVerdicts(const std::vector<ScreenVerdicts::Verdict>& verdicts)
{
    int failing = 0;
    long firstFrame = -1;
    for (const ScreenVerdicts::Verdict& verdict : verdicts)
    {
        const ScreenCheck::Fault& fault = verdict.fault;
        const bool fails = !fault.pending && !screenCheckReportOnly_;
        failing += fails ? 1 : 0;
        if (!reported_.insert(fault.kind + " " + fault.path).second && !fails)
            continue;
        std::string when = "frame " + std::to_string(verdict.frame);
        if (verdict.frame - verdict.foundAt >= ScreenVerdicts::kBoundFrames)
            when += " (never at rest from frame " + std::to_string(verdict.foundAt) + ", there at every look)";
        else if (verdict.foundAt != verdict.frame)
            when += " (in motion at frame " + std::to_string(verdict.foundAt) + ", at rest here)";
        if (soak_ != nullptr)
            when += ", soak event " + std::to_string(soak_->eventsPlayed());
        fprintf(stderr, "arbor: screen check: %s, %s: %s%s\n", verdict.where.c_str(), when.c_str(),
                fault.line().c_str(), fault.pending ? " (excused until its screen is mended)" : "");
        if (firstFrame < 0)
            firstFrame = verdict.frame;
    }
    if (firstFrame >= 0 && !replayCommand_.empty())
        fprintf(stderr, "arbor: screen check: that frame again: %s --frames %ld --screenshot frame_%ld.png\n",
                replayCommand_.c_str(), firstFrame, firstFrame);
    if (failing == 0)
        return false;
    fprintf(stderr, "arbor: %d screen check fault%s (above; --no-screen-check runs without the check)\n", failing,
            failing == 1 ? "" : "s");
    fprintf(stderr, "arbor: the last lines logged:\n");
    for (const std::string& line : e2d::recentLogLines())
        fprintf(stderr, "    %s\n", line.c_str());
    failed_ = true;
    return true;
}

void ScriptRunner::setUnaskedChecks(long seconds)
{
    unaskedFrames_ = seconds * 60;
    nextUnasked_ = unaskedFrames_;
}

namespace {

// The labels shown under node (visible along their parents, not transparent).
std::size_t countLabelsShown(e2d::Node* node)
{
    if (node == nullptr || !node->isVisible() || (node->getDisplayedOpacity() == 0 && node->isCascadeOpacityEnabled()))
        return 0;
    std::size_t labels = dynamic_cast<e2d::LabelProtocol*>(node) != nullptr && node->getDisplayedOpacity() != 0 ? 1 : 0;
    for (e2d::Node* child : node->getChildren())
        labels += countLabelsShown(child);
    return labels;
}

} // namespace

void ScriptRunner::noticeWindowOpened()
{
    if (unaskedFrames_ > 0 && screenCheck_)
        nextUnasked_ = std::min(nextUnasked_, frame_ + kUnaskedSettleFrames);
}

void ScriptRunner::noticeUnaskedMoments(e2d::Director* director, const std::string& entered)
{
    if (unaskedFrames_ <= 0 || !screenCheck_)
        return;
    if (!entered.empty())
        nextUnasked_ = std::min(nextUnasked_, frame_ + kUnaskedSettleFrames);
    if (frame_ % kPanelCountFrames != 0)
        return;
    const std::size_t labels = countLabelsShown(director->getRunningScene());
    if (labels >= labelsShown_ + kPanelLabels)
        nextUnasked_ = std::min(nextUnasked_, frame_ + kUnaskedSettleFrames);
    labelsShown_ = labels;
}

bool ScriptRunner::watchScreen(e2d::Director* director)
{
    if (stopFrames_ >= 0 && frame_ >= stopFrames_)
        return stopForReplay(director);
    if ((!screenCheck_ && soak_ == nullptr) || frame_ == 0 || inBackground_ || runningSceneName().empty())
        return false;
    // Every frame, held fault or none: a look sees motion against the frame before, and the soak's
    // presses wait for what the screen offers to rest by the same motion. With the check off no
    // fault is held, and the step only notes the motion.
    if (!readyScreenCheck() || reportVerdicts(verdicts_->step(director, frame_)))
        return true;
    if (!screenCheck_ || unaskedFrames_ <= 0 || frame_ < nextUnasked_)
        return false;
    nextUnasked_ = frame_ + unaskedFrames_;
    return reportVerdicts(
        verdicts_->look(director, "unasked, " + whereNow() + ", scene " + runningSceneName(), frame_));
}

bool ScriptRunner::stopForReplay(e2d::Director* director)
{
    if (stopShot_.empty())
    {
        printf("arbor: the run ends after %ld frames\n", frame_);
        return true;
    }
    if (shotWidth_ <= 0)
    {
        const e2d::Size design = director->getOpenGLView()->getDesignResolutionSize();
        shotWidth_ = static_cast<int>(std::lround(design.width));
        shotHeight_ = static_cast<int>(std::lround(design.height));
    }
    e2d::Image* image = drawShot(director);
    const bool saved = image != nullptr && image->saveToFile(stopShot_, false);
    if (image != nullptr)
        image->release();
    if (!saved)
    {
        fprintf(stderr, "arbor: could not save the screenshot to %s\n", stopShot_.c_str());
        failed_ = true;
        return true;
    }
    printf("arbor: saved %s after %ld frames\n", stopShot_.c_str(), frame_);
    // Its faults as the check sees them now, at rest or not: the frame is what is looked at.
    if (screenCheck_ && readyScreenCheck())
    {
        for (const ScreenCheck::Fault& fault : check_->check(director))
            fprintf(stderr, "arbor: screen check: %s: %s\n", stopShot_.c_str(), fault.line().c_str());
    }
    return true;
}

void ScriptRunner::reportUnjudged() const
{
    if (verdicts_ == nullptr)
        return;
    for (const ScreenVerdicts::Verdict& verdict : verdicts_->held())
        printf("arbor: screen check: %s, frame %ld: not judged, the run ended before it rested: %s\n",
               verdict.where.c_str(), verdict.foundAt, verdict.fault.line().c_str());
}

bool ScriptRunner::waitNode(const Step& step, bool* advance)
{
    *advance = false;
    if (e2d::Node* node = findShownNode(step.text))
    {
        const e2d::Rect box = tapTarget(node);
        const float now[4] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
        if (std::memcmp(now, lastBox_, sizeof now) == 0)
            ++steadyFrames_;
        else
            steadyFrames_ = 0;
        std::memcpy(lastBox_, now, sizeof now);
        if (steadyFrames_ >= kSteadyFrames)
        {
            *advance = true;
            return false;
        }
    }
    else
    {
        steadyFrames_ = 0;
    }
    if (++waited_ > step.count)
        return offRoute(step,
                        "no node " + step.text + " at rest on screen within " + std::to_string(step.count) + " frames");
    return false;
}

bool ScriptRunner::talk(e2d::Director* director, const Step& step, bool* advance)
{
    e2d::Scene* scene = director->getRunningScene();
    const bool windows = step.command == "messages" && hasOpenMessageWindow(scene);
    if (!hasNodeOf<CEventScreen>(scene) && !hasNodeOf<CTalkWindow>(scene) && !windows)
    {
        // Wait a little for a talk that is about to start (a window scaling in); once a message
        // window has closed, long enough for the one its closing opens.
        if (idleFrames_ > 0)
            *advance = ++idleFrames_ > kChainedWindowFrames;
        else
            *advance = ++waited_ > kWaitTapFrames;
        return false;
    }
    if (windows)
        idleFrames_ = 1;
    *advance = false;
    if (++waited_ > kTappingWaitFrames)
        return offRoute(step, "the talk did not end within " + std::to_string(kTappingWaitFrames) + " frames");
    if (waited_ % kWaitTapFrames == 0)
    {
        if (e2d::Node* next = findShownNode("mpNextButton"))
        {
            tapCentre(director, tapTarget(next));
        }
        else if (windows && !hasNodeOf<CEventScreen>(scene))
        {
            // A tap on the panel turns a page; once the last one shows, its closing button
            // closes the window (a tap below the panel, where it has none).
            CMessageWindow* window = openMessageWindow(scene);
            e2d::Node* panel = window->getLayer()->getPanel();
            e2d::Node* close = window->getLayer()->getCancelButton();
            if (hasPagesToCome(window) && panel != nullptr)
                tapCentre(director, tapTarget(panel));
            else if (close != nullptr && close->isVisible())
                tapCentre(director, tapTarget(close));
            else
                tapAt(director, director->getVisibleSize().width / 2, 40);
        }
        else
        {
            const e2d::Size size = director->getVisibleSize();
            tapAt(director, size.width / 2, size.height / 2);
        }
    }
    return false;
}

// Taps the point the running scene's tutorial hint shows, once it has shown for a few frames with
// no message over it.
bool ScriptRunner::tapArrow(e2d::Director* director, const Step& step, bool* advance)
{
    *advance = false;
    auto* scene = dynamic_cast<CBaseScene*>(director->getRunningScene());
    CTutorialArrow* arrow = scene != nullptr ? scene->getTutorialArrow() : nullptr;
    const bool pointing = arrow != nullptr && arrow->isPointing() && !hasOpenMessageWindow(scene) &&
                          !hasNodeOf<CEventScreen>(scene);
    steadyFrames_ = pointing ? steadyFrames_ + 1 : 0;
    if (steadyFrames_ > kArrowSteadyFrames)
    {
        const e2d::Vec2 at = arrow->convertToWorldSpace(arrow->getPoint());
        tapAt(director, at.x, at.y);
        *advance = true;
        return false;
    }
    if (++waited_ > step.count)
        return offRoute(step, "no tutorial hint within " + std::to_string(step.count) + " frames");
    return false;
}

// Plays along with the game's guidance: messages are tapped through and tutorial hints tapped
// where they point, until neither has shown for the step's time.
bool ScriptRunner::follow(e2d::Director* director, const Step& step, bool* advance)
{
    *advance = false;
    if (!step.text.empty() && runningSceneName() == step.text)
    {
        printf("arbor: scene %s\n", step.text.c_str());
        *advance = true;
        return false;
    }
    auto* scene = dynamic_cast<CBaseScene*>(director->getRunningScene());
    const bool talking = scene != nullptr && (hasNodeOf<CEventScreen>(scene) || hasNodeOf<CTalkWindow>(scene) ||
                                              hasOpenMessageWindow(scene));
    CTutorialArrow* arrow = scene != nullptr ? scene->getTutorialArrow() : nullptr;
    const bool pointing = !talking && arrow != nullptr && arrow->isPointing();
    if (++waited_ > kTappingWaitFrames)
        return offRoute(step, "messages and hints still show after " + std::to_string(kTappingWaitFrames) + " frames");
    if (talking)
    {
        idleFrames_ = 0;
        steadyFrames_ = 0;
        if (waited_ % kWaitTapFrames == 0)
        {
            if (e2d::Node* next = findShownNode("mpNextButton"))
                tapCentre(director, tapTarget(next));
            else if (hasNodeOf<CEventScreen>(scene))
                tapAt(director, director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
            else
                tapAt(director, director->getVisibleSize().width / 2, 40);
        }
        return false;
    }
    if (pointing)
    {
        idleFrames_ = 0;
        if (++steadyFrames_ > kArrowSteadyFrames)
        {
            const e2d::Vec2 at = arrow->convertToWorldSpace(arrow->getPoint());
            tapAt(director, at.x, at.y);
            steadyFrames_ = 0;
        }
        return false;
    }
    steadyFrames_ = 0;
    if (!step.text.empty())
    {
        if (++idleFrames_ > kSceneWaitFrames)
            return offRoute(step, "nothing to follow and no scene " + step.text + " within " +
                                  std::to_string(kSceneWaitFrames) + " frames");
        return false;
    }
    *advance = ++idleFrames_ > step.count;
    if (*advance)
        idleFrames_ = 0;
    return false;
}

bool ScriptRunner::swipe(e2d::Director* director, const Step& step, bool* /*advance*/)
{
    swipeAlong(director, step.x, step.y, step.x2, step.y2);
    return false;
}

bool ScriptRunner::checkpoint(const Step& step)
{
    if (soak_ != nullptr)
    {
        // The checkpoint stays as the route made it; the soaked save is not one to go on from.
        if (next_ != firstStep_)
            next_ = steps_.size();
        return false;
    }
    segment_ = "past checkpoint " + step.text;
    if (checkpointFolder_.empty() || writableFolder_.empty())
        return fail(step, "a checkpoint needs --writable DIR");
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target = fs::path(checkpointFolder_) / step.text;
    fs::remove_all(target, error);
    fs::create_directories(target, error);
    if (!error)
        fs::copy(writableFolder_, target, fs::copy_options::recursive, error);
    if (error)
        return fail(step, "cannot copy the save folder to " + target.string() + ": " + error.message());
    // The frames and the real time since the run began, for a route's time per segment.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
    printf("arbor: checkpoint %s after %lld frames, %.1f s\n", step.text.c_str(),
           static_cast<long long>(gClockMicroseconds / 16667), seconds);
    // The game's clock goes with it, so a run from it does not step back in time.
    const std::string clock = std::to_string(gameClockNow());
    std::ofstream clockFile(fs::path(checkpointFolder_) / (step.text + ".clock"), std::ios::trunc);
    if (!(clockFile << clock << '\n'))
        return fail(step, "cannot write the checkpoint's clock");
    if ((oneSegment_ || step.text == stopAt_) && next_ != firstStep_)
    {
        printf("arbor: the segment ends at checkpoint %s\n", step.text.c_str());
        next_ = steps_.size();
    }
    return false;
}
