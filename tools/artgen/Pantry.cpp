/*
 * Draws a picture of an ingredient with cairo, steered by a JSON object of parameters. drawPantry
 * sets up the pen, picks the function for the family, and that function builds the picture from
 * back to front, since later shapes cover earlier ones. The small helpers come in two sorts: some
 * only add to cairo's current path, others fill or stroke that path and leave it empty. A path
 * must therefore be painted or dropped before the next shape begins, and a shape needed twice must
 * be built twice. Coordinates are points in a box of 64 with y growing downwards.
 */
#include "Pantry.h"

#include "Recipe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using nlohmann::json;

namespace artgen
{
namespace
{

// Outline width in the 64-point box: about 2.5 pixels where a cell shows the picture at 80.
constexpr double kLine = 2.0;

// parseColor runs during static initialisation, so nothing here may be drawn from another file's
// static initialiser: these colours could still be zero at that time.
const Rgba kInk = parseColor("#3b2a20");
const Rgba kWhite = {1, 1, 1, 1};
const Rgba kBlack = {0, 0, 0, 1};
const Rgba kGold = parseColor("#f6c244");
const Rgba kLeaf = parseColor("#6dae4f");
const Rgba kWood = parseColor("#c98b52");
const Rgba kBone = parseColor("#fff8ea");

// The ingredient's parameters with the family's defaults.
struct Params
{
    // Only a reference: the JSON given to drawPantry must live as long as this object does.
    const json& j;
    std::string text(const char* key, const char* fallback) const
    {
        // Only a missing key gives the fallback. A key that is present with another type, null
        // included, makes the JSON library throw its own type error and not a RecipeError.
        return j.contains(key) ? j[key].get<std::string>() : fallback;
    }
    double number(const char* key, double fallback) const
    {
        return j.contains(key) ? j[key].get<double>() : fallback;
    }
    // The default passes through the same parser as a given colour, so both are written in the
    // same notation.
    Rgba colour(const char* key, const char* fallback) const { return parseColor(text(key, fallback)); }
    // A missing flag is off.
    bool flag(const char* key) const { return j.value(key, false); }
};

// A straight blend of all four channels: t = 0 gives a, t = 1 gives b. Alpha is blended too, which
// lighter and darker pass on.
Rgba mix(const Rgba& a, const Rgba& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// White is opaque, so a translucent colour also becomes more solid: at the default 0.35 an alpha
// of 0.5 turns into 0.5 + 0.5 × 0.35 = 0.675.
Rgba lighter(const Rgba& c, double t = 0.35)
{
    return mix(c, kWhite, t);
}
// A channel of 0.8 becomes 0.8 × 0.7 = 0.56 at the default. Alpha moves towards 1 here as well,
// because the black is opaque.
Rgba darker(const Rgba& c, double t = 0.3)
{
    return mix(c, kBlack, t);
}

void source(cairo_t* cr, const Rgba& c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

// Fills the current path and outlines it in ink.
void paint(cairo_t* cr, const Rgba& fill, double width = kLine)
{
    source(cr, fill);
    // The fill keeps the path so that the same path can be stroked; the stroke then empties it for
    // the next shape. The line is centred on the path, so half of its width covers the fill and
    // half lies outside.
    cairo_fill_preserve(cr);
    source(cr, kInk);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Empties the path, as stroke does. A shape that is to be filled and then outlined goes through
// paint instead.
void fill(cairo_t* cr, const Rgba& c, double alpha = 1)
{
    source(cr, c, alpha);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, const Rgba& c, double width)
{
    source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The current path stroked thick in ink and then thinner in the colour: an outlined band.
void band(cairo_t* cr, const Rgba& c, double width)
{
    // Stroking consumes the path, so a copy is kept and appended again for the second stroke. The
    // ink is wider by kLine on each side: a band of 2.2 lies on ink 6.2 wide and shows 2 along
    // both edges, and round its ends too because the caps are round. The copy belongs to this
    // function and has to be destroyed.
    cairo_path_t* path = cairo_copy_path(cr);
    stroke(cr, kInk, width + 2 * kLine);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    stroke(cr, c, width);
}

// Adds a unit circle stretched, turned and moved into place. The transform is undone before
// anything is stroked, so the pen keeps an even width instead of being squashed with the shape.
// Neither radius may be zero, since cairo refuses such a scale and its context then stays in an
// error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double degrees = 0)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_scale(cr, rx, ry);
    // Without this, cairo would draw a line from the last point of an earlier path to the start of
    // the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& [x, y] : points)
    {
        first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        first = false;
    }
    // Closing joins the last corner to the first like the others; a line drawn back to the start
    // would end in two caps.
    cairo_close_path(cr);
}

// Strokes whatever is in the current path along with its own line, so it must be called with the
// path empty.
void segment(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& c, double width)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    stroke(cr, c, width);
}

// The light catching a rounded surface.
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double degrees = -30)
{
    ellipse(cr, cx, cy, rx, ry, degrees);
    fill(cr, kWhite, 0.55);
}

// A four-pointed twinkle.
void twinkle(cairo_t* cr, double x, double y, double r, const Rgba& c)
{
    cairo_move_to(cr, x, y - r);
    // Both control points of each side sit at the same spot, 0.15 r from the middle on either
    // axis. That pulls the sides inwards and leaves four thin tips.
    cairo_curve_to(cr, x + r * 0.15, y - r * 0.15, x + r * 0.15, y - r * 0.15, x + r, y);
    cairo_curve_to(cr, x + r * 0.15, y + r * 0.15, x + r * 0.15, y + r * 0.15, x, y + r);
    cairo_curve_to(cr, x - r * 0.15, y + r * 0.15, x - r * 0.15, y + r * 0.15, x - r, y);
    cairo_curve_to(cr, x - r * 0.15, y - r * 0.15, x - r * 0.15, y - r * 0.15, x, y - r);
    cairo_close_path(cr);
    paint(cr, c, 1.0);
}

// Always centred on x = 32. The families draw it first, so the ingredient stands on top of it.
void groundShadow(cairo_t* cr, double rx = 22, double cy = 57)
{
    ellipse(cr, 32, cy, rx, 3.5);
    fill(cr, kInk, 0.18);
}

// A small leaf from its stalk end (x, y), pointing along degrees.
void leaf(cairo_t* cr, double x, double y, double length, double degrees, const Rgba& c)
{
    // The outline is built lying along the x axis from the stalk and turned into place. The turn
    // is undone before painting and made a second time for the midrib, which runs from a tenth to
    // eight tenths of the length. Because y grows downwards, -20 degrees points right and slightly
    // up, and 200 points left and up.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, length * 0.3, -length * 0.42, length * 0.75, -length * 0.38, length, 0);
    cairo_curve_to(cr, length * 0.75, length * 0.38, length * 0.3, length * 0.42, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    paint(cr, c, 1.6);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_move_to(cr, length * 0.1, 0);
    cairo_line_to(cr, length * 0.8, 0);
    cairo_restore(cr);
    stroke(cr, darker(c, 0.25), 1.0);
}

// Corners alternate between the two radii, starting straight up: 5 points make 10 corners 36
// degrees apart. With equal radii the result is a plain polygon with twice as many corners as
// points. Only the path is added; the caller paints it.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points)
{
    for (int i = 0; i < points * 2; ++i)
    {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / points;
        i == 0 ? cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a))
               : cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The middle tip stands 2 above the outer two. (cx, cy) is the centre of the band, so a crown 12
// wide is 7.2 high between its base and its outer tips.
void crown(cairo_t* cr, double cx, double cy, double w)
{
    const double h = w * 0.6;
    polygon(cr, {{cx - w / 2, cy + h / 2},
                 {cx - w / 2, cy - h / 2},
                 {cx - w / 4, cy},
                 {cx, cy - h / 2 - 2},
                 {cx + w / 4, cy},
                 {cx + w / 2, cy - h / 2},
                 {cx + w / 2, cy + h / 2}});
    paint(cr, kGold, 1.5);
}

// A box seen from the front and a little above: front face, top face and right face.
void cuboid(cairo_t* cr, double x, double y, double w, double h, double depth, const Rgba& c)
{
    polygon(cr, {{x, y}, {x + depth, y - depth * 0.7}, {x + w + depth, y - depth * 0.7}, {x + w, y}});
    paint(cr, lighter(c, 0.3));
    polygon(cr, {{x + w, y}, {x + w + depth, y - depth * 0.7}, {x + w + depth, y + h - depth * 0.7}, {x + w, y + h}});
    paint(cr, darker(c, 0.2));
    cairo_rectangle(cr, x, y, w, h);
    paint(cr, c);
}

// ---- the families ----

[[noreturn]] void unknownKind(const char* family, const std::string& kind)
{
    throw RecipeError{std::string("pantry: no ") + family + " kind \"" + kind + "\""};
}

// Fruit and vegetables with one body: round, tear-drop, lemon, strawberry, lumpy tuber, sliced
// root or ribbed pod, with a top (leaf, stem, calyx, sprout) and surface marks.
void produce(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "round");
    const Rgba c = p.colour("c", "#e0401f");
    const Rgba c2 = p.colour("c2", "#6dae4f");
    const double rx = p.number("rx", 21);
    const double ry = p.number("ry", 19);
    const double cy = 36;
    groundShadow(cr, rx * 0.9);
    // Only adds the body's outline to the path. It is called once to be painted and again as the
    // clip for the surface marks, because painting uses the path up.
    auto body = [&] {
        if (kind == "tear")
        {
            cairo_move_to(cr, 32, cy - ry - 5);
            cairo_curve_to(cr, 36, cy - ry + 4, 32 + rx, cy - ry * 0.5, 32 + rx, cy + ry * 0.25);
            cairo_curve_to(cr, 32 + rx, cy + ry, 32 + rx * 0.4, cy + ry, 32, cy + ry);
            cairo_curve_to(cr, 32 - rx * 0.4, cy + ry, 32 - rx, cy + ry, 32 - rx, cy + ry * 0.25);
            cairo_curve_to(cr, 32 - rx, cy - ry * 0.5, 28, cy - ry + 4, 32, cy - ry - 5);
            cairo_close_path(cr);
        }
        else if (kind == "lemon")
        {
            cairo_move_to(cr, 32 - rx - 6, cy + 2);
            cairo_curve_to(cr, 32 - rx, cy - ry * 1.2, 32 + rx, cy - ry * 1.2, 32 + rx + 6, cy - 2);
            cairo_curve_to(cr, 32 + rx, cy + ry * 1.2, 32 - rx, cy + ry * 1.2, 32 - rx - 6, cy + 2);
            cairo_close_path(cr);
        }
        else if (kind == "strawberry")
        {
            cairo_move_to(cr, 32, cy + ry);
            cairo_curve_to(cr, 32 - rx * 0.6, cy + ry * 0.6, 32 - rx, cy - ry * 0.1, 32 - rx * 0.85, cy - ry * 0.55);
            cairo_curve_to(cr, 32 - rx * 0.4, cy - ry * 1.05, 32 + rx * 0.4, cy - ry * 1.05, 32 + rx * 0.85,
                           cy - ry * 0.55);
            cairo_curve_to(cr, 32 + rx, cy - ry * 0.1, 32 + rx * 0.6, cy + ry * 0.6, 32, cy + ry);
            cairo_close_path(cr);
        }
        else if (kind == "pod")
        {
            ellipse(cr, 32, cy, rx, ry, -25);
        }
        else
        {
            // Round bodies come here, and so does any kind without a branch of its own: this
            // family does not reject unknown kinds.
            ellipse(cr, 32, cy, rx, ry);
        }
    };
    if (kind == "lumpy")
    {
        // A tuber: a few overlapping lobes outlined as one.
        const double lobes[][4] = {{32, cy, rx, ry}, {16, cy - 3, 10, 9}, {47, cy + 3, 10, 9}, {28, cy - ry + 5, 11, 7}};
        // Every lobe is inked before any is filled. The fills then cover the ink where lobes
        // overlap, and only the outer silhouette keeps a line: half of the double width, 2, lies
        // outside the shape. In a single loop the seams between lobes would stay visible.
        for (const auto& l : lobes)
        {
            ellipse(cr, l[0], l[1], l[2], l[3]);
            stroke(cr, kInk, kLine * 2);
        }
        for (const auto& l : lobes)
        {
            ellipse(cr, l[0], l[1], l[2], l[3]);
            fill(cr, c);
        }
    }
    else
    {
        body();
        paint(cr, c);
    }

    const std::string mark = p.text("mark", "none");
    cairo_save(cr);
    // A lumpy body has no outline in body(), which would give a plain ellipse here and cut marks
    // off at its edge. Its marks are drawn unclipped.
    if (kind != "lumpy")
    {
        body();
        cairo_clip(cr);
    }
    if (p.flag("band"))
    {
        // A chestnut's pale base.
        cairo_move_to(cr, 32 - rx - 2, cy + ry * 0.35);
        cairo_curve_to(cr, 32 - rx * 0.3, cy + ry * 0.5, 32 + rx * 0.3, cy + ry * 0.5, 32 + rx + 2, cy + ry * 0.35);
        cairo_line_to(cr, 32 + rx + 2, cy + ry + 4);
        cairo_line_to(cr, 32 - rx - 2, cy + ry + 4);
        cairo_close_path(cr);
        paint(cr, c2);
    }
    if (mark == "dots")
    {
        // Positions are fractions of the two radii, so the dots keep their places on a body of any
        // size. With the default radii, {0.5, 0.25} lands at 32 + 10.5 = 42.5 and 36 + 4.75 =
        // 40.75.
        const double dots[][2] = {{-0.45, -0.2}, {0.3, -0.4}, {0.5, 0.25}, {-0.15, 0.45}, {0.05, 0.0}, {-0.6, 0.3}};
        for (const auto& d : dots)
        {
            ellipse(cr, 32 + d[0] * rx, cy + d[1] * ry, 1.6, 1.3);
            fill(cr, darker(c, 0.4));
        }
    }
    else if (mark == "lines" || mark == "wrinkles")
    {
        const bool wavy = mark == "wrinkles";
        // The lines start close together at the top, swell and close again at the bottom, like the
        // meridians of a globe. For k = 0.6 and rx = 21 the plain line starts at x 35.8, is drawn
        // towards 48.4 and ends at 37.0.
        for (double k : {-0.6, -0.2, 0.2, 0.6})
        {
            cairo_move_to(cr, 32 + k * rx * 0.3, cy - ry);
            if (wavy)
            {
                cairo_curve_to(cr, 32 + k * rx * 1.4, cy - ry * 0.5, 32 + k * rx * 0.6, cy, 32 + k * rx * 1.2,
                               cy + ry * 0.4);
                cairo_line_to(cr, 32 + k * rx * 0.5, cy + ry);
            }
            else
            {
                cairo_curve_to(cr, 32 + k * rx * 1.3, cy - ry * 0.3, 32 + k * rx * 1.3, cy + ry * 0.3, 32 + k * rx * 0.4,
                               cy + ry);
            }
            stroke(cr, darker(c, 0.3), 1.3);
        }
    }
    else if (mark == "crease")
    {
        cairo_move_to(cr, 30, cy - ry);
        cairo_curve_to(cr, 40, cy - ry * 0.3, 40, cy + ry * 0.4, 33, cy + ry);
        stroke(cr, darker(c, 0.2), 1.6);
    }
    else if (mark == "seeds")
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int col = -2; col <= 2; ++col)
            {
                // Odd rows are shifted by half a step of 6, which staggers the seeds. The grid
                // takes no account of the body's shape; the clip removes what falls outside it.
                const double x = 32 + col * 6 + (row % 2) * 3;
                const double y = cy - ry * 0.3 + row * 6;
                ellipse(cr, x, y, 0.9, 1.5);
                fill(cr, parseColor("#fff0a0"));
            }
        }
    }
    else if (mark == "ridges")
    {
        for (double k : {0.65, 0.3})
        {
            // Turned by the same -25 degrees as the pod and slightly longer than it, so the ends
            // of the ridges fall outside the clip and only their long sides remain.
            ellipse(cr, 32, cy, rx * k, ry * 1.1, -25);
            stroke(cr, darker(c, 0.3), 1.3);
        }
    }
    else if (mark == "holes")
    {
        // A sliced lotus root: a ring of holes round a middle one.
        ellipse(cr, 32, cy, rx * 0.78, ry * 0.78);
        stroke(cr, darker(c, 0.12), 1.2);
        for (int i = 0; i < 7; ++i)
        {
            // Seven holes 360 / 7 = 51.4 degrees apart, beginning straight up, halfway between the
            // centre and the rim.
            const double a = i * 2 * M_PI / 7 - M_PI / 2;
            ellipse(cr, 32 + std::cos(a) * rx * 0.5, cy + std::sin(a) * ry * 0.5, 3.2, 3.0);
            paint(cr, darker(c, 0.3), 1.2);
        }
        ellipse(cr, 32, cy, 3.4, 3.2);
        paint(cr, darker(c, 0.3), 1.2);
    }
    // Ends the clip. What follows, such as stalks and leaves, reaches beyond the body.
    cairo_restore(cr);
    if (kind == "lumpy")
    {
        // The lobes' outline was drawn under the fill; eyes go on top.
        const double eyes[][2] = {{14, 33}, {24, 42}, {38, 30}, {46, 42}, {31, 36}};
        for (const auto& e : eyes)
        {
            ellipse(cr, e[0], e[1], 1.6, 1.2);
            fill(cr, darker(c, 0.4));
        }
    }
    if (!p.flag("dull"))
    {
        shine(cr, 32 - rx * 0.45, cy - ry * 0.4, rx * 0.16, ry * 0.28, 35);
    }

    const std::string top = p.text("top", "none");
    // Where the top is fastened, a little inside the body so that no gap shows. With ry = 19 a
    // tear's tip is at y 12 and its top starts from 13; other bodies begin at 17 and use 19.
    const double topY = kind == "tear" ? cy - ry - 4 : cy - ry + 2;
    // All three names draw the stalk, and "leaf" and "stemleaf" both add the leaf to it, so these
    // two give the same picture.
    if (top == "stem" || top == "stemleaf" || top == "leaf")
    {
        cairo_move_to(cr, 32, topY + 2);
        cairo_curve_to(cr, 32, topY - 3, 33, topY - 6, 35, topY - 8);
        band(cr, parseColor("#8a5a33"), 2.2);
    }
    if (top == "stemleaf" || top == "leaf")
    {
        leaf(cr, 34, topY - 4, 15, -20, c2);
    }
    else if (top == "calyx")
    {
        star(cr, 32, topY + 1, kind == "strawberry" ? 12 : 9, 3.5, 5);
        paint(cr, c2, 1.5);
        // The stalk is drawn twice, wide in ink and then narrow in the colour, which leaves 1.25
        // of ink on each side. That is thinner than the edge band would give it.
        segment(cr, 32, topY, 33, topY - 5, kInk, 4.5);
        segment(cr, 32, topY, 33, topY - 5, c2, 2);
    }
    else if (top == "sprout")
    {
        cairo_move_to(cr, 32, topY + 1);
        cairo_curve_to(cr, 30, topY - 5, 36, topY - 7, 35, topY - 11);
        band(cr, darker(c, 0.15), 2.0);
    }
    if (p.flag("stars"))
    {
        twinkle(cr, 52, 14, 6, parseColor("#fff3a0"));
        twinkle(cr, 11, 20, 4, parseColor("#fff3a0"));
        twinkle(cr, 54, 48, 3.5, parseColor("#fff3a0"));
    }
}

// Small round things in a heap: berries, grapes on a bunch, beans and nuts.
void berries(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "pile");
    // A list under cs takes the place of the single colour c. Berry i uses entry i modulo the
    // length, so three colours over nine berries appear three times each.
    std::vector<Rgba> colours;
    if (p.j.contains("cs"))
    {
        for (const json& c : p.j["cs"])
        {
            colours.push_back(parseColor(c.get<std::string>()));
        }
    }
    else
    {
        colours.push_back(p.colour("c", "#d8283c"));
    }
    const double r = p.number("r", 8);
    struct Spot
    {
        double x, y;
    };
    const bool bunch = kind == "bunch";
    // Built whole rather than assigned: GCC 12's optimiser warns (falsely) on assigning to an empty vector.
    const std::vector<Spot> spots =
        bunch ? std::vector<Spot>{{18, 21}, {32, 20}, {46, 21}, {25, 33}, {39, 33}, {18, 33},
                                  {46, 33}, {32, 45}, {25, 44}, {39, 44}, {32, 55}}
              : std::vector<Spot>{{34, 24}, {24, 34}, {42, 34}, {16, 45}, {30, 45},
                                  {44, 46}, {52, 44}, {22, 50}, {38, 51}};
    if (bunch)
    {
        groundShadow(cr, 16, 60);
        cairo_move_to(cr, 32, 13);
        cairo_curve_to(cr, 32, 9, 33, 6, 36, 4);
        band(cr, parseColor("#8a5a33"), 2.2);
        leaf(cr, 35, 8, 16, -10, kLeaf);
    }
    else
    {
        groundShadow(cr, 26);
    }
    // Without n, nine are drawn, which is the whole pile but not the whole bunch of eleven. A
    // larger n is cut to the number of spots.
    const std::size_t count = std::min(spots.size(), static_cast<std::size_t>(p.number("n", 9)));
    for (std::size_t i = 0; i < count; ++i)
    {
        const Spot& s = spots[i];
        const Rgba& c = colours[i % colours.size()];
        if (kind == "beans")
        {
            // Runs through -30, 5 and 40 degrees, so neighbouring beans lie differently but the
            // picture is the same each time.
            const double tilt = (i % 3) * 35.0 - 30;
            ellipse(cr, s.x, s.y, r, r * 0.68, tilt);
            paint(cr, c, 1.6);
            if (p.flag("eye"))
            {
                cairo_save(cr);
                // The mark is laid out in the bean's own turned frame, so it stays along the same
                // side of the bean whatever its tilt.
                cairo_translate(cr, s.x, s.y);
                cairo_rotate(cr, tilt * M_PI / 180);
                cairo_move_to(cr, -r * 0.35, -r * 0.3);
                cairo_line_to(cr, r * 0.35, -r * 0.3);
                cairo_restore(cr);
                stroke(cr, kWhite, 1.4);
            }
            shine(cr, s.x - r * 0.3, s.y - r * 0.2, r * 0.25, r * 0.15, tilt);
            continue;
        }
        ellipse(cr, s.x, s.y, r, r);
        paint(cr, c, 1.6);
        if (p.flag("crown"))
        {
            // A blueberry's five-pointed scar.
            star(cr, s.x + 1, s.y - r * 0.3, r * 0.35, r * 0.15, 5);
            fill(cr, darker(c, 0.45));
        }
        shine(cr, s.x - r * 0.35, s.y - r * 0.35, r * 0.22, r * 0.3, 35);
    }
    // Drawn after the fruit, so the two leaves lie over the heap. They share nearly the same
    // starting point and spread to the right and to the left.
    if (p.flag("leaf"))
    {
        leaf(cr, 36, 18, 16, -40, kLeaf);
        leaf(cr, 32, 18, 14, 200, kLeaf);
    }
}

// Long things: a baguette, a chilli, vanilla pods, cinnamon sticks, a bean pod.
void longThing(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "baguette");
    const Rgba c = p.colour("c", "#d99a4e");
    const Rgba c2 = p.colour("c2", "#6dae4f");
    groundShadow(cr, 26);
    if (kind == "baguette")
    {
        // The loaf is laid out flat round the origin and turned as a whole, so the shading and the
        // cuts follow it. The negative angle lifts its right end.
        cairo_save(cr);
        cairo_translate(cr, 32, 34);
        cairo_rotate(cr, -28 * M_PI / 180);
        roundedRect(cr, -30, -9, 60, 18, 9);
        paint(cr, c);
        cairo_save(cr);
        // The loaf's outline again, this time as a clip: the dark strip reaches down to y 11 while
        // the loaf ends at 9. The inner save and restore confine the clip, and the cuts after it
        // are still drawn in the turned frame.
        roundedRect(cr, -30, -9, 60, 18, 9);
        cairo_clip(cr);
        cairo_rectangle(cr, -31, 3, 62, 8);
        fill(cr, darker(c, 0.15));
        cairo_restore(cr);
        for (int i = 0; i < 4; ++i)
        {
            ellipse(cr, -16 + i * 11, -1, 5.5, 2, -25);
            paint(cr, lighter(c, 0.5), 1.1);
        }
        cairo_restore(cr);
    }
    else if (kind == "chili")
    {
        cairo_move_to(cr, 14, 20);
        cairo_curve_to(cr, 26, 16, 44, 26, 52, 54);
        cairo_curve_to(cr, 42, 44, 32, 38, 20, 33);
        cairo_curve_to(cr, 13, 30, 10, 25, 14, 20);
        cairo_close_path(cr);
        paint(cr, c);
        cairo_move_to(cr, 20, 23);
        cairo_curve_to(cr, 28, 23, 36, 28, 42, 36);
        stroke(cr, kWhite, 2.0);
        ellipse(cr, 15, 22, 5, 6, 30);
        paint(cr, c2, 1.6);
        cairo_move_to(cr, 13, 19);
        cairo_curve_to(cr, 10, 14, 12, 9, 16, 7);
        band(cr, c2, 2.2);
    }
    else if (kind == "vanilla")
    {
        // The same curve twice, the second 8 to the right and overlapping the first.
        for (double o : {0.0, 8.0})
        {
            cairo_move_to(cr, 10 + o, 56);
            cairo_curve_to(cr, 18 + o, 36, 34 + o, 20, 50 + o, 10);
            band(cr, c, 4.5);
        }
        // A short tie across the two pods: ink first, then the colour 2 narrower, which leaves an
        // edge of 1 on both sides.
        segment(cr, 22, 41, 31, 44, kInk, 5);
        segment(cr, 22, 41, 31, 44, c2, 3);
        // The orchid the pod comes from.
        for (int i = 0; i < 5; ++i)
        {
            const double a = i * 2 * M_PI / 5 - M_PI / 2;
            // Turning each ellipse by its own angle round the flower makes the long axis point
            // away from the middle.
            ellipse(cr, 16 + std::cos(a) * 5, 17 + std::sin(a) * 5, 4.5, 2.8, a * 180 / M_PI);
            paint(cr, parseColor("#fff3c0"), 1.2);
        }
        ellipse(cr, 16, 17, 2.5, 2.5);
        paint(cr, kGold, 1.0);
    }
    else if (kind == "cinnamon")
    {
        cairo_save(cr);
        cairo_translate(cr, 32, 36);
        cairo_rotate(cr, -18 * M_PI / 180);
        for (int i = 0; i < 3; ++i)
        {
            const double y = -14 + i * 9 + (i == 1 ? 0 : 0);
            // The middle stick is moved 4 to the right so that the ends do not line up.
            const double x = -26 + (i % 2) * 4;
            roundedRect(cr, x, y, 46, 9, 3);
            paint(cr, c);
            segment(cr, x + 4, y + 3, x + 40, y + 3, darker(c, 0.25), 1.0);
            ellipse(cr, x + 46, y + 4.5, 3.5, 4.5);
            paint(cr, lighter(c, 0.3), 1.4);
            // The arc stops at 1.6 of its 2 half-turns; the gap makes the end look rolled up
            // instead of ringed.
            cairo_arc(cr, x + 46, y + 4.5, 1.8, 0, 1.6 * M_PI);
            stroke(cr, darker(c, 0.3), 1.0);
        }
        cairo_restore(cr);
    }
    else if (kind == "pod")
    {
        cairo_move_to(cr, 6, 46);
        cairo_curve_to(cr, 12, 26, 42, 14, 58, 20);
        cairo_curve_to(cr, 60, 30, 50, 42, 34, 46);
        cairo_curve_to(cr, 22, 50, 10, 52, 6, 46);
        cairo_close_path(cr);
        paint(cr, c);
        // The pale inside of the opened pod, drawn over the whole pod and a little smaller, so a
        // rim of the darker shell stays round it for the beans to lie in.
        cairo_move_to(cr, 12, 44);
        cairo_curve_to(cr, 20, 32, 40, 24, 53, 24);
        cairo_curve_to(cr, 50, 32, 40, 38, 30, 41);
        cairo_curve_to(cr, 22, 44, 15, 46, 12, 44);
        cairo_close_path(cr);
        paint(cr, lighter(c, 0.55), 1.3);
        const double beans[][2] = {{20, 40}, {31, 35}, {42, 29}};
        for (const auto& b : beans)
        {
            ellipse(cr, b[0], b[1], 5.5, 4.2, -25);
            paint(cr, c2, 1.4);
            shine(cr, b[0] - 1.5, b[1] - 1.5, 1.5, 1.0);
        }
        cairo_move_to(cr, 58, 20);
        cairo_curve_to(cr, 60, 16, 60, 12, 57, 9);
        band(cr, darker(c, 0.2), 2.0);
    }
    else
    {
        unknownKind("long", kind);
    }
}

// Fish whole, as an eel, as a fillet and as a block of belly.
void fish(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "fish");
    const Rgba c = p.colour("c", "#5a7a9a");
    const Rgba c2 = p.colour("c2", "#e8eef2");
    // c3 is optional, and without it the fins take a slightly darker body colour. The black
    // default is never used, because the key is known to be there when it is read.
    const Rgba fin = p.j.contains("c3") ? p.colour("c3", "#000000") : darker(c, 0.1);
    groundShadow(cr, 26);
    if (kind == "fish")
    {
        auto body = [&] {
            cairo_move_to(cr, 6, 34);
            cairo_curve_to(cr, 14, 19, 36, 17, 46, 30);
            cairo_line_to(cr, 59, 20);
            cairo_curve_to(cr, 56, 29, 56, 39, 59, 48);
            cairo_line_to(cr, 46, 38);
            cairo_curve_to(cr, 36, 51, 14, 49, 6, 34);
            cairo_close_path(cr);
        };
        // Both fins go under the body, which is painted next and hides their inner edges.
        polygon(cr, {{24, 23}, {32, 12}, {40, 25}});
        paint(cr, fin, 1.6);
        polygon(cr, {{26, 45}, {30, 53}, {36, 44}});
        paint(cr, fin, 1.6);
        body();
        paint(cr, c);
        cairo_save(cr);
        body();
        cairo_clip(cr);
        // The belly is a shape far larger than the fish, with only its upper edge drawn with care;
        // the clip gives it the rest of its outline.
        cairo_move_to(cr, 0, 37);
        cairo_curve_to(cr, 20, 40, 36, 38, 60, 34);
        cairo_line_to(cr, 60, 60);
        cairo_line_to(cr, 0, 60);
        cairo_close_path(cr);
        fill(cr, c2);
        if (p.flag("stripes"))
        {
            for (int i = 0; i < 5; ++i)
            {
                const double x = 22 + i * 5;
                cairo_move_to(cr, x, 21);
                cairo_curve_to(cr, x + 3, 25, x - 2, 28, x + 1, 32);
                stroke(cr, darker(c, 0.45), 1.5);
            }
        }
        if (p.flag("spots"))
        {
            const double spots[][2] = {{24, 27}, {32, 25}, {38, 30}, {29, 32}};
            for (const auto& s : spots)
            {
                ellipse(cr, s[0], s[1], 1.5, 1.5);
                fill(cr, lighter(c, 0.6));
            }
        }
        cairo_restore(cr);
        // The belly and the marks were filled right up to the clip and covered the inner half of
        // the body's line. Outlining once more after the clip is gone brings back the full width.
        body();
        stroke(cr, kInk, kLine);
        // A curved stroke for the gill: about 51 degrees to either side of the x axis at radius 7,
        // from (24.4, 28.5) round to (24.4, 39.5).
        cairo_arc(cr, 20, 34, 7, -0.9, 0.9);
        stroke(cr, darker(c, 0.35), 1.4);
        ellipse(cr, 13, 31, 3, 3);
        paint(cr, kWhite, 1.2);
        ellipse(cr, 13.5, 31, 1.4, 1.4);
        fill(cr, kInk);
        if (p.flag("crown"))
        {
            crown(cr, 16, 19, 12);
        }
    }
    else if (kind == "eel")
    {
        cairo_move_to(cr, 8, 50);
        cairo_curve_to(cr, 18, 30, 30, 58, 40, 38);
        cairo_curve_to(cr, 46, 26, 50, 22, 56, 20);
        band(cr, c, 9);
        // The same curve as above, because band used the path up. This time it is a narrow stripe
        // in the second colour along the middle of the body.
        cairo_move_to(cr, 8, 50);
        cairo_curve_to(cr, 18, 30, 30, 58, 40, 38);
        cairo_curve_to(cr, 46, 26, 50, 22, 56, 20);
        source(cr, c2);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The head comes after the body and covers its end.
        ellipse(cr, 55, 19, 6, 5, -25);
        paint(cr, c);
        ellipse(cr, 56, 17, 1.6, 1.6);
        fill(cr, kInk);
    }
    else if (kind == "fillet" || kind == "slab")
    {
        auto body = [&] {
            if (kind == "fillet")
            {
                cairo_move_to(cr, 5, 40);
                cairo_curve_to(cr, 10, 26, 40, 20, 59, 27);
                cairo_curve_to(cr, 61, 36, 54, 45, 40, 47);
                cairo_curve_to(cr, 26, 49, 9, 49, 5, 40);
                cairo_close_path(cr);
            }
            else
            {
                roundedRect(cr, 8, 22, 48, 28, 4);
            }
        };
        // The slab's upper face goes first. The front is painted over its lower edge, so the two
        // meet without a gap.
        if (kind == "slab")
        {
            polygon(cr, {{8, 24}, {16, 16}, {62, 16}, {56, 24}});
            paint(cr, lighter(c, 0.25));
        }
        body();
        paint(cr, c);
        cairo_save(cr);
        body();
        cairo_clip(cr);
        // Fat lines, and for a fillet its skin along the bottom edge.
        for (int i = 0; i < 5; ++i)
        {
            // Lines at x 14 to 50, 9 apart. They run from y 18 to 52, beyond the body at both
            // ends, and are cut by the clip.
            const double x = 14 + i * 9;
            cairo_move_to(cr, x, 18);
            cairo_curve_to(cr, x + 6, 28, x - 2, 38, x + 4, 52);
            stroke(cr, c2, kind == "slab" ? 2.6 : 1.6);
        }
        if (kind == "fillet")
        {
            cairo_move_to(cr, 4, 42);
            cairo_curve_to(cr, 20, 46, 40, 44, 60, 34);
            cairo_line_to(cr, 62, 60);
            cairo_line_to(cr, 2, 60);
            cairo_close_path(cr);
            // A given c3 colours the skin. The fallback is darker than the one for fins, 0.3
            // instead of 0.1, so fin is used here only when c3 was really given.
            fill(cr, p.j.contains("c3") ? fin : darker(c, 0.3));
        }
        cairo_restore(cr);
        body();
        stroke(cr, kInk, kLine);
        shine(cr, 18, 30, 5, 2.2, -15);
    }
    else
    {
        unknownKind("fish", kind);
    }
}

// A clam, a shrimp, a sea urchin.
void seaCreature(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "clam");
    const Rgba c = p.colour("c", "#d8c0a0");
    const Rgba c2 = p.colour("c2", "#a08060");
    groundShadow(cr, 24);
    if (kind == "clam")
    {
        auto shell = [&] {
            cairo_move_to(cr, 32, 12);
            cairo_curve_to(cr, 48, 12, 59, 28, 56, 42);
            cairo_curve_to(cr, 50, 50, 14, 50, 8, 42);
            cairo_curve_to(cr, 5, 28, 16, 12, 32, 12);
            cairo_close_path(cr);
        };
        // Painted before the shell, whose lower edge dips to y 48, so only the last 5 of this
        // piece stick out underneath.
        roundedRect(cr, 25, 44, 14, 9, 3);
        paint(cr, darker(c, 0.15));
        shell();
        paint(cr, c);
        cairo_save(cr);
        shell();
        cairo_clip(cr);
        for (double r : {16.0, 28.0})
        {
            // Angles from pi to 2 pi are the upper half of the circle, since y grows downwards.
            // The rings and the ribs below share the centre (32, 52), so the pattern fans out from
            // under the shell.
            cairo_arc(cr, 32, 52, r, M_PI, 2 * M_PI);
            stroke(cr, c2, 4);
        }
        for (int i = 1; i < 8; ++i)
        {
            // Seven ribs, 180 / 8 = 22.5 degrees apart. Both horizontal ones are left out, and the
            // length of 44 passes the shell's edge so that the clip ends each rib there.
            const double a = M_PI + i * M_PI / 8;
            cairo_move_to(cr, 32, 52);
            cairo_line_to(cr, 32 + std::cos(a) * 44, 52 + std::sin(a) * 44);
            stroke(cr, darker(c, 0.3), 1.1);
        }
        cairo_restore(cr);
        shell();
        stroke(cr, kInk, kLine);
        shine(cr, 22, 22, 4, 2.5, -40);
    }
    else if (kind == "shrimp")
    {
        // A curled body of shrinking segments, head at the top, fan tail at the bottom.
        cairo_move_to(cr, 44, 14);
        cairo_curve_to(cr, 56, 4, 62, 8, 62, 14);
        band(cr, darker(c, 0.1), 1.0);
        cairo_move_to(cr, 42, 16);
        cairo_curve_to(cr, 48, 2, 38, 2, 34, 6);
        band(cr, darker(c, 0.1), 1.0);
        // Both tail pieces begin at the same corner, which the body drawn after them covers.
        polygon(cr, {{26, 50}, {14, 58}, {12, 48}});
        paint(cr, darker(c, 0.1), 1.6);
        polygon(cr, {{26, 50}, {20, 60}, {30, 58}});
        paint(cr, darker(c, 0.1), 1.6);
        const int count = 6;
        // The segments sit on an arc of radius 14, from -60 degrees at i = 0, upper right, to 140
        // at i = 5, lower left. Their size goes from 6.5 to 12 over the same range. Counting down
        // paints the small upper ones last, so each overlaps the next larger one.
        for (int i = count - 1; i >= 0; --i)
        {
            const double a = (-60 + i * 40) * M_PI / 180;
            const double r = 6.5 + i * 1.1;
            const double x = 32 + std::cos(a) * 14;
            const double y = 34 + std::sin(a) * 14;
            ellipse(cr, x, y, r, r * 0.85, a * 180 / M_PI);
            paint(cr, c, 1.6);
            ellipse(cr, x + 1, y - 1, r * 0.55, r * 0.3, a * 180 / M_PI + 90);
            fill(cr, lighter(c, 0.35));
        }
        ellipse(cr, 46, 21, 1.8, 1.8);
        fill(cr, kInk);
        for (int i = 0; i < 4; ++i)
        {
            // Four legs at 40, 75, 110 and 145 degrees, running from the arc of the body inwards
            // to half its radius.
            const double a = (40 + i * 35) * M_PI / 180;
            segment(cr, 32 + std::cos(a) * 14, 34 + std::sin(a) * 14, 32 + std::cos(a) * 7, 34 + std::sin(a) * 7,
                    darker(c, 0.3), 1.3);
        }
    }
    else if (kind == "urchin")
    {
        for (int i = 0; i < 28; ++i)
        {
            const double a = i * 2 * M_PI / 28;
            // Spines are 25 and 28 long by turns and flattened to 0.8 in height. The coloured
            // stroke is 1 shorter than the ink beneath it, which leaves a dark tip. They start
            // well inside the body, which is painted afterwards and hides their roots.
            const double len = 25 + (i % 2) * 3;
            segment(cr, 32 + std::cos(a) * 12, 36 + std::sin(a) * 10, 32 + std::cos(a) * len,
                    36 + std::sin(a) * len * 0.8, kInk, 3.2);
            segment(cr, 32 + std::cos(a) * 12, 36 + std::sin(a) * 10, 32 + std::cos(a) * (len - 1),
                    36 + std::sin(a) * (len - 1) * 0.8, lighter(c, 0.25), 1.4);
        }
        ellipse(cr, 32, 36, 17, 14);
        paint(cr, c);
        // The golden roe in its opening.
        for (int i = 0; i < 5; ++i)
        {
            const double a = i * 2 * M_PI / 5 - M_PI / 2;
            ellipse(cr, 32 + std::cos(a) * 5, 33 + std::sin(a) * 4, 4.2, 2.6, a * 180 / M_PI);
            paint(cr, c2, 1.2);
        }
    }
    else
    {
        unknownKind("sea", kind);
    }
}

// Each tongue is given as x, y and a scale that applies to all its measures: it reaches from 14 s
// above y to 8 s below. The middle one, with scale 1.25, goes from 0.5 to 28. Called before the
// meat, so the flames stand behind it.
void flames(cairo_t* cr)
{
    const double tongues[][3] = {{18, 26, 1.0}, {32, 18, 1.25}, {46, 24, 0.9}};
    for (const auto& t : tongues)
    {
        const double x = t[0], y = t[1], s = t[2];
        cairo_move_to(cr, x, y - 14 * s);
        cairo_curve_to(cr, x + 9 * s, y - 4 * s, x + 8 * s, y + 6 * s, x, y + 8 * s);
        cairo_curve_to(cr, x - 8 * s, y + 6 * s, x - 9 * s, y - 4 * s, x, y - 14 * s);
        cairo_close_path(cr);
        paint(cr, parseColor("#f28a2e"), 1.5);
        ellipse(cr, x, y + 2 * s, 3.5 * s, 5 * s);
        fill(cr, parseColor("#f6e044"));
    }
}

// Meat: a drumstick, a steak with its fat, a chop on the bone, a striped belly, a chunk, a
// breast under its skin.
void meat(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "steak");
    const Rgba c = p.colour("c", "#c8323c");
    const Rgba c2 = p.colour("c2", "#fbe8e0");
    groundShadow(cr, 25);
    if (p.flag("flames"))
    {
        flames(cr);
    }
    // Adds the steak's outline at scale s about its middle (32, 36). The scale is undone before
    // the caller paints, so a smaller copy still gets a line of normal width.
    auto steakPath = [&](double s) {
        cairo_save(cr);
        cairo_translate(cr, 32, 36);
        cairo_scale(cr, s, s);
        cairo_move_to(cr, -24, -2);
        cairo_curve_to(cr, -24, -14, -8, -20, 6, -18);
        cairo_curve_to(cr, 20, -16, 26, -6, 24, 4);
        cairo_curve_to(cr, 22, 14, 6, 18, -8, 14);
        cairo_curve_to(cr, -18, 12, -24, 6, -24, -2);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    if (kind == "drumstick")
    {
        // The bone and its two knobs come first, so the meat painted after them covers the end of
        // the bone that is stuck into it.
        cairo_move_to(cr, 36, 38);
        cairo_line_to(cr, 51, 51);
        band(cr, kBone, 6);
        ellipse(cr, 55, 49, 4.2, 4.2);
        paint(cr, kBone, 1.6);
        ellipse(cr, 50, 55, 4.2, 4.2);
        paint(cr, kBone, 1.6);
        cairo_move_to(cr, 8, 28);
        cairo_curve_to(cr, 8, 12, 30, 8, 39, 20);
        cairo_curve_to(cr, 45, 28, 45, 38, 41, 44);
        cairo_curve_to(cr, 34, 48, 22, 46, 15, 40);
        cairo_curve_to(cr, 10, 36, 8, 32, 8, 28);
        cairo_close_path(cr);
        paint(cr, c);
        shine(cr, 18, 20, 5, 3, -30);
    }
    else if (kind == "steak" || kind == "chop")
    {
        if (kind == "chop")
        {
            cairo_move_to(cr, 40, 30);
            cairo_line_to(cr, 55, 12);
            band(cr, kBone, 5);
            ellipse(cr, 56, 10, 4, 4);
            paint(cr, kBone, 1.6);
        }
        cairo_save(cr);
        if (kind == "chop")
        {
            // Together these map x to 0.9 x - 1.3 and y to 0.9 y + 6.7, so the middle of the meat
            // moves from (32, 36) to (27.5, 39.1), clear of the bone. The scale is still in force
            // while painting, so lines come out at 0.9 of their width.
            cairo_translate(cr, -4, 4);
            cairo_scale(cr, 0.9, 0.9);
            cairo_translate(cr, 3, 3);
        }
        steakPath(1.0);
        paint(cr, c2);
        // The meat at 0.78 over the full shape in the fat's colour: the rim left between the two
        // is the fat.
        steakPath(0.78);
        fill(cr, c);
        // The number of veins: zero draws none, and each further one lies 5.5 lower, starting from
        // y 26. With three or more the lines are thinner, so the meat does not turn pale.
        const int marble = static_cast<int>(p.number("marble", 1));
        cairo_save(cr);
        steakPath(0.78);
        cairo_clip(cr);
        for (int i = 0; i < marble; ++i)
        {
            const double y = 26 + i * 5.5;
            cairo_move_to(cr, 14, y);
            cairo_curve_to(cr, 22, y - 4, 28, y + 5, 36, y);
            cairo_curve_to(cr, 42, y - 3, 46, y + 3, 52, y + 1);
            stroke(cr, c2, marble > 2 ? 1.3 : 1.8);
        }
        cairo_restore(cr);
        shine(cr, 22, 28, 5, 2.2, -20);
        cairo_restore(cr);
    }
    else if (kind == "belly")
    {
        polygon(cr, {{8, 24}, {16, 16}, {60, 16}, {54, 24}});
        paint(cr, lighter(c2, 0.2));
        // Six edges make five layers. The even ones are fat and the odd ones meat, so fat is both
        // the top and the bottom layer.
        const double layers[] = {24, 29, 35, 40, 46, 52};
        for (int i = 0; i < 5; ++i)
        {
            cairo_rectangle(cr, 8, layers[i], 46, layers[i + 1] - layers[i]);
            fill(cr, i % 2 == 0 ? c2 : c);
        }
        polygon(cr, {{54, 24}, {60, 16}, {60, 44}, {54, 52}});
        paint(cr, darker(c, 0.1));
        // The layers were filled without lines, and the side face has been drawn since, so the
        // front gets its outline last.
        cairo_rectangle(cr, 8, 24, 46, 28);
        stroke(cr, kInk, kLine);
    }
    else if (kind == "chunk")
    {
        auto chunk = [&] { polygon(cr, {{10, 28}, {38, 16}, {56, 28}, {52, 48}, {22, 54}, {8, 42}}); };
        chunk();
        paint(cr, c);
        cairo_save(cr);
        chunk();
        cairo_clip(cr);
        // This polygon and the next reach well outside the chunk and are trimmed by the clip. Only
        // the edges that cross the chunk matter: the lower edge of the pale top and the left edge
        // of the shaded side.
        polygon(cr, {{4, 30}, {38, 18}, {60, 30}, {60, 22}, {38, 8}, {4, 20}});
        fill(cr, c2);
        polygon(cr, {{52, 48}, {56, 28}, {62, 28}, {62, 60}, {40, 60}});
        fill(cr, darker(c, 0.18));
        cairo_restore(cr);
        chunk();
        stroke(cr, kInk, kLine);
        segment(cr, 10, 30, 38, 19, kInk, 1.2);
        segment(cr, 38, 19, 55, 30, kInk, 1.2);
        shine(cr, 24, 36, 5, 2.2, -20);
    }
    else if (kind == "breast")
    {
        steakPath(1.0);
        paint(cr, c);
        cairo_save(cr);
        steakPath(1.0);
        cairo_clip(cr);
        // The skin covers the part above a wavy line at about y 28; its other corners lie outside
        // the clip. The outline is drawn again below, as the skin has covered the inner half of
        // it.
        cairo_move_to(cr, 4, 30);
        cairo_curve_to(cr, 20, 22, 40, 34, 62, 26);
        cairo_line_to(cr, 62, 0);
        cairo_line_to(cr, 4, 0);
        cairo_close_path(cr);
        paint(cr, c2, 1.4);
        for (int i = 0; i < 4; ++i)
        {
            segment(cr, 16 + i * 9, 18, 22 + i * 9, 28, darker(c2, 0.25), 1.2);
        }
        cairo_restore(cr);
        steakPath(1.0);
        stroke(cr, kInk, kLine);
    }
    else
    {
        unknownKind("meat", kind);
    }
    // Works with any kind of meat, and comes last so that the sparks lie on top.
    if (p.flag("glow"))
    {
        twinkle(cr, 52, 12, 6, kGold);
        twinkle(cr, 10, 16, 4.5, kGold);
        twinkle(cr, 56, 50, 4, kGold);
    }
}

// What a bowl or dish holds, drawn as a heap above its rim at y.
void heap(cairo_t* cr, const std::string& contents, const Rgba& c, double y, double rx)
{
    // Cream has a shape of its own and returns before the mound below. Its three layers are 0.9,
    // 0.65 and 0.4 of rx wide and 6 apart, so with rx = 21 they measure 18.9, 13.7 and 8.4 to
    // either side.
    if (contents == "cream")
    {
        for (int i = 0; i < 3; ++i)
        {
            ellipse(cr, 32, y - 2 - i * 6, rx * (0.9 - i * 0.25), 5.5);
            paint(cr, c, 1.6);
        }
        cairo_move_to(cr, 30, y - 18);
        cairo_curve_to(cr, 32, y - 24, 34, y - 24, 35, y - 26);
        band(cr, c, 2.4);
        return;
    }
    cairo_move_to(cr, 32 - rx, y);
    // The control points are 16 above the rim, so the mound rises 0.75 × 16 = 12 at its middle.
    // The offsets of grains and corns below are chosen within that height and are not scaled with
    // rx.
    cairo_curve_to(cr, 32 - rx * 0.8, y - 16, 32 + rx * 0.8, y - 16, 32 + rx, y);
    cairo_close_path(cr);
    paint(cr, c);
    if (contents == "rice")
    {
        const double grains[][2] = {{22, -4}, {28, -8}, {35, -5}, {41, -3}, {31, -11}, {25, -2}, {38, -9}, {45, -1}};
        for (const auto& g : grains)
        {
            // The tilt is derived from the grain's own x, 22 × 7 = 154 degrees for the first, so
            // the grains lie in different directions without any random numbers.
            ellipse(cr, g[0], y + g[1], 2.2, 1.3, g[0] * 7);
            paint(cr, lighter(c, 0.6), 0.8);
        }
    }
    else if (contents == "powder" || contents == "salt")
    {
        const double bits[][2] = {{24, -4}, {30, -9}, {38, -6}, {42, -2}, {33, -3}};
        for (const auto& b : bits)
        {
            // Either call only adds to the path: a square for salt, a dot for powder. The fill on
            // the next line paints whichever it was.
            contents == "salt" ? cairo_rectangle(cr, b[0] - 1.2, y + b[1] - 1.2, 2.4, 2.4)
                               : ellipse(cr, b[0], y + b[1], 1.2, 1.2);
            fill(cr, contents == "salt" ? darker(c, 0.2) : lighter(c, 0.4));
        }
    }
    else if (contents == "pepper")
    {
        const double corns[][2] = {{22, -3}, {29, -5}, {36, -4}, {43, -2}, {26, -10}, {33, -11}, {40, -8}, {30, -15}};
        for (const auto& k : corns)
        {
            ellipse(cr, k[0], y + k[1], 3.3, 3.3);
            paint(cr, c, 1.2);
            ellipse(cr, k[0] - 1, y + k[1] - 1, 0.9, 0.9);
            fill(cr, kWhite, 0.7);
        }
    }
    else
    {
        // Paste comes here, and so do contents that have no branch above: a smooth mound with a
        // highlight.
        shine(cr, 26, y - 8, 4, 2, -15);
    }
}

// Containers and what is in them: a bottle, a jar, a bowl, a wooden tub, a sack, a dish.
void vessel(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "bowl");
    const Rgba c = p.colour("c", "#ffffff");
    const Rgba c2 = p.colour("c2", "#5bb0e0");
    const Rgba c3 = p.colour("c3", "#fff6e3");
    const std::string contents = p.text("contents", "paste");
    groundShadow(cr, 22);
    if (kind == "bottle")
    {
        // The neck runs from y 12 to 26. The body starts at 22 and the cap ends at 14, both
        // painted afterwards, so they cover the two ends of the neck.
        roundedRect(cr, 26, 12, 12, 14, 2);
        paint(cr, c);
        roundedRect(cr, 18, 22, 28, 34, 7);
        paint(cr, c);
        roundedRect(cr, 24, 6, 16, 8, 2.5);
        paint(cr, c2);
        roundedRect(cr, 18, 32, 28, 14, 0);
        paint(cr, c3, 1.4);
        const std::string mark = p.text("mark", "none");
        if (mark == "maple")
        {
            star(cr, 32, 39.5, 6, 2.8, 5);
            paint(cr, parseColor("#d9413a"), 1.0);
        }
        else if (mark == "drop")
        {
            cairo_move_to(cr, 32, 34);
            cairo_curve_to(cr, 36, 39, 36, 44, 32, 44);
            cairo_curve_to(cr, 28, 44, 28, 39, 32, 34);
            cairo_close_path(cr);
            paint(cr, c2, 1.0);
        }
        else if (mark == "bean")
        {
            ellipse(cr, 32, 39, 5, 3.5, -20);
            paint(cr, parseColor("#e4a53a"), 1.0);
        }
        roundedRect(cr, 21, 25, 4, 6, 2);
        fill(cr, kWhite, 0.6);
        roundedRect(cr, 21, 48, 4, 5, 2);
        fill(cr, kWhite, 0.6);
    }
    else if (kind == "jar")
    {
        roundedRect(cr, 13, 22, 38, 34, 10);
        paint(cr, c);
        cairo_move_to(cr, 16, 22);
        cairo_curve_to(cr, 16, 34, 22, 32, 22, 28);
        cairo_curve_to(cr, 24, 36, 30, 34, 30, 26);
        cairo_line_to(cr, 30, 22);
        cairo_close_path(cr);
        if (p.flag("drip"))
        {
            paint(cr, darker(c, 0.1), 1.4);
        }
        else
        {
            // The drip's path has been built by now, whether or not it is wanted. When it is not,
            // it has to be dropped here, or it could be painted along with the next shape.
            cairo_new_path(cr);
        }
        roundedRect(cr, 15, 14, 34, 10, 3);
        paint(cr, c2);
        roundedRect(cr, 17, 34, 30, 14, 3);
        paint(cr, c3, 1.4);
        if (p.flag("crown"))
        {
            crown(cr, 32, 41, 14);
        }
        else
        {
            // A honey label: a little hexagon of comb.
            star(cr, 32, 41, 5, 5, 3);
            paint(cr, c, 1.0);
        }
        roundedRect(cr, 17, 25, 4, 8, 2);
        fill(cr, kWhite, 0.6);
    }
    else if (kind == "bowl" || kind == "dish")
    {
        const bool dish = kind == "dish";
        const double rim = dish ? 44 : 36;
        // The contents go first, so that the wall or plate drawn after them hides their straight
        // lower edge, which lies 1 below the rim.
        heap(cr, contents, c, rim + 1, dish ? 20 : 21);
        if (dish)
        {
            ellipse(cr, 32, 48, 27, 8);
            paint(cr, c2);
            ellipse(cr, 32, 46, 21, 5);
            stroke(cr, darker(c2, 0.15), 1.2);
            // A plate has no wall in front, so the contents are heaped a second time on top of it,
            // 2 lower and 2 narrower to each side than the heap behind.
            heap(cr, contents, c, 47, 18);
        }
        else
        {
            cairo_move_to(cr, 7, rim);
            cairo_line_to(cr, 57, rim);
            cairo_curve_to(cr, 57, 50, 46, 57, 32, 57);
            cairo_curve_to(cr, 18, 57, 7, 50, 7, rim);
            cairo_close_path(cr);
            paint(cr, c2);
            cairo_move_to(cr, 10, rim + 6);
            cairo_curve_to(cr, 24, rim + 9, 40, rim + 9, 54, rim + 6);
            stroke(cr, c3, 2.2);
        }
        if (p.flag("sparkle"))
        {
            twinkle(cr, 50, 16, 5.5, parseColor("#fff3a0"));
            twinkle(cr, 14, 20, 4, parseColor("#fff3a0"));
        }
    }
    else if (kind == "tub")
    {
        ellipse(cr, 32, 30, 25, 7);
        paint(cr, darker(kWood, 0.1));
        ellipse(cr, 32, 30, 21, 5);
        paint(cr, c, 1.4);
        // Only paste rises above the rim and only rice gets grains; other contents show as the
        // flat surface drawn above.
        if (contents == "paste")
        {
            heap(cr, contents, c, 31, 18);
        }
        if (contents == "rice")
        {
            for (int i = 0; i < 7; ++i)
            {
                ellipse(cr, 18 + i * 4.5, 30 + (i % 2 ? -1.5 : 1.5), 1.8, 1.0, i * 40);
                fill(cr, darker(c, 0.12));
            }
        }
        // The front wall, painted over the contents. Its upper edge sags from y 30 at the sides to
        // 36 in the middle, which turns the full ellipses behind it into an opening seen from
        // above.
        cairo_move_to(cr, 7, 30);
        cairo_curve_to(cr, 7, 40, 9, 50, 12, 52);
        cairo_curve_to(cr, 22, 56, 42, 56, 52, 52);
        cairo_curve_to(cr, 55, 50, 57, 40, 57, 30);
        cairo_curve_to(cr, 50, 38, 14, 38, 7, 30);
        cairo_close_path(cr);
        paint(cr, kWood);
        for (double y : {40.0, 48.0})
        {
            cairo_move_to(cr, 8.5, y);
            cairo_curve_to(cr, 20, y + 5, 44, y + 5, 55.5, y);
            stroke(cr, darker(kWood, 0.35), 2.0);
        }
        if (p.flag("paddle"))
        {
            cairo_move_to(cr, 40, 28);
            cairo_line_to(cr, 56, 8);
            band(cr, lighter(kWood, 0.3), 3.2);
            ellipse(cr, 38, 30, 6, 4, -50);
            paint(cr, lighter(kWood, 0.3), 1.4);
        }
    }
    else if (kind == "sack")
    {
        cairo_move_to(cr, 18, 22);
        cairo_curve_to(cr, 8, 34, 8, 52, 18, 56);
        cairo_line_to(cr, 44, 56);
        cairo_curve_to(cr, 54, 52, 54, 34, 44, 22);
        cairo_close_path(cr);
        paint(cr, c);
        cairo_move_to(cr, 20, 22);
        cairo_curve_to(cr, 14, 16, 18, 10, 24, 14);
        cairo_curve_to(cr, 28, 8, 36, 8, 40, 14);
        cairo_curve_to(cr, 46, 10, 50, 16, 42, 22);
        cairo_close_path(cr);
        paint(cr, c);
        // The tie is drawn twice, ink 4.5 wide and colour 2.5, which leaves a line of 1 above and
        // below it. It also hides the seam where the gathered top meets the body.
        segment(cr, 18, 22, 44, 22, kInk, 4.5);
        segment(cr, 18, 22, 44, 22, c2, 2.5);
        ellipse(cr, 31, 40, 7, 5, -30);
        paint(cr, c3, 1.2);
        ellipse(cr, 50, 55, 9, 3.5);
        paint(cr, c, 1.4);
    }
    else
    {
        unknownKind("vessel", kind);
    }
}

// Fronds and leaves: kelp, a serrated shiso leaf, a cherry leaf with its blossom, gold leaf, an
// ear of rice.
void leaves(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "kelp");
    const Rgba c = p.colour("c", "#4a7a3a");
    const Rgba c2 = p.colour("c2", "#f7b6c8");
    groundShadow(cr, 22);
    if (kind == "kelp")
    {
        const double fronds[][3] = {{20, 10, -6}, {32, 6, 4}, {44, 14, 8}};
        for (const auto& f : fronds)
        {
            const double x = f[0], top = f[1], lean = f[2];
            cairo_move_to(cr, x, 56);
            // The lean moves the control points and the tip but not the root, so a frond sways
            // from a fixed foot. The path is repeated for the pale midrib, which starts and ends 2
            // inside the frond.
            cairo_curve_to(cr, x - 8 + lean, 44, x + 8 + lean, 30, x + lean, top);
            band(cr, c, 8);
            cairo_move_to(cr, x, 54);
            cairo_curve_to(cr, x - 8 + lean, 44, x + 8 + lean, 30, x + lean, top + 2);
            stroke(cr, lighter(c, 0.3), 1.4);
        }
    }
    else if (kind == "shiso" || kind == "sakura")
    {
        // A leaf along the diagonal: its outline, with teeth for shiso.
        const bool teeth = kind == "shiso";
        const int n = 24;
        const double x0 = 12, y0 = 54, x1 = 52, y1 = 12;
        // The midrib goes from the stalk at (12, 54) to the tip at (52, 12): 40 across and 42 up,
        // which is exactly 58 long. (ux, uy) is the direction along it and (-uy, ux) the direction
        // across it; every point of the leaf is given in these two.
        const double len = std::hypot(x1 - x0, y1 - y0);
        const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
        std::vector<std::pair<double, double>> side;
        for (int i = 0; i <= n; ++i)
        {
            const double t = static_cast<double>(i) / n;
            // The half width is 0 at both ends and greatest where t to the power 0.8 is 0.5, at t
            // = 0.42, so the leaf is broader towards its stalk. Odd steps get a tooth of 2.5. As n
            // is even, the first and last steps have none and the ends stay pointed.
            double w = std::sin(M_PI * std::pow(t, 0.8)) * 15;
            if (teeth && i % 2 == 1)
            {
                w += 2.5;
            }
            side.emplace_back(t, w);
        }
        auto outline = [&] {
            for (std::size_t i = 0; i < side.size(); ++i)
            {
                const auto [t, w] = side[i];
                const double x = x0 + ux * len * t - uy * w, y = y0 + uy * len * t + ux * w;
                i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            }
            // Back along the other side from tip to stalk, with the width's sign turned round. The
            // test comes before the decrement because the index is unsigned and could not go below
            // zero to end the loop.
            for (std::size_t i = side.size(); i-- > 0;)
            {
                const auto [t, w] = side[i];
                cairo_line_to(cr, x0 + ux * len * t + uy * w, y0 + uy * len * t - ux * w);
            }
            cairo_close_path(cr);
        };
        outline();
        paint(cr, c);
        // Moved 4 towards the stalk, so the midrib stops short of the tip.
        segment(cr, x0 - 4 * ux, y0 - 4 * uy, x1 - 4 * ux, y1 - 4 * uy, darker(c, 0.25), 1.4);
        for (int i = 1; i < 5; ++i)
        {
            const double t = i / 5.5;
            const double bx = x0 + ux * len * t, by = y0 + uy * len * t;
            // The sign picks the side of the midrib. Each vein goes 7 forward and 9 outward, so
            // the pairs slant towards the tip.
            for (double s : {-1.0, 1.0})
            {
                segment(cr, bx, by, bx + ux * 7 - s * uy * 9, by + uy * 7 + s * ux * 9, darker(c, 0.25), 1.0);
            }
        }
        segment(cr, x0, y0, x0 - 6 * ux, y0 - 6 * uy, kInk, 3.5);
        segment(cr, x0, y0, x0 - 6 * ux, y0 - 6 * uy, c, 1.6);
        if (kind == "sakura")
        {
            for (int i = 0; i < 5; ++i)
            {
                const double a = i * 2 * M_PI / 5 - M_PI / 2;
                ellipse(cr, 18 + std::cos(a) * 6, 19 + std::sin(a) * 6, 6, 4, a * 180 / M_PI);
                paint(cr, c2, 1.3);
            }
            ellipse(cr, 18, 19, 2.6, 2.6);
            paint(cr, kGold, 1.0);
        }
    }
    else if (kind == "gold")
    {
        for (int i = 0; i < 3; ++i)
        {
            cairo_save(cr);
            // Each sheet lies 8 higher and 2 further right than the one before, turned by -12, -2
            // and 8 degrees. The last is on top and the lightest.
            cairo_translate(cr, 30 + i * 2, 44 - i * 8);
            cairo_rotate(cr, (-12 + i * 10) * M_PI / 180);
            cairo_move_to(cr, -18, -8);
            cairo_curve_to(cr, -6, -11, 6, -6, 18, -9);
            cairo_line_to(cr, 19, 8);
            cairo_curve_to(cr, 6, 11, -6, 6, -18, 9);
            cairo_close_path(cr);
            paint(cr, i == 2 ? lighter(c, 0.2) : c);
            segment(cr, -10, -3, 8, 2, lighter(c, 0.5), 1.3);
            cairo_restore(cr);
        }
        twinkle(cr, 52, 12, 6, kWhite);
        twinkle(cr, 12, 18, 4, kWhite);
    }
    else if (kind == "ear")
    {
        if (p.flag("moon"))
        {
            cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, 21, 13, 9, 2 * M_PI, 0);
            // With the even-odd rule the area shared by the two circles stays empty, which cuts
            // the moon's hollow. The rule is set back straight after, since it would otherwise
            // apply to the fills that follow.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            paint(cr, parseColor("#fff3a0"), 1.4);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
        cairo_move_to(cr, 28, 58);
        cairo_curve_to(cr, 30, 40, 40, 24, 52, 10);
        band(cr, c2, 2.2);
        for (int i = 0; i < 7; ++i)
        {
            // The pairs are spaced from 0.35 to 0.92 of the way along the straight line from the
            // stalk's foot to its top, moved 2 to the right. The first pair is centred on x 38.4.
            const double t = 0.35 + i * 0.095;
            const double x = 28 + (52 - 28) * t + 2, y = 58 + (10 - 58) * t;
            for (double s : {-1.0, 1.0})
            {
                ellipse(cr, x + s * 4.5, y + 1, 4.2, 2.4, s > 0 ? -30 : 40);
                paint(cr, c, 1.3);
            }
        }
        ellipse(cr, 53, 8, 3, 4, 30);
        paint(cr, c, 1.3);
    }
    else
    {
        unknownKind("leaf", kind);
    }
}

// Mushrooms: a broad shiitake, a tall matsutake, a glowing lava mushroom.
void mushroom(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "shiitake");
    const Rgba c = p.colour("c", "#7a4a2a");
    const Rgba c2 = p.colour("c2", "#f4ead8");
    groundShadow(cr, 20);
    // Only this kind gets the tall, narrow proportions. Any other name draws the broad ones, and
    // this family does not reject unknown kinds.
    const bool tall = kind == "matsutake";
    if (kind == "lava")
    {
        // The glow fades from 0.7 opaque near the centre to nothing at radius 30, where the circle
        // ends, so it has no visible edge. It is drawn before the mushroom to lie behind it. The
        // context holds its own reference to the pattern; this one is given up after the fill.
        cairo_pattern_t* glow = cairo_pattern_create_radial(32, 30, 4, 32, 30, 30);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.8, 0.3, 0.7);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.6, 0.2, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, 32, 30, 30, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    // capW is half the cap's width, while stemW is the stem's full width. The stem starts 2 above
    // capY, inside the area the cap covers when it is painted later.
    const double capW = tall ? 15 : 25, capH = tall ? 12 : 15, capY = tall ? 20 : 32;
    const double stemW = tall ? 12 : 12, stemTop = capY - 2, stemBottom = tall ? 57 : 56;
    cairo_move_to(cr, 32 - stemW / 2, stemTop);
    cairo_curve_to(cr, 32 - stemW / 2 - 1, stemTop + 14, 32 - stemW / 2 - (tall ? 2 : 1), stemBottom - 4, 32 - stemW / 2,
                   stemBottom);
    cairo_line_to(cr, 32 + stemW / 2, stemBottom);
    cairo_curve_to(cr, 32 + stemW / 2 + (tall ? 2 : 1), stemBottom - 4, 32 + stemW / 2 + 1, stemTop + 14,
                   32 + stemW / 2, stemTop);
    cairo_close_path(cr);
    paint(cr, c2);
    if (tall)
    {
        for (int i = 0; i < 3; ++i)
        {
            segment(cr, 29 + i * 2, 28 + i * 8, 33 + i * 2, 30 + i * 8, darker(c2, 0.3), 1.2);
        }
    }
    auto cap = [&] {
        cairo_move_to(cr, 32 - capW, capY + 2);
        cairo_curve_to(cr, 32 - capW, capY - capH * 1.3, 32 + capW, capY - capH * 1.3, 32 + capW, capY + 2);
        cairo_curve_to(cr, 32 + capW * 0.5, capY + 5, 32 - capW * 0.5, capY + 5, 32 - capW, capY + 2);
        cairo_close_path(cr);
    };
    cap();
    paint(cr, c);
    if (kind == "shiitake")
    {
        // The pale cracks across a shiitake's cap.
        const double cracks[][4] = {{22, 24, 26, 22}, {34, 21, 38, 23}, {40, 27, 44, 26}, {27, 29, 30, 27}};
        for (const auto& k : cracks)
        {
            segment(cr, k[0], k[1], k[2], k[3], lighter(c, 0.55), 1.6);
        }
    }
    else if (kind == "lava")
    {
        const double spots[][3] = {{24, 24, 3}, {36, 20, 3.5}, {42, 28, 2.5}, {30, 29, 2}};
        for (const auto& s : spots)
        {
            ellipse(cr, s[0], s[1], s[2], s[2] * 0.8);
            paint(cr, parseColor("#ffd24a"), 1.0);
        }
    }
    shine(cr, 32 - capW * 0.5, capY - capH * 0.5, capW * 0.16, capH * 0.2, 30);
}

// Bread and pastry: a soft bun, a brioche, a croissant, a sponge cake, a choux puff, a tart
// shell, layered puff pastry, a wedge of cheese.
void bake(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "bun");
    const Rgba c = p.colour("c", "#e8a850");
    const Rgba c2 = p.colour("c2", "#fff1d6");
    groundShadow(cr, 24);
    if (kind == "bun")
    {
        auto bun = [&] {
            cairo_move_to(cr, 7, 46);
            cairo_curve_to(cr, 5, 24, 20, 16, 32, 16);
            cairo_curve_to(cr, 44, 16, 59, 24, 57, 46);
            cairo_curve_to(cr, 48, 53, 16, 53, 7, 46);
            cairo_close_path(cr);
        };
        // Built three times: to be painted, to clip the pale underside, and to restore the
        // outline, whose inner half the underside covers.
        bun();
        paint(cr, c);
        cairo_save(cr);
        bun();
        cairo_clip(cr);
        cairo_move_to(cr, 0, 42);
        cairo_curve_to(cr, 20, 47, 44, 47, 64, 42);
        cairo_line_to(cr, 64, 64);
        cairo_line_to(cr, 0, 64);
        cairo_close_path(cr);
        fill(cr, c2);
        cairo_restore(cr);
        bun();
        stroke(cr, kInk, kLine);
        shine(cr, 22, 24, 7, 3.5, -20);
    }
    else if (kind == "brioche")
    {
        cairo_move_to(cr, 9, 46);
        cairo_curve_to(cr, 8, 32, 20, 26, 32, 26);
        cairo_curve_to(cr, 44, 26, 56, 32, 55, 46);
        cairo_curve_to(cr, 46, 53, 18, 53, 9, 46);
        cairo_close_path(cr);
        paint(cr, c);
        for (double x : {20.0, 32.0, 44.0})
        {
            // The creases fan out from the middle: the one at x 20 starts lower, at 34 + 2.4 =
            // 36.4, and leans outwards to 18.2, while the one at 32 runs straight down.
            cairo_move_to(cr, x, 34 + std::abs(x - 32) * 0.2);
            cairo_line_to(cr, x + (x - 32) * 0.15, 47);
            stroke(cr, lighter(c, 0.35), 1.4);
        }
        ellipse(cr, 32, 22, 11, 10);
        paint(cr, c);
        shine(cr, 28, 17, 3.5, 2.2, -20);
        shine(cr, 20, 34, 4, 2, -20);
    }
    else if (kind == "croissant")
    {
        // A crescent: the band between two offset circles, its horns curling down, rolled
        // layers across it.
        auto crescent = [&] {
            cairo_new_sub_path(cr);
            // The outer arc goes over the top to the right, and the inner one returns in the
            // opposite direction, so the two form one loop; cairo joins their ends with straight
            // lines. At the middle the crescent reaches from y 20 down to 38.
            cairo_arc(cr, 32, 46, 26, 192 * M_PI / 180, 348 * M_PI / 180);
            cairo_arc_negative(cr, 32, 62, 24, 338 * M_PI / 180, 202 * M_PI / 180);
            cairo_close_path(cr);
        };
        crescent();
        paint(cr, c);
        cairo_save(cr);
        crescent();
        cairo_clip(cr);
        for (double a : {222.0, 247.0, 270.0, 293.0, 318.0})
        {
            const double r = a * M_PI / 180;
            // Each line runs from inside the hollow to beyond the outer edge, radius 20 against 24
            // and 30 against 26, and the clip trims it to the pastry.
            cairo_move_to(cr, 32 + std::cos(r) * 20, 62 + std::sin(r) * 20);
            cairo_line_to(cr, 32 + std::cos(r) * 30, 46 + std::sin(r) * 30);
            stroke(cr, darker(c, 0.3), 1.6);
        }
        cairo_restore(cr);
        shine(cr, 24, 28, 5, 2.2, -35);
    }
    else if (kind == "sponge" || kind == "tart")
    {
        const bool tart = kind == "tart";
        const double top = tart ? 34 : 26, h = tart ? 12 : 20, rx = 25, ry = 8;
        // The side wall only. Its open upper edge is covered by the ellipse painted later as the
        // top, which has the same rx and sits at the same height.
        cairo_move_to(cr, 32 - rx, top);
        if (tart)
        {
            // A fluted edge.
            for (int i = 0; i <= 12; ++i)
            {
                // Goes from the left over the lower front to the right, as a positive sine points
                // down here. Every second point is drawn in from 25 to 24.25, which makes the
                // flutes.
                const double a = M_PI - i * M_PI / 12;
                cairo_line_to(cr, 32 + std::cos(a) * rx * (i % 2 ? 0.97 : 1.0), top + h + std::sin(a) * ry);
            }
        }
        else
        {
            cairo_line_to(cr, 32 - rx, top + h);
            // A curve reaches 0.75 of the height of its control points, so 1.33 times ry lets the
            // bottom sag by very nearly ry, matching the ellipse of the top.
            cairo_curve_to(cr, 32 - rx, top + h + ry * 1.33, 32 + rx, top + h + ry * 1.33, 32 + rx, top + h);
        }
        cairo_line_to(cr, 32 + rx, top);
        cairo_close_path(cr);
        paint(cr, tart ? c : c2);
        if (tart)
        {
            for (int i = 1; i < 8; ++i)
            {
                const double x = 32 - rx + i * rx / 4;
                segment(cr, x, top + 3, x, top + h + 3, darker(c, 0.2), 1.1);
            }
        }
        else
        {
            const double pores[][2] = {{14, 34}, {22, 40}, {30, 36}, {38, 42}, {46, 35}, {50, 41}, {18, 44}};
            for (const auto& q : pores)
            {
                ellipse(cr, q[0], q[1], 1.4, 1.1);
                fill(cr, darker(c2, 0.2));
            }
        }
        ellipse(cr, 32, top, rx, ry);
        paint(cr, c);
        if (tart)
        {
            ellipse(cr, 32, top + 1, rx - 5, ry - 3);
            paint(cr, darker(c, 0.12), 1.4);
        }
        else
        {
            shine(cr, 24, top - 2, 6, 2, -5);
        }
    }
    else if (kind == "puff")
    {
        // Drawn like the tuber in produce: all lobes are inked first and filled afterwards, so
        // only the common silhouette keeps its line.
        const double lobes[][3] = {{20, 40, 12}, {44, 40, 12}, {32, 30, 14}, {32, 44, 12}};
        for (const auto& l : lobes)
        {
            ellipse(cr, l[0], l[1], l[2], l[2] * 0.85);
            stroke(cr, kInk, kLine * 2);
        }
        for (const auto& l : lobes)
        {
            ellipse(cr, l[0], l[1], l[2], l[2] * 0.85);
            fill(cr, c);
        }
        const double cracks[][4] = {{22, 34, 28, 30}, {34, 24, 38, 28}, {40, 38, 46, 36}, {28, 44, 33, 40}};
        for (const auto& k : cracks)
        {
            segment(cr, k[0], k[1], k[2], k[3], lighter(c, 0.5), 1.6);
        }
        shine(cr, 26, 24, 4, 2.2, -30);
    }
    else if (kind == "pastry")
    {
        cuboid(cr, 8, 28, 40, 22, 10, c);
        for (int i = 1; i < 6; ++i)
        {
            // Five lines divide the height of 22 into six layers of 3.67. The strokes on the side
            // face rise to the right, as that face slants upwards.
            const double y = 28 + i * 22.0 / 6;
            segment(cr, 9, y, 47, y, i % 2 ? darker(c, 0.25) : lighter(c, 0.4), 1.2);
            segment(cr, 49, y - 1 - 2.0, 57, y - 7.0, i % 2 ? darker(c, 0.35) : lighter(c, 0.3), 1.0);
        }
    }
    else if (kind == "cheese")
    {
        // The top face, a flat triangle. The front painted next shares its long lower edge and
        // draws that line over it.
        polygon(cr, {{6, 32}, {46, 16}, {58, 26}});
        paint(cr, lighter(c, 0.35));
        polygon(cr, {{6, 32}, {58, 26}, {58, 46}, {6, 52}});
        paint(cr, c);
        const double holes[][3] = {{18, 40, 3.5}, {32, 44, 2.5}, {44, 36, 4}, {52, 43, 2}, {38, 24, 2.5}};
        for (const auto& h : holes)
        {
            ellipse(cr, h[0], h[1], h[2], h[2] * 0.8);
            paint(cr, darker(c, 0.15), 1.1);
        }
    }
    else
    {
        unknownKind("bake", kind);
    }
}

// Japanese sweets: dumplings on a skewer, translucent kudzu cakes, a block of yokan.
void wagashi(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "dango");
    const Rgba c = p.colour("c", "#fffaf0");
    const Rgba c2 = p.colour("c2", "#5a3a1a");
    groundShadow(cr, 24);
    if (kind == "dango")
    {
        // The skewer is finished first; the dumplings cover it and leave it showing at the ends.
        // Their centres are closer together than their diameter, so each overlaps the one before
        // it.
        segment(cr, 8, 58, 56, 6, kInk, 5);
        segment(cr, 8, 58, 56, 6, lighter(kWood, 0.2), 2.6);
        const double balls[][2] = {{20, 45}, {32, 32}, {44, 19}};
        for (const auto& b : balls)
        {
            ellipse(cr, b[0], b[1], 10, 9.5);
            paint(cr, c);
            shine(cr, b[0] - 3.5, b[1] - 3.5, 2.6, 1.8, -40);
        }
    }
    else if (kind == "kuzumochi")
    {
        ellipse(cr, 32, 48, 27, 8);
        paint(cr, parseColor("#e8e2d6"));
        const double cubes[][2] = {{12, 34}, {30, 36}, {21, 24}};
        for (const auto& q : cubes)
        {
            roundedRect(cr, q[0], q[1], 18, 14, 4);
            source(cr, c);
            cairo_fill_preserve(cr);
            // The edge is a darker shade of the cake and not the usual ink, which keeps a pale,
            // translucent cake soft. paint always outlines in ink, so its two steps are written
            // out here.
            stroke(cr, darker(c, 0.4), kLine);
            roundedRect(cr, q[0] + 3, q[1] + 2, 5, 3, 1.5);
            fill(cr, kWhite, 0.85);
        }
        // Dark syrup over the top.
        cairo_move_to(cr, 16, 30);
        cairo_curve_to(cr, 26, 24, 34, 38, 46, 38);
        band(cr, c2, 2.2);
    }
    else if (kind == "yokan")
    {
        ellipse(cr, 32, 50, 27, 7);
        paint(cr, parseColor("#e8e2d6"));
        // Painted after the plate, so the block stands on it. The block reaches from x 10 to 53
        // and from y 23.7 to 48.
        cuboid(cr, 10, 30, 34, 18, 9, c);
        roundedRect(cr, 13, 32, 14, 3, 1.5);
        fill(cr, kWhite, 0.45);
    }
    else
    {
        unknownKind("wagashi", kind);
    }
}

// Crystals and lumps: rock salt, dark sugar, a heap of star sugar.
void crystals(cairo_t* cr, const Params& p)
{
    const std::string kind = p.text("kind", "rock");
    const Rgba c = p.colour("c", "#f4a8b8");
    groundShadow(cr, 24);
    if (kind == "rock")
    {
        const double rocks[][4] = {{22, 40, 12, -10}, {40, 36, 14, 12}, {30, 48, 10, 30}};
        for (const auto& r : rocks)
        {
            cairo_save(cr);
            cairo_translate(cr, r[0], r[1]);
            cairo_rotate(cr, r[3] * M_PI / 180);
            const double s = r[2];
            // The corners are multiplied by the rock's size instead of scaling the context, so
            // rocks of 10 and 14 get the same line width. Only the place and the turn come from
            // the transform.
            polygon(cr, {{-s, 0}, {-s * 0.5, -s}, {s * 0.5, -s * 1.1}, {s, -s * 0.1}, {s * 0.4, s * 0.7}, {-s * 0.6, s * 0.6}});
            paint(cr, c);
            // The light facet uses the two upper corners of the rock and one point inside it, so
            // it always fits the outline.
            polygon(cr, {{-s * 0.5, -s}, {s * 0.5, -s * 1.1}, {s * 0.1, -s * 0.3}});
            fill(cr, kWhite, 0.5);
            cairo_restore(cr);
        }
    }
    else if (kind == "lumps")
    {
        const double lumps[][3] = {{20, 40, -8}, {40, 38, 10}, {30, 28, 4}, {34, 48, -4}};
        for (const auto& l : lumps)
        {
            cairo_save(cr);
            // Both the lump and its highlight are laid out round the origin, so the highlight
            // turns with the lump.
            cairo_translate(cr, l[0], l[1]);
            cairo_rotate(cr, l[2] * M_PI / 180);
            roundedRect(cr, -9, -8, 18, 16, 4);
            paint(cr, c);
            roundedRect(cr, -6, -6, 8, 4, 2);
            fill(cr, lighter(c, 0.4));
            cairo_restore(cr);
        }
    }
    else if (kind == "stars")
    {
        cairo_move_to(cr, 6, 52);
        cairo_curve_to(cr, 12, 28, 52, 28, 58, 52);
        cairo_close_path(cr);
        paint(cr, c);
        // Read in this branch only; the other two kinds take no second colour.
        const Rgba c2 = p.colour("c2", "#7cc6e8");
        const double stars[][3] = {{22, 42, 4}, {34, 36, 5}, {44, 45, 3.5}, {30, 48, 3}};
        for (const auto& s : stars)
        {
            star(cr, s[0], s[1], s[2], s[2] * 0.45, 5);
            paint(cr, kGold, 1.0);
        }
        twinkle(cr, 50, 18, 6, c2);
        twinkle(cr, 14, 22, 4.5, c2);
        twinkle(cr, 32, 14, 3.5, kGold);
    }
    else
    {
        unknownKind("crystal", kind);
    }
}

// Speckled eggs in a twig nest.
void eggs(cairo_t* cr, const Params& p)
{
    const Rgba c = p.colour("c", "#cfe8ee");
    const Rgba nest = p.colour("c2", "#a0703a");
    groundShadow(cr, 25);
    // Two eggs lean outwards and the upright one comes last, 4 higher and overlapping both.
    const double eggsAt[][3] = {{22, 34, -12}, {42, 34, 12}, {32, 30, 0}};
    for (const auto& e : eggsAt)
    {
        ellipse(cr, e[0], e[1], 9, 12, e[2]);
        paint(cr, c);
        const double dots[][2] = {{-3, -4}, {3, -1}, {-1, 4}, {2, 6}};
        for (const auto& d : dots)
        {
            // The speckles are offsets from the egg's centre and do not follow its tilt, which is
            // at most 12 degrees, so they still fall inside the shell.
            ellipse(cr, e[0] + d[0], e[1] + d[1], 1.3, 1.1);
            fill(cr, darker(c, 0.45));
        }
        shine(cr, e[0] - 3, e[1] - 5, 2, 3, 20);
    }
    // The nest comes after the eggs, so its front wall hides the lower ends of the outer two. Its
    // upper edge sags from y 38 at the sides to 44 in the middle.
    cairo_move_to(cr, 6, 38);
    cairo_curve_to(cr, 8, 58, 56, 58, 58, 38);
    cairo_curve_to(cr, 44, 46, 20, 46, 6, 38);
    cairo_close_path(cr);
    paint(cr, nest);
    for (int i = 0; i < 6; ++i)
    {
        const double x = 10 + i * 8;
        // Twigs slope by turns: the even ones fall from y 44 to 48 and the odd ones rise from 47
        // to 44. Each is 10 wide at a step of 8, so neighbours overlap.
        segment(cr, x, 44 + (i % 2) * 3, x + 10, 48 - (i % 2) * 4, darker(nest, 0.3), 1.3);
    }
}

} // namespace

// Draws in the context's current coordinates, so placing and scaling the picture is up to the
// caller. Line style, source and transform are put back at the end, but a path the caller had
// begun is lost: cairo's saved state does not include the path.
void drawPantry(cairo_t* cr, const json& params)
{
    // Checked before any parameter is read, since looking up a flag in something that is not an
    // object would throw the JSON library's error instead of this one.
    if (!params.is_object())
    {
        throw RecipeError{"pantry: the ingredient is an object of parameters: " + params.dump()};
    }
    const Params p{params};
    const std::string family = p.text("family", "");
    cairo_save(cr);
    // Round joins and caps are set once for all families. The ink round the ends of bands depends
    // on them, and without them the sharp corners of stars and leaves would grow long points.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Drops whatever path the context still held, or it would be painted as part of the first
    // shape.
    cairo_new_path(cr);
    if (family == "produce")
        produce(cr, p);
    else if (family == "berries")
        berries(cr, p);
    else if (family == "long")
        longThing(cr, p);
    else if (family == "fish")
        fish(cr, p);
    else if (family == "sea")
        seaCreature(cr, p);
    else if (family == "meat")
        meat(cr, p);
    else if (family == "vessel")
        vessel(cr, p);
    else if (family == "leaf")
        leaves(cr, p);
    else if (family == "mushroom")
        mushroom(cr, p);
    else if (family == "bake")
        bake(cr, p);
    else if (family == "wagashi")
        wagashi(cr, p);
    else if (family == "crystal")
        crystals(cr, p);
    else if (family == "egg")
        eggs(cr, p);
    else
    {
        // Undoes the save above before leaving, just as the normal way out does.
        cairo_restore(cr);
        throw RecipeError{"pantry: no family \"" + family + "\""};
    }
    cairo_restore(cr);
}

} // namespace artgen
