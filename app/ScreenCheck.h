#pragma once

#include "math/AffineTransform.h"
#include "math/Rect.h"
#include "renderer/CustomCommand.h"

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace e2d
{
class Director;
class Node;
class RenderTexture;
} // namespace e2d

// What a player sees of each label and button of the running scene, measured on the scene drawn
// again at one pixel a design point. Every label with text and every button shown (visible along
// its chain of parents, not wholly transparent, not scrolled out of its list's window) must be:
//   inside   its drawn pixels within the screen less the 15-point frame, and within its clip
//            (a list's window or a clipping box); a row half scrolled into a list that scrolls
//            that way is not checked, the next scroll shows it whole;
//   shown    at least 90 % of the pixels it changes when drawn alone over what lies under it
//            still changed in the frame (else something is drawn over it or cuts it); one hidden
//            but for a sliver (5 %: a tab's page behind another, a screen under a window) is
//            not on the screen and not checked;
//   readable its glyph pixels as the frame shows them against the frame without it (a
//            translucent cover over it, such as a locked card's, counted in both) at a contrast of
//            3:1 or more, the ratio three quarters of its pixels reach (an outlined or shadowed
//            label: a quarter, its outline's ring; or its body against its ring, which reads on
//            any backdrop);
//   not small its font size times its scale at least 16 points, or at least what the label asks
//            (the size the layout gave it, kept as its system size when the code sets a font
//            file; else its font's size) when that is smaller;
//   apart    none of its glyph pixels on another label's glyph pixels, each as seen were the other
//            not there (a label under a window is not met by the window's labels); the fault is
//            the label drawn later's, and names the other.
// Three draws of the node's box give the figures: the scene without the node, the same with the
// node drawn alone on top, and the node alone; the frame itself is drawn once, and the scene without
// two labels where both draw (an overlap's fourth).
// The check measures the frame as it stands; what a player sees at rest is ScreenVerdicts' (below).
class ScreenCheck
{
public:
    static constexpr float kFrame = 15.0f;
    static constexpr double kShownShare = 0.9;
    static constexpr double kContrast = 3.0;
    static constexpr float kSmallest = 16.0f;

    struct Fault
    {
        // "inside", "shown", "readable", "small" or "overlap".
        std::string kind;
        std::string path;
        std::string text;
        std::string figures;
        // The node, for as long as it stays in the scene (it is not retained).
        const e2d::Node* node = nullptr;
        // For an overlap, the label it lies on, the same way.
        const e2d::Node* other = nullptr;
        // Excused until a screen is mended: reported, but no failure.
        bool pending = false;
        // kind, path, text and figures on one line.
        std::string line() const;
    };

    ScreenCheck();
    ~ScreenCheck();
    ScreenCheck(const ScreenCheck&) = delete;
    ScreenCheck& operator=(const ScreenCheck&) = delete;

    // The faults excused: one a line, "KIND PATTERN -- REASON", KIND one of the kinds or "*",
    // PATTERN a shell pattern over the node's path ('*' crosses '/'), the reason required;
    // '#' starts a comment line. A line that starts with "pending" excuses a fault a screen's mend
    // is still to take away: such a fault is still reported (Fault::pending), but fails nothing.
    // False with a message naming the line it cannot read.
    bool setExceptions(const std::string& text, std::string* error);
    // The list kept beside the check (app/screen_check_exceptions.txt), built into the program.
    static const std::string& builtInExceptions();

    // Checks the running scene as it stands; the faults no exception excuses.
    std::vector<Fault> check(e2d::Director* director);
    // The same for these nodes of the running scene only (those no longer in it are left out); the
    // labels whose boxes meet theirs are drawn too, to tell an overlap.
    std::vector<Fault> check(e2d::Director* director, const std::vector<const e2d::Node*>& only);

    // The node's path from the scene: each node's class, ":name" when it has one, "#tag" when it
    // has one.
    static std::string nodePath(const e2d::Node* node);
    // The class name of an object as source code writes it, namespaces dropped.
    static std::string className(const std::type_info& type);

private:
    struct Exception
    {
        std::string kind;
        std::string pattern;
        bool pending = false;
    };
    struct Target;
    struct Pixels;
    struct Measure;
    struct Inked;

    // The exception that matches the fault; null for none.
    const Exception* exceptionFor(const Fault& fault) const;
    struct Clip;
    void collect(e2d::Node* node, const Clip& clip, std::vector<Target>* out) const;
    std::vector<Fault> checkTargets(e2d::Director* director, std::vector<Target> targets);
    // Keeps a label's drawn pixels in inked when it is on the screen.
    void checkTarget(e2d::Director* director, const Target& target, const Pixels& frame, std::vector<Fault>* faults,
                     std::vector<Inked>* inked);
    // Labels whose glyph pixels meet (one more draw, without both, for each pair that may).
    void checkOverlaps(e2d::Director* director, const std::vector<Inked>& inked, std::vector<Fault>* faults);
    // The node's box cut by its clip (a fault) or half scrolled into its list (none).
    void checkClip(const Target& target, const e2d::Rect& box, std::vector<Fault>* faults) const;
    // Draws the node's area three ways and counts its pixels; false when it draws nothing there.
    bool measure(e2d::Director* director, const Target& target, const e2d::Rect& box, const Pixels& frame,
                 Measure* out);
    void checkInsideAndShown(const Target& target, const Measure& measured, std::vector<Fault>* faults) const;
    void checkReadable(const Target& target, Measure& measured, std::vector<Fault>* faults) const;
    void checkSize(const Target& target, std::vector<Fault>* faults) const;
    // Draws into the texture with only the box's pixels drawn (cleared first to the colour when
    // clear is set) and reads them back.
    template <class Draw>
    void drawBox(e2d::Director* director, const Pixels& box, bool clear, const float* colour, Draw draw,
                 Pixels* out);

    std::vector<Exception> exceptions_;
    e2d::RenderTexture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int scissor_[4] = {0, 0, 0, 0};
    bool clear_ = false;
    float clearColour_[4] = {0, 0, 0, 0};
    e2d::CustomCommand scissorOn_;
    e2d::CustomCommand scissorOff_;
};

// What moves on the screen, the screen check's sense of "in motion": a shown node (visible along its
// chain of parents) whose box or opacity changed since the frame noted before, whatever moved it (an
// action, its own update(), a scheduled step such as a list's glide), and a node that runs an action
// or lies under one that does (a pop-in whose box has not changed yet). A box meets the motion when
// such a node's box meets it, as it is now or as it was the frame before (a banner passing over it
// and gone). A node not shown the frame before has not moved.
// NOTE: nodes are known from one frame to the next by their address, not retained and never read
// but while they are in the scene noted: a node freed and a new one made at the same address are
// taken for one node that may have moved, which holds a fault a frame longer at most.
class ScreenMotion
{
public:
    // Notes the scene as it stands at this frame against the frame noted before; a second call at
    // the same frame keeps the first.
    void note(e2d::Node* scene, long frame);
    // Whether anything in motion meets the box, at the frame noted.
    bool meets(const e2d::Rect& box) const;
    // Whether the node was shown at the frame noted.
    bool shows(const e2d::Node* node) const { return now_.count(node) != 0; }

private:
    struct State
    {
        e2d::Rect box;
        int opacity = 0;
    };
    void walk(e2d::Node* node, const e2d::AffineTransform& parent, bool underAction);

    std::unordered_map<const e2d::Node*, State> before_;
    std::unordered_map<const e2d::Node*, State> now_;
    std::vector<e2d::Rect> moving_;
    long frame_ = -1;
};

// The screen check's verdicts on what a player sees at rest. A fault the check finds on a label or
// button in motion (ScreenMotion: the node itself, a parent, or what covers it or lies under it
// moved since the frame before or runs an action: a scale, a move, a fade, a pop-in, a slide, a
// banner passing over it, a list gliding on) is held.
// A held fault is judged again on the first frame its node is at rest and stands only if it is still
// there; one whose node leaves the screen first (a banner gone, a popup faded out) was passing. A
// node that never rests within kBoundFrames (3 s of game time: a bobbing arrow, a pulsing badge, a
// bubble beside a walking visitor) is judged over its whole cycle: looked at every kLookFrames
// (a prime, so no cycle of a whole number of frames is seen at one phase only), its fault stands only
// if it was there at every look. A fault on a node at rest stands at once. A fault excused until its
// screen is mended (ScreenCheck::Fault::pending) is reported only when found at rest.
// The verdicts leave the game as it was: the scene is drawn again and looked at, no node is retained
// or changed past the check's own drawing, no random number is drawn and no frame's time moves.
// NOTE: a held fault keeps its node's address across frames (ScreenCheck::Fault::node, not
// retained); it is read only once the node is found shown in the running scene again under the same
// path. A new node at a freed one's address and path would take over its held fault: harmless, as
// the fault is then judged on the new node as it stands.
class ScreenVerdicts
{
public:
    static constexpr long kBoundFrames = 180;
    static constexpr long kLookFrames = 23;

    struct Verdict
    {
        ScreenCheck::Fault fault;
        // Where the look that found it was taken (the caller's words), and the frame it stood at.
        std::string where;
        long foundAt = 0;
        long frame = 0;
    };

    explicit ScreenVerdicts(ScreenCheck* check) : check_(check) {}

    // Checks the running scene at this frame: the faults on nodes at rest are verdicts now; those
    // in motion are held. Motion is seen against the frame before: step is called every frame.
    std::vector<Verdict> look(e2d::Director* director, const std::string& where, long frame);
    // Called once a frame after it was drawn, whether or not a fault is held (the frame's motion is
    // noted): the verdicts on held faults whose nodes came to rest, left, or passed the bound.
    std::vector<Verdict> step(e2d::Director* director, long frame);
    // The faults still held (a run that ends before they rest leaves them unjudged).
    std::vector<Verdict> held() const;
    // What moved, as noted at the last look or step.
    const ScreenMotion& motion() const { return motion_; }

private:
    struct Held
    {
        Verdict verdict;
        bool atEveryLook = true;
        long lastLook = 0;
    };

    ScreenCheck* check_;
    ScreenMotion motion_;
    std::vector<Held> held_;
};
