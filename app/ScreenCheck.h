#pragma once

#include "renderer/CustomCommand.h"

#include "math/Rect.h"

#include <string>
#include <typeinfo>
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
//            file; else its font's size) when that is smaller.
// Three draws of the node's box give the figures: the scene without the node, the same with the
// node drawn alone on top, and the node alone; the frame itself is drawn once.
class ScreenCheck
{
public:
    static constexpr float kFrame = 15.0f;
    static constexpr double kShownShare = 0.9;
    static constexpr double kContrast = 3.0;
    static constexpr float kSmallest = 16.0f;

    struct Fault
    {
        // "inside", "shown", "readable" or "small".
        std::string kind;
        std::string path;
        std::string text;
        std::string figures;
        // kind, path, text and figures on one line.
        std::string line() const;
    };

    ScreenCheck();
    ~ScreenCheck();
    ScreenCheck(const ScreenCheck&) = delete;
    ScreenCheck& operator=(const ScreenCheck&) = delete;

    // The faults excused: one a line, "KIND PATTERN -- REASON", KIND one of the kinds or "*",
    // PATTERN a shell pattern over the node's path ('*' crosses '/'), the reason required;
    // '#' starts a comment line. False with a message naming the line it cannot read.
    bool setExceptions(const std::string& text, std::string* error);
    // The list kept beside the check (app/screen_check_exceptions.txt), built into the program.
    static const std::string& builtInExceptions();

    // Checks the running scene as it stands; the faults no exception excuses.
    std::vector<Fault> check(e2d::Director* director);

    // The node's path from the scene: each node's class, ":name" when it has one, "#tag" when it
    // has one.
    static std::string nodePath(const e2d::Node* node);
    // The class name of an object as source code writes it, namespaces dropped.
    static std::string className(const std::type_info& type);
    // The node's box in design points.
    static e2d::Rect worldBox(const e2d::Node* node);

private:
    struct Exception
    {
        std::string kind;
        std::string pattern;
    };
    struct Target;
    struct Pixels;

    bool excused(const Fault& fault) const;
    struct Clip;
    void collect(e2d::Node* node, const Clip& clip, std::vector<Target>* out) const;
    void checkTarget(e2d::Director* director, const Target& target, const Pixels& frame,
                     std::vector<Fault>* faults);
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
