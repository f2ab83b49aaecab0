/*
 * Measures whether the labels and buttons on the screen can be seen and read, by drawing them and
 * comparing pixels. A walk over the scene collects the targets with the clip they lie under; each
 * is then drawn in and out of the scene, and the differences give its faults. Overlaps come last,
 * since they compare the drawings kept from the single checks. Exceptions filter the result.
 * ScreenMotion tells which areas are moving, and ScreenVerdicts uses it to report faults at rest
 * at once and to look again at those in motion.
 */
#include "ScreenCheck.h"

#include "core/Contrast.h"
#include "core/Director.h"
#include "extension/ControlButton.h"
#include "extension/ScrollView.h"
#include "math/AffineTransform.h"
#include "platform/E2DES2Renderer.h"
#include "platform/GLView.h"
#include "renderer/GLFunctions.h"
#include "renderer/Renderer.h"
#include "scene/ActionManager.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/ProtectedNode.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/WorldBox.h"
#include "text/Label.h"
#include "text/LabelAtlas.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fnmatch.h>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace {

// Two draws of a pixel differ when a channel differs by more than this (the same drawing gives
// the same bytes; this leaves room for rounding only).
constexpr int kSameColour = 6;
// A pixel belongs to the node where its drawing alone covers it at least this much (of 255);
// the glyph pixels measured for contrast, at least kCore.
constexpr int kDrawn = 64;
// About three quarters of full coverage, so the soft edges of glyphs, which blend with the ground,
// do not pull the measured contrast down.
constexpr int kCore = 192;
// The box drawn around a node: its content box and this many points on each side (an outline,
// a glyph past its line).
constexpr int kMargin = 4;
// Fewer pixels than this tell nothing.
constexpr int kFewest = 4;
// A node hidden but for this share of it is behind what hides it, not on the screen.
constexpr double kBehind = 0.05;

// A positive slack lets the inner box stick out by that much on each side; zero demands that it
// lie fully inside, edges included.
bool within(const e2d::Rect& inner, const e2d::Rect& outer, float slack)
{
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMinY() >= outer.getMinY() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// Boxes that do not meet give a width or height of 0, never a negative one.
e2d::Rect intersection(const e2d::Rect& a, const e2d::Rect& b)
{
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    return e2d::Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

// Each figure is passed as a double, counts included, so formats must use %f forms such as %.0f.
// Arguments the format does not name are ignored, and text past 199 characters is cut.
std::string formatFigures(const char* format, double a, double b = 0, double c = 0, double d = 0, double e = 0)
{
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

// Alpha is left out. One channel is enough: a red of 100 against 106 is still the same colour,
// against 107 it differs.
bool coloursDiffer(const unsigned char* p, const unsigned char* q)
{
    return std::abs(p[0] - q[0]) > kSameColour || std::abs(p[1] - q[1]) > kSameColour ||
           std::abs(p[2] - q[2]) > kSameColour;
}

double luminance(const unsigned char* p)
{
    return e2d::relativeLuminance(p[0], p[1], p[2]);
}

// Six digits and the closing zero fit the eight bytes; alpha is not shown.
std::string hex(const unsigned char* p)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", p[0], p[1], p[2]);
    return text;
}

// The text a label or a button shows; "" for none.
std::string textOf(const e2d::Node* node)
{
    if (const auto* label = dynamic_cast<const e2d::LabelProtocol*>(node))
        return label->getString();
    // A button has the text of its title label; a null title fails both casts in the inner call
    // and gives "".
    if (const auto* button = dynamic_cast<const e2d::extension::ControlButton*>(node))
        return textOf(button->getTitleLabel());
    return "";
}

bool isBlank(const std::string& text)
{
    // An empty string counts as blank too, since nothing is found in it.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The text on one line, whatever its breaks.
std::string oneLine(const std::string& text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    return shown;
}

} // namespace

#include "screen_check_exceptions.inc"

// The class name without its namespaces: e2d::extension::ScrollView becomes ScrollView. If
// demangling fails, the raw type name is used, so the result is never empty on that account. The
// demangled buffer comes from malloc, hence std::free as its deleter.
std::string ScreenCheck::className(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The window clipping what is drawn under a node: none, a list's window or a clipping box.
struct ScreenCheck::Clip
{
    // While this is false the rect has no meaning and must not be tested against.
    bool any = false;
    e2d::Rect rect;
    // The window scrolls its content that way (rows cut at its edges are the list's own).
    bool scrollsX = false;
    bool scrollsY = false;
};

// One node to be checked, with what the walk learned on the way down. The node is not retained, so
// a target is good only while the scene stays as it was during the walk.
struct ScreenCheck::Target
{
    e2d::Node* node = nullptr;
    // True for text nodes, false for buttons. Buttons are checked for being inside and shown;
    // contrast, size and overlap are asked of labels only.
    bool label = false;
    std::string text;
    e2d::Rect box;
    Clip clip;
    // Drawn only to tell whether a node checked lies on it: its own faults are not asked for.
    bool partner = false;
};

// A box of pixels in design points (one pixel a point, y up), four bytes each, rows from the bottom.
struct ScreenCheck::Pixels
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgba;

    // Takes screen coordinates, not offsets into the box, and does not check them, so the caller
    // must stay inside it. With x = 10, y = 20 and w = 5, the pixel (12, 21) lies at ((21 - 20) *
    // 5 + 2) * 4 = byte 28.
    const unsigned char* at(int px, int py) const
    {
        return rgba.data() + (static_cast<std::size_t>(py - y) * static_cast<std::size_t>(w) + (px - x)) * 4;
    }
};

std::string ScreenCheck::Fault::line() const
{
    return kind + ": " + path + " \"" + oneLine(text) + "\": " + figures;
}

// Prepares the two commands that drawBox queues around each drawing. Their functions run only when
// the renderer works through its queue, and they read the scissor and clear members at that time,
// so drawBox must set these first and render before it changes them again.
ScreenCheck::ScreenCheck()
{
    scissorOn_.func = [this] {
        e2d::gl::Enable(GL_SCISSOR_TEST);
        e2d::gl::Scissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        if (clear_)
        {
            // Inside the scissor: the box alone is cleared.
            GLfloat old[4] = {0, 0, 0, 0};
            // The clear colour is global GL state, so the previous one is put back for whoever
            // clears next.
            e2d::gl::GetFloatv(GL_COLOR_CLEAR_VALUE, old);
            e2d::gl::ClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
            e2d::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            e2d::gl::ClearColor(old[0], old[1], old[2], old[3]);
        }
    };
    scissorOff_.func = [] { e2d::gl::Disable(GL_SCISSOR_TEST); };
}

ScreenCheck::~ScreenCheck()
{
    // checkTargets releases its texture and nulls the pointer when it is done, so normally nothing
    // is left here.
    if (texture_ != nullptr)
        texture_->release();
}

const std::string& ScreenCheck::builtInExceptions()
{
    static const std::string text = kScreenCheckExceptions;
    return text;
}

bool ScreenCheck::setExceptions(const std::string& text, std::string* error)
{
    std::vector<Exception> read;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        std::istringstream words(line);
        Exception exception;
        std::string dashes;
        std::string reason;
        if (!(words >> exception.kind) || exception.kind[0] == '#')
            continue;
        // The word is an optional prefix, so the actual kind is the next one; if that is missing,
        // the kind stays empty and the line is refused below.
        if (exception.kind == "pending")
        {
            exception.pending = true;
            exception.kind.clear();
            words >> exception.kind;
        }
        const bool kind = exception.kind == "*" || exception.kind == "inside" || exception.kind == "shown" ||
                          exception.kind == "readable" || exception.kind == "small" || exception.kind == "overlap";
        // Words are split at white space, so a pattern cannot contain a space. The reason must
        // have at least one word, but it is not stored.
        if (!kind || !(words >> exception.pattern >> dashes) || dashes != "--" || !(words >> reason))
        {
            *error = "line " + std::to_string(number) + ": \"" + line + "\" is not KIND PATTERN -- REASON";
            return false;
        }
        read.push_back(exception);
    }
    // Replaced only once every line has been accepted, so a bad text never leaves half a list.
    exceptions_ = read;
    return true;
}

// The first match in list order wins, so a broad line placed before a narrow one decides for both.
// With no flags given to fnmatch, a * also matches across the slashes of a path.
const ScreenCheck::Exception* ScreenCheck::exceptionFor(const Fault& fault) const
{
    for (const Exception& exception : exceptions_)
    {
        if ((exception.kind == "*" || exception.kind == fault.kind) &&
            fnmatch(exception.pattern.c_str(), fault.path.c_str(), 0) == 0)
            return &exception;
    }
    return nullptr;
}

// Names a node by its way down from the root, for instance
// CTitleScene/CTitleLayer/Label:version#3. Name and tag appear only where set, -1 being the tag of
// an untagged node. Siblings of the same class without either share one path.
std::string ScreenCheck::nodePath(const e2d::Node* node)
{
    std::string path;
    for (; node != nullptr; node = const_cast<e2d::Node*>(node)->getParent())
    {
        std::string step = className(typeid(*node));
        if (!node->getName().empty())
            step += ":" + node->getName();
        if (node->getTag() != -1)
            step += "#" + std::to_string(node->getTag());
        path = path.empty() ? step : step + "/" + path;
    }
    return path;
}

// Gathers labels and buttons depth first, parents before children. The order matters later:
// checkOverlaps takes the later of two labels as the upper one. Each call hands its children a
// clip of its own, so a window's clip ends with its subtree.
void ScreenCheck::collect(e2d::Node* node, const Clip& outer, std::vector<Target>* out) const
{
    // Wholly transparent: drawn as nothing, and so are its children when it passes its opacity on.
    if (node == nullptr || !node->isVisible() ||
        (node->getDisplayedOpacity() == 0 && node->isCascadeOpacityEnabled()))
        return;
    Target target;
    target.node = node;
    target.clip = outer;
    // A transparent node that does not pass its opacity on shows nothing itself, its children may.
    const bool shows = node->getDisplayedOpacity() != 0;
    if (shows && (dynamic_cast<e2d::Label*>(node) != nullptr || dynamic_cast<e2d::LabelAtlas*>(node) != nullptr))
    {
        target.label = true;
        target.text = textOf(node);
        // A blank label is not a target, having no glyphs to measure, but its children are still
        // walked below.
        if (!isBlank(target.text))
            out->push_back(target);
    }
    else if (shows && dynamic_cast<e2d::extension::ControlButton*>(node) != nullptr)
    {
        target.text = textOf(node);
        out->push_back(target);
    }
    // What the node clips its children to.
    Clip clip = outer;
    // Nested clips add up: a box of x 0..100 inside a window of x 50..200 leaves 50..100.
    auto narrow = [&clip](const e2d::Rect& rect) {
        clip.rect = clip.any ? intersection(clip.rect, rect) : rect;
        clip.any = true;
    };
    if (auto* scroll = dynamic_cast<e2d::extension::ScrollView*>(node); scroll != nullptr && scroll->isClippingToBounds())
    {
        narrow(scroll->getViewRectInWorld());
        const e2d::Size view = scroll->getViewSize();
        // Without a container the content counts as exactly the view's size, so the window does
        // not pass as scrolling.
        const e2d::Size content = scroll->getContainer() != nullptr ? scroll->getContainer()->getContentSize() : view;
        const auto direction = scroll->getDirection();
        using Direction = e2d::extension::ScrollView::Direction;
        // Scrolling needs both a direction that allows it and content larger than the view. The
        // flag is inherited, so a clip inside a scrolling list still counts as scrolled that way.
        clip.scrollsX = clip.scrollsX || (direction != Direction::VERTICAL && content.width > view.width);
        clip.scrollsY = clip.scrollsY || (direction != Direction::HORIZONTAL && content.height > view.height);
    }
    else if (auto* box = dynamic_cast<e2d::ClippingRectangleNode*>(node); box != nullptr && box->isClippingEnabled())
    {
        narrow(box->getWorldClippingBox());
    }
    // Protected children are kept in a list of their own, so the ordinary child loop would miss
    // them.
    if (auto* protectedNode = dynamic_cast<e2d::ProtectedNode*>(node))
    {
        for (e2d::Node* child : protectedNode->getProtectedChildren())
            collect(child, clip, out);
    }
    for (e2d::Node* child : node->getChildren())
        collect(child, clip, out);
}

// Draws into the check's texture, limited to the box, and reads that box back into out. Without
// clear, the drawing goes on top of what the texture already holds, and colour is not read. The
// box must lie on the screen and not be empty. out may be the box itself, as it is for the whole
// frame, because the values are copied onto themselves.
template <class Draw>
void ScreenCheck::drawBox(e2d::Director* director, const Pixels& box, bool clear, const float* colour, Draw draw,
                          Pixels* out)
{
    e2d::Renderer* renderer = director->getRenderer();
    scissor_[0] = box.x;
    scissor_[1] = box.y;
    scissor_[2] = box.w;
    scissor_[3] = box.h;
    clear_ = clear;
    if (clear)
        std::copy(colour, colour + 4, clearColour_);
    texture_->begin();
    // The scissor is queued like the drawing, so that it is switched on and off around it in the
    // renderer's own order.
    renderer->addCommand(&scissorOn_);
    draw();
    renderer->addCommand(&scissorOff_);
    texture_->end();
    // Runs the queue now; reading the pixels before this would return the previous drawing.
    renderer->render();
    out->x = box.x;
    out->y = box.y;
    out->w = box.w;
    out->h = box.h;
    out->rgba.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h) * 4);
    // Reading needs the texture's framebuffer bound, and the one bound before is restored so that
    // drawing to the window goes on as it did.
    GLint oldFramebuffer = 0;
    e2d::gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    e2d::gl::BindFramebuffer(GL_FRAMEBUFFER, texture_->getFramebuffer());
    // Rows are to come without padding, as Pixels::at computes its offsets.
    e2d::gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    e2d::gl::ReadPixels(box.x, box.y, box.w, box.h, GL_RGBA, GL_UNSIGNED_BYTE, out->rgba.data());
    e2d::gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
}

std::vector<ScreenCheck::Fault> ScreenCheck::check(e2d::Director* director)
{
    std::vector<Target> targets;
    if (director->getRunningScene() != nullptr)
        collect(director->getRunningScene(), Clip(), &targets);
    return checkTargets(director, std::move(targets));
}

// Checks only the given nodes. Labels close to a wanted label are kept as partners, because an
// overlap can be found only when both labels are drawn. Wanted nodes that the walk does not
// collect are passed over in silence.
std::vector<ScreenCheck::Fault> ScreenCheck::check(e2d::Director* director, const std::vector<const e2d::Node*>& only)
{
    std::vector<Target> targets;
    if (director->getRunningScene() != nullptr)
        collect(director->getRunningScene(), Clip(), &targets);
    const std::unordered_set<const e2d::Node*> wanted(only.begin(), only.end());
    // The labels a wanted label may lie on or under (glyphs reach a margin past their boxes).
    std::vector<e2d::Rect> near;
    for (const Target& target : targets)
    {
        if (target.label && wanted.count(target.node) != 0)
        {
            const e2d::Rect box = e2d::worldBox(target.node);
            // Both labels may reach kMargin past their boxes, so the box grows by twice that on
            // each side: with a margin of 4, x 100..150 becomes 92..158.
            near.emplace_back(box.getMinX() - 2 * kMargin, box.getMinY() - 2 * kMargin, box.size.width + 4 * kMargin,
                              box.size.height + 4 * kMargin);
        }
    }
    for (Target& target : targets)
    {
        // Wanted nodes are checked in full and buttons take no part in overlaps, so neither
        // becomes a partner.
        if (wanted.count(target.node) != 0 || !target.label)
            continue;
        const e2d::Rect box = e2d::worldBox(target.node);
        target.partner =
            std::any_of(near.begin(), near.end(), [&box](const e2d::Rect& r) { return r.intersectsRect(box); });
    }
    // The remaining targets keep their order, which checkOverlaps depends on.
    targets.erase(
        std::remove_if(targets.begin(), targets.end(),
                       [&wanted](const Target& target) { return wanted.count(target.node) == 0 && !target.partner; }),
        targets.end());
    return checkTargets(director, std::move(targets));
}

// Renders at design size into a temporary texture, runs the checks on each target and then on
// pairs of labels, and drops the excepted faults. The view is resized for this and set back before
// the result is filtered. An empty list also comes back when there is no scene, view, target or
// texture.
std::vector<ScreenCheck::Fault> ScreenCheck::checkTargets(e2d::Director* director, std::vector<Target> targets)
{
    std::vector<Fault> faults;
    e2d::Scene* scene = director->getRunningScene();
    e2d::GLView* view = director->getOpenGLView();
    if (scene == nullptr || view == nullptr || targets.empty())
        return faults;
    // Drawn at the design size, one pixel a point, as a shot is drawn at its own size.
    const e2d::Size frameSize = view->getFrameSize();
    const e2d::Size design = view->getDesignResolutionSize();
    const auto policy = view->getResolutionPolicy();
    const int width = static_cast<int>(std::lround(design.width));
    const int height = static_cast<int>(std::lround(design.height));
    // Made for each check and let go after it: the check outlives no GL context.
    texture_ = e2d::RenderTexture::create(width, height, e2d::Texture2D::PixelFormat::RGBA8888,
                                          e2d::E2DES2Renderer::kDepth24Stencil8);
    // This return comes before the view is resized, so there is nothing to restore.
    if (texture_ == nullptr)
        return faults;
    texture_->retain();
    texture_->setKeepMatrix(true);
    width_ = width;
    height_ = height;
    // With the frame as large as the design, one point is one pixel, and world boxes can be used
    // directly as pixel positions.
    view->setFrameSize(design.width, design.height);
    view->setDesignResolutionSize(design.width, design.height, policy);

    const e2d::Color4F& clear = director->getRenderer()->getClearColor();
    const float clearColour[4] = {clear.r, clear.g, clear.b, 1.0f};
    // The frame where the targets lie (their boxes and margins): a few nodes looked at again cost
    // a few small draws, not the whole screen's.
    float left = static_cast<float>(width);
    float bottom = static_cast<float>(height);
    float right = 0;
    float top = 0;
    for (const Target& target : targets)
    {
        const e2d::Rect box = e2d::worldBox(target.node);
        left = std::min(left, box.getMinX());
        bottom = std::min(bottom, box.getMinY());
        right = std::max(right, box.getMaxX());
        top = std::max(top, box.getMaxY());
    }
    Pixels frame;
    // Rounded outwards, widened by the margin and cut to the screen: x 100.4..150.2 becomes
    // 96..155, a width of 59.
    frame.x = std::max(0, static_cast<int>(std::floor(left)) - kMargin);
    frame.y = std::max(0, static_cast<int>(std::floor(bottom)) - kMargin);
    frame.w = std::min(width, static_cast<int>(std::ceil(right)) + kMargin) - frame.x;
    frame.h = std::min(height, static_cast<int>(std::ceil(top)) + kMargin) - frame.y;
    // Drawn first, while every node is still in place; the measurements compare against this
    // picture. Targets wholly off the screen can leave it empty, and checkTarget then turns them
    // away before it is read.
    if (frame.w > 0 && frame.h > 0)
        drawBox(director, frame, true, clearColour, [scene] { scene->visitDefault(); }, &frame);
    // The entries point into targets, so that vector must not change until checkOverlaps has run.
    std::vector<Inked> inked;
    for (const Target& target : targets)
        checkTarget(director, target, frame, &faults, &inked);
    checkOverlaps(director, inked, &faults);

    view->setFrameSize(frameSize.width, frameSize.height);
    view->setDesignResolutionSize(design.width, design.height, policy);
    texture_->release();
    texture_ = nullptr;
    std::vector<Fault> kept;
    for (Fault& fault : faults)
    {
        // A plain exception removes the fault. A pending one keeps it, marked, so that callers can
        // tell it from a new fault.
        const Exception* exception = exceptionFor(fault);
        if (exception != nullptr && !exception->pending)
            continue;
        fault.pending = exception != nullptr;
        kept.push_back(std::move(fault));
    }
    return kept;
}

// What three draws of a node's area tell: where its pixels are, how many of them show in the frame,
// and the contrast of its glyphs.
struct ScreenCheck::Measure
{
    const Pixels* frame = nullptr;
    // The scene drawn without the node, and the node alone on nothing.
    Pixels without;
    Pixels only;
    // Counts the pixels the node covers by at least kDrawn when drawn alone, whether or not they
    // can be seen in the frame.
    int drawn = 0;
    int minX = 0;
    int minY = 0;
    // The edges are inclusive, and a maximum below the minimum means that nothing was drawn.
    int maxX = -1;
    int maxY = -1;
    // A pixel is shown when the node's mark on it is visible in the frame, and hidden when
    // something else covers that mark. Pixels where the node would change nothing count as
    // neither.
    int shown = 0;
    int hidden = 0;
    // Per core pixel: the contrast shown, and where (for the colours named).
    std::vector<std::pair<double, std::pair<int, int>>> contrasts;
    // Per core pixel shown: its luminance in the frame (an outlined label's body and ring).
    std::vector<double> tones;
};

// A label on the screen as its check drew it: alone, and the scene without it.
struct ScreenCheck::Inked
{
    const Target* target = nullptr;
    Pixels only;
    Pixels without;
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
};

// Takes one target through its checks, from the cheapest to the ones that need drawing, and keeps
// a visible label's pictures for checkOverlaps. A partner goes the same way because its pictures
// are needed, but its faults land in a local list that is thrown away.
void ScreenCheck::checkTarget(e2d::Director* director, const Target& target, const Pixels& frame,
                              std::vector<Fault>* checked, std::vector<Inked>* inked)
{
    std::vector<Fault> notAsked;
    std::vector<Fault>* faults = target.partner ? &notAsked : checked;
    const e2d::Rect box = e2d::worldBox(target.node);
    const e2d::Rect screen(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    // Scrolled out of its window or off the screen: not drawn.
    if (!box.intersectsRect(screen) || (target.clip.any && !box.intersectsRect(target.clip.rect)))
        return;
    checkClip(target, box, faults);
    Measure measured;
    if (!measure(director, target, box, frame, &measured))
        return;
    // Hidden but for a sliver: behind what hides it, not on the screen.
    if (measured.shown + measured.hidden >= kFewest && measured.shown < kBehind * (measured.shown + measured.hidden))
        return;
    checkInsideAndShown(target, measured, faults);
    if (!target.label)
        return;
    checkReadable(target, measured, faults);
    checkSize(target, faults);
    // The pictures are moved out last, since checkReadable still takes colours from them.
    inked->push_back(Inked{&target, std::move(measured.only), std::move(measured.without), measured.minX, measured.minY,
                           measured.maxX, measured.maxY});
}

namespace {

// The path is written out now, while the node is known to be alive; the pointer is kept as it is,
// without a claim on the node.
ScreenCheck::Fault faultOf(const e2d::Node* node, const std::string& text, const char* kind, const std::string& figures)
{
    ScreenCheck::Fault fault;
    fault.kind = kind;
    fault.path = ScreenCheck::nodePath(node);
    fault.text = text;
    fault.figures = figures;
    fault.node = node;
    return fault;
}

} // namespace

// Reports a box cut by its clip by more than one point, the allowance being for rounding. A cut
// along a direction the window scrolls excuses the node as a whole, even if it is cut the other
// way too.
void ScreenCheck::checkClip(const Target& target, const e2d::Rect& box, std::vector<Fault>* faults) const
{
    const e2d::Rect& clip = target.clip.rect;
    if (!target.clip.any || within(box, clip, 1.0f))
        return;
    // Half scrolled into a list's window: the list's own cut, whole after the next scroll.
    const bool cutX = box.getMinX() < clip.getMinX() - 1 || box.getMaxX() > clip.getMaxX() + 1;
    const bool cutY = box.getMinY() < clip.getMinY() - 1 || box.getMaxY() > clip.getMaxY() + 1;
    if ((cutX && target.clip.scrollsX) || (cutY && target.clip.scrollsY))
        return;
    faults->push_back(faultOf(target.node, target.text, "inside",
                              formatFigures("its box x %.0f..%.0f, y %.0f..%.0f is cut by its clip", box.getMinX(),
                                            box.getMaxX(), box.getMinY(), box.getMaxY()) +
                                  formatFigures(" x %.0f..%.0f, y %.0f..%.0f", clip.getMinX(), clip.getMaxX(),
                                                clip.getMinY(), clip.getMaxY())));
}

// Finds out by three draws which pixels belong to the node and what becomes of them in the full
// frame. The node must be visible on entry, as collect ensures, because it is made visible again
// afterwards. Returns false when the area is empty or fewer than kFewest pixels are drawn; the
// caller then judges nothing.
bool ScreenCheck::measure(e2d::Director* director, const Target& target, const e2d::Rect& box, const Pixels& frame,
                          Measure* out)
{
    e2d::Node* node = target.node;
    // The pixels drawn: the box and a margin, on the screen.
    Pixels area;
    area.x = std::max(0, static_cast<int>(std::floor(box.getMinX())) - kMargin);
    area.y = std::max(0, static_cast<int>(std::floor(box.getMinY())) - kMargin);
    area.w = std::min(width_, static_cast<int>(std::ceil(box.getMaxX())) + kMargin) - area.x;
    area.h = std::min(height_, static_cast<int>(std::ceil(box.getMaxY())) + kMargin) - area.y;
    if (area.w <= 0 || area.h <= 0)
        return false;
    e2d::Scene* scene = director->getRunningScene();
    e2d::Renderer* renderer = director->getRenderer();
    // Drawn alone, the node does not get its parents' transform from a walk down the tree, so it
    // is passed in; a node without a parent gets the identity.
    const e2d::Mat4 parent = node->getParent() != nullptr ? node->getParent()->getNodeToWorldTransform() : e2d::Mat4();
    auto alone = [node, renderer, &parent] { node->visit(renderer, parent, e2d::FLAGS_TRANSFORM_DIRTY); };
    const e2d::Color4F& clear = renderer->getClearColor();
    const float clearColour[4] = {clear.r, clear.g, clear.b, 1.0f};
    const float transparent[4] = {0, 0, 0, 0};
    Pixels& without = out->without;
    Pixels& only = out->only;
    Pixels over;
    // The base class's flag alone: a class's own setVisible may do more than hide it.
    node->e2d::Node::setVisible(false);
    drawBox(director, area, true, clearColour, [scene] { scene->visitDefault(); }, &without);
    node->e2d::Node::setVisible(true);
    // Not cleared on purpose: the node goes over the scene without it, still in the texture from
    // the draw just before. This shows the node as it would look with nothing above it, so the
    // order of these draws must stay.
    drawBox(director, area, false, nullptr, alone, &over);
    // On a transparent ground, the alpha read back is the node's own coverage.
    drawBox(director, area, true, transparent, alone, &only);

    out->frame = &frame;
    out->minX = width_;
    out->minY = height_;
    for (int y = area.y; y < area.y + area.h; ++y)
    {
        for (int x = area.x; x < area.x + area.w; ++x)
        {
            const int alpha = only.at(x, y)[3];
            if (alpha < kDrawn)
                continue;
            ++out->drawn;
            out->minX = std::min(out->minX, x);
            out->minY = std::min(out->minY, y);
            out->maxX = std::max(out->maxX, x);
            out->maxY = std::max(out->maxY, y);
            // What its clip cuts is the inside fault above, not something over it.
            if (target.clip.any && !target.clip.rect.containsPoint(e2d::Vec2(x + 0.5f, y + 0.5f)))
                continue;
            // Say the ground is black and the label white. If the frame is white there, the pixel
            // is shown; if a panel left the frame black, the label would change it but does not
            // show, so it is hidden.
            const bool changes = coloursDiffer(over.at(x, y), without.at(x, y));
            const bool shows = coloursDiffer(frame.at(x, y), without.at(x, y));
            if (changes && !shows)
            {
                ++out->hidden;
                continue;
            }
            if (changes)
                ++out->shown;
            // Pixels where the node changes nothing get here as well, with a contrast near 1:1, so
            // text in the colour of its ground is caught instead of being skipped.
            if (alpha >= kCore)
            {
                out->contrasts.push_back(
                    {e2d::contrastRatio(luminance(frame.at(x, y)), luminance(without.at(x, y))), {x, y}});
                out->tones.push_back(luminance(frame.at(x, y)));
            }
        }
    }
    return out->drawn >= kFewest;
}

// Judges the pixels actually drawn rather than the content box: they must lie within the screen
// less kFrame on each side, and enough of them must show. Both faults may be reported for one
// node.
void ScreenCheck::checkInsideAndShown(const Target& target, const Measure& measured, std::vector<Fault>* faults) const
{
    const e2d::Rect inside(kFrame, kFrame, static_cast<float>(width_) - 2 * kFrame,
                           static_cast<float>(height_) - 2 * kFrame);
    // The edges are inclusive pixels, so a glyph on columns 10 to 19 is 10 wide and its box ends
    // at 20.
    const e2d::Rect drawnBox(static_cast<float>(measured.minX), static_cast<float>(measured.minY),
                             static_cast<float>(measured.maxX - measured.minX + 1),
                             static_cast<float>(measured.maxY - measured.minY + 1));
    if (!within(drawnBox, inside, 0.0f))
    {
        faults->push_back(faultOf(target.node, target.text, "inside",
                                  formatFigures("drawn at x %.0f..%.0f, y %.0f..%.0f, past the frame x %.0f..",
                                                drawnBox.getMinX(), drawnBox.getMaxX(), drawnBox.getMinY(),
                                                drawnBox.getMaxY(), inside.getMinX()) +
                                      formatFigures("%.0f, y %.0f..%.0f", inside.getMaxX(), inside.getMinY(),
                                                    inside.getMaxY())));
    }
    const int seen = measured.shown + measured.hidden;
    if (seen < kFewest)
        return;
    const double share = static_cast<double>(measured.shown) / seen;
    if (share < kShownShare)
        faults->push_back(faultOf(target.node, target.text, "shown",
                                  formatFigures("%.0f %% of it shows (%.0f of %.0f pixels), want %.0f %%", share * 100,
                                                measured.shown, seen, kShownShare * 100)));
}

// Judges a label by one contrast picked from the sorted list, so that a few odd pixels do not
// decide. Text also passes when its own body and ring stand apart enough. Sorts the measured lists
// in place, which is why it takes them as non-const.
void ScreenCheck::checkReadable(const Target& target, Measure& measured, std::vector<Fault>* faults) const
{
    auto& contrasts = measured.contrasts;
    auto& tones = measured.tones;
    if (static_cast<int>(contrasts.size()) < kFewest)
        return;
    std::sort(contrasts.begin(), contrasts.end());
    const auto* label = dynamic_cast<const e2d::Label*>(target.node);
    // An outline is the glyph's own ground: a body that stands out from its ring reads on any
    // backdrop, the thin strokes of small digits (where the ring is most of the pixels) included.
    // A bitmap font may draw the ring in its glyphs: its label then shows two tones of its own.
    std::sort(tones.begin(), tones.end());
    // The tones near both ends, leaving out the outer tenth: of 100 sorted values, those at 90 and
    // 10. This keeps stray pixels from passing as a ring.
    const double ownTones =
        tones.empty() ? 0.0 : e2d::contrastRatio(tones[tones.size() * 9 / 10], tones[tones.size() / 10]);
    const bool outlined =
        label != nullptr &&
        (label->getLabelEffectType() != e2d::LabelEffect::NORMAL || label->getShadowSprite() != nullptr ||
         (label->getLabelType() == e2d::Label::LabelType::BMFONT && ownTones >= kContrast));
    const double own = outlined ? ownTones : 0.0;
    // Three quarters of the text reach the figure; with an outline, its quarter.
    const std::size_t at = (contrasts.size() - 1) * (outlined ? 3 : 1) / 4;
    const double ratio = contrasts[at].first;
    if (ratio >= kContrast || own >= kContrast)
        return;
    // The colours named are those of the very pixel whose contrast is reported.
    const auto [x, y] = contrasts[at].second;
    faults->push_back(faultOf(target.node, target.text, "readable",
                              formatFigures("contrast %.2f:1", ratio) + " (" + hex(measured.frame->at(x, y)) + " on " +
                                  hex(measured.without.at(x, y)) + ")" + formatFigures(", want %.0f:1", kContrast) +
                                  (outlined ? formatFigures(" (outlined; body on its ring %.2f:1)", own) : "")));
}

// Compares a label's height on the screen with the smaller of kSmallest and the size the label
// itself asks for. A label set in a small font is thus not faulted for that choice, only for being
// shrunk below it.
void ScreenCheck::checkSize(const Target& target, std::vector<Fault>* faults) const
{
    // Its size on screen: the font's size (a bitmap font's line) times its scale.
    const e2d::AffineTransform world = target.node->getNodeToWorldAffineTransform();
    // The length of the transformed vertical axis, which a rotation does not change: a font of 20
    // at a scale of 0.5 measures 10 points.
    const float scale = std::sqrt(world.c * world.c + world.d * world.d);
    float size = 0.0f;
    float asked = 0.0f;
    if (const auto* label = dynamic_cast<const e2d::Label*>(target.node))
    {
        switch (label->getLabelType())
        {
            case e2d::Label::LabelType::TTF:
                size = static_cast<float>(label->getTTFConfig().fontSize);
                // When the TTF size and the system size differ, the larger counts as the size
                // asked for.
                asked = std::max(size, label->getSystemFontSize());
                break;
            case e2d::Label::LabelType::STRING_TEXTURE:
                size = label->getSystemFontSize();
                asked = size;
                break;
            default:
                size = label->getLineHeight();
                asked = size;
                break;
        }
    }
    else if (const auto* atlas = dynamic_cast<const e2d::LabelAtlas*>(target.node))
    {
        size = static_cast<float>(atlas->getItemHeight());
        asked = size;
    }
    const float floor = std::min(kSmallest, asked);
    // Half a point is allowed for rounding, and a size of 0, meaning that none was found, is not
    // judged.
    if (size > 0.0f && size * scale < floor - 0.5f)
        faults->push_back(faultOf(target.node, target.text, "small",
                                  formatFigures("%.1f points high (font size %.0f at scale %.2f), want %.0f",
                                                size * scale, size, scale, floor)));
}

// Compares each pair of drawn labels once. It first looks for pixels both cover when drawn alone,
// which costs no drawing, and renders the scene without the two only when there are enough of
// them. The pictures in inked must come from the same check, with the scene unchanged since.
void ScreenCheck::checkOverlaps(e2d::Director* director, const std::vector<Inked>& inked, std::vector<Fault>* faults)
{
    e2d::Scene* scene = director->getRunningScene();
    const e2d::Color4F& clear = director->getRenderer()->getClearColor();
    const float clearColour[4] = {clear.r, clear.g, clear.b, 1.0f};
    for (std::size_t j = 0; j < inked.size(); ++j)
    {
        for (std::size_t i = 0; i < j; ++i)
        {
            const Inked& under = inked[i];
            const Inked& over = inked[j];
            // Two partners were not asked about, so their meeting is of no interest.
            if (under.target->partner && over.target->partner)
                continue;
            // The pixels both draw.
            std::vector<std::pair<int, int>> both;
            Pixels box;
            int right = -1;
            int top = -1;
            box.x = width_;
            box.y = height_;
            // The loops cover only the shared part of both extents and do not run at all when the
            // labels lie apart. This also keeps every at() call within both pictures.
            for (int y = std::max(under.minY, over.minY); y <= std::min(under.maxY, over.maxY); ++y)
            {
                for (int x = std::max(under.minX, over.minX); x <= std::min(under.maxX, over.maxX); ++x)
                {
                    if (under.only.at(x, y)[3] < kDrawn || over.only.at(x, y)[3] < kDrawn)
                        continue;
                    both.emplace_back(x, y);
                    box.x = std::min(box.x, x);
                    box.y = std::min(box.y, y);
                    right = std::max(right, x);
                    top = std::max(top, y);
                }
            }
            if (static_cast<int>(both.size()) < kFewest)
                continue;
            box.w = right - box.x + 1;
            box.h = top - box.y + 1;
            // Each label there as seen were the other not there: a window between them hides the
            // lower one, a clip cuts it.
            Pixels neither;
            e2d::Node* lower = under.target->node;
            e2d::Node* upper = over.target->node;
            lower->e2d::Node::setVisible(false);
            upper->e2d::Node::setVisible(false);
            drawBox(
                director, box, true, clearColour, [scene] { scene->visitDefault(); }, &neither);
            lower->e2d::Node::setVisible(true);
            upper->e2d::Node::setVisible(true);
            int meet = 0;
            for (const auto& [x, y] : both)
            {
                // The scene without the upper label differs from the scene without either only
                // where the lower one shows, and the other way round. A panel that covers the
                // lower label makes the first pair equal, so that pixel is not counted.
                if (coloursDiffer(over.without.at(x, y), neither.at(x, y)) &&
                    coloursDiffer(under.without.at(x, y), neither.at(x, y)))
                    ++meet;
            }
            if (meet < kFewest)
                continue;
            Fault fault =
                faultOf(upper, over.target->text, "overlap",
                        formatFigures("%.0f of its glyph pixels (within x %.0f..%.0f, y %.0f..%.0f) meet those of ",
                                      meet, box.x, right, box.y, top) +
                            nodePath(lower) + " \"" + oneLine(under.target->text) + "\"");
            fault.other = lower;
            // The fault belongs to the upper label alone, with the lower one as its other; an
            // upper label that is only a partner gives none.
            if (!over.target->partner)
                faults->push_back(fault);
        }
    }
}

namespace {

// Compared exactly, without tolerance: a node at rest gives the same numbers from the same
// calculation each frame, so any difference is taken as movement.
bool sameBox(const e2d::Rect& a, const e2d::Rect& b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

} // namespace

void ScreenMotion::note(e2d::Node* scene, long frame)
{
    // Both look and step call this, possibly in the same frame. A second pass would compare the
    // frame with itself and lose the movement found by the first.
    if (frame == frame_)
        return;
    frame_ = frame;
    // The last noted state becomes the one to compare with; the map swapped in is stale and is
    // emptied before the walk refills it.
    before_.swap(now_);
    now_.clear();
    moving_.clear();
    if (scene != nullptr)
        walk(scene, e2d::AffineTransform::IDENTITY, false);
}

// Records the world box and opacity of every visible node and lists the areas in motion. A node
// moves if it or a node above it runs an action, or if it differs from the last noted frame. A
// hidden node ends the walk there, so its subtree is not recorded.
void ScreenMotion::walk(e2d::Node* node, const e2d::AffineTransform& parent, bool underAction)
{
    if (node == nullptr || !node->isVisible())
        return;
    // The world transform built down the tree, as Node::getNodeToWorldAffineTransform builds it up.
    const e2d::AffineTransform world = e2d::AffineTransformConcat(node->getNodeToParentAffineTransform(), parent);
    const e2d::Size& size = node->getContentSize();
    const State state{e2d::RectApplyAffineTransform(e2d::Rect(0, 0, size.width, size.height), world),
                      node->getDisplayedOpacity()};
    now_.emplace(node, state);
    const e2d::ActionManager* actions = node->getActionManagerConst();
    const bool acting = underAction || (actions != nullptr && actions->isRunningActions(node));
    const auto before = before_.find(node);
    // A node not recorded last time has nothing to be compared with and does not count as changed
    // by appearing.
    const bool changed =
        before != before_.end() && (!sameBox(before->second.box, state.box) || before->second.opacity != state.opacity);
    auto move = [this](const e2d::Rect& box) {
        // Boxes without an area, as bare holder nodes have, are left out; their children are
        // judged on their own.
        if (box.size.width > 0 && box.size.height > 0)
            moving_.push_back(box);
    };
    if (acting || changed)
        move(state.box);
    // The place just left counts too, since what lay under the node there has only now come into
    // view.
    if (changed)
        move(before->second.box);
    if (auto* protectedNode = dynamic_cast<e2d::ProtectedNode*>(node))
    {
        for (e2d::Node* child : protectedNode->getProtectedChildren())
            walk(child, world, acting);
    }
    for (e2d::Node* child : node->getChildren())
        walk(child, world, acting);
}

bool ScreenMotion::meets(const e2d::Rect& box) const
{
    return std::any_of(moving_.begin(), moving_.end(),
                       [&box](const e2d::Rect& moving) { return moving.intersectsRect(box); });
}

namespace {

// Whether anything in motion meets the fault's node or, for an overlap, the label it lies on (read
// only while it is shown: it is not retained).
bool inMotion(const ScreenMotion& motion, const ScreenCheck::Fault& fault)
{
    if (motion.meets(e2d::worldBox(fault.node)))
        return true;
    // The other label is asked for by address first, and its box is read only if it is still on
    // the screen.
    return fault.other != nullptr && motion.shows(fault.other) && motion.meets(e2d::worldBox(fault.other));
}

} // namespace

// Checks the whole screen. Faults at rest are returned at once, as a picture in motion may only be
// passing through a bad state; those in motion are held for step to settle. Pending faults are
// returned too when at rest.
std::vector<ScreenVerdicts::Verdict> ScreenVerdicts::look(e2d::Director* director, const std::string& where, long frame)
{
    // Must come before inMotion, which would otherwise judge by the areas of an earlier frame.
    motion_.note(director->getRunningScene(), frame);
    std::vector<Verdict> verdicts;
    for (const ScreenCheck::Fault& fault : check_->check(director))
    {
        Verdict verdict{fault, where, frame, frame};
        if (!inMotion(motion_, fault))
        {
            verdicts.push_back(verdict);
            continue;
        }
        // A fault excused until its screen is mended fails nothing: not worth its looks while it moves.
        if (fault.pending)
            continue;
        // One entry per node and kind, so repeated looks during an animation neither pile up nor
        // reset the frame at which the fault was first found.
        const bool held = std::any_of(held_.begin(), held_.end(), [&fault](const Held& h) {
            return h.verdict.fault.node == fault.node && h.verdict.fault.kind == fault.kind;
        });
        if (!held)
            held_.push_back(Held{verdict, true, frame});
    }
    return verdicts;
}

// Follows up the held faults, to be called as frames pass. It first decides what each one is due,
// then checks all the nodes concerned in a single pass, and last turns the findings into verdicts
// or keeps holding. Returns only the faults settled in this frame.
std::vector<ScreenVerdicts::Verdict> ScreenVerdicts::step(e2d::Director* director, long frame)
{
    motion_.note(director->getRunningScene(), frame);
    std::vector<Verdict> verdicts;
    if (held_.empty())
        return verdicts;
    // Per held fault: gone (it left the screen), a last look, a look along its cycle, or nothing yet.
    enum class Due { NOTHING, GONE, LAST, ALONG };
    std::vector<Due> due(held_.size(), Due::NOTHING);
    std::vector<const e2d::Node*> nodes;
    for (std::size_t i = 0; i < held_.size(); ++i)
    {
        Held& held = held_[i];
        const e2d::Node* node = held.verdict.fault.node;
        // The path is compared as well, because a new node may have been created at the address of
        // one that is gone. The visibility test comes first, so that the pointer is not followed
        // for a node no longer there.
        if (!motion_.shows(node) || ScreenCheck::nodePath(node) != held.verdict.fault.path)
        {
            due[i] = Due::GONE;
            continue;
        }
        // A node that has come to rest gets its final look. One still moving after kBoundFrames
        // gets it only if the fault was there at every look so far; a fault that came and went is
        // dropped as part of the movement. Before that limit, it is looked at again every
        // kLookFrames, and no more once a look has found it gone.
        if (!inMotion(motion_, held.verdict.fault))
            due[i] = Due::LAST;
        else if (frame - held.verdict.foundAt >= kBoundFrames)
            due[i] = held.atEveryLook ? Due::LAST : Due::GONE;
        else if (held.atEveryLook && frame - held.lastLook >= kLookFrames)
            due[i] = Due::ALONG;
        if (due[i] == Due::LAST || due[i] == Due::ALONG)
            nodes.push_back(node);
    }
    std::vector<ScreenCheck::Fault> faults;
    if (!nodes.empty())
        faults = check_->check(director, nodes);
    std::vector<Held> kept;
    for (std::size_t i = 0; i < held_.size(); ++i)
    {
        Held& held = held_[i];
        if (due[i] == Due::GONE)
            continue;
        const auto found = std::find_if(faults.begin(), faults.end(), [&held](const ScreenCheck::Fault& fault) {
            return fault.node == held.verdict.fault.node && fault.kind == held.verdict.fault.kind;
        });
        if (due[i] == Due::LAST)
        {
            if (found != faults.end())
            {
                // Keeps where and when the fault was first found, but takes the figures and the
                // frame of this last look. A fault not found again simply ends here, without a
                // verdict.
                Verdict verdict = held.verdict;
                verdict.fault = *found;
                verdict.frame = frame;
                verdicts.push_back(verdict);
            }
            continue;
        }
        if (due[i] == Due::ALONG)
        {
            held.lastLook = frame;
            // A single look without the fault clears this, and it is not set again, since further
            // looks along the way require it.
            held.atEveryLook = found != faults.end();
        }
        // Stays held: either nothing was due yet or this was only a look along the way.
        kept.push_back(held);
    }
    held_ = std::move(kept);
    return verdicts;
}

// Copies of the faults still undecided, as they were first found; the held list itself is not
// changed.
std::vector<ScreenVerdicts::Verdict> ScreenVerdicts::held() const
{
    std::vector<Verdict> verdicts;
    for (const Held& held : held_)
        verdicts.push_back(held.verdict);
    return verdicts;
}
