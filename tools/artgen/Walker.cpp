/*
 * Paints one small pixel figure from named look values, facing one of four ways at one of three
 * walk steps. The look is parsed into a local Look, then body parts are filled into a Grid of
 * colour pointers, so a later part covers an earlier one. The finished grid is mirrored for the
 * left view, lifted for a hop and outlined, in that order, and only then sent to cairo as unit
 * squares. Nothing is kept between calls.
 */
#include "Walker.h"

#include "Recipe.h"

#include <array>
#include <string>

using nlohmann::json;

namespace artgen
{
namespace
{

constexpr int kW = 16;
constexpr int kH = 24;

// A cell holds the address of a colour, and null means empty. The grid owns no colours, so the
// Look it was filled from must outlive it and its copies.
struct Grid
{
    std::array<std::array<const Rgba*, kW>, kH> px{};
    void set(int x, int y, const Rgba& c)
    {
        // Pixels outside the grid are dropped, so a tall hat may reach past the top edge.
        if (x >= 0 && x < kW && y >= 0 && y < kH)
        {
            px[y][x] = &c;
        }
    }
    void fill(int x0, int y0, int x1, int y1, const Rgba& c)
    {
        // Both corners are inclusive: fill(6, 18, 7, 20) covers two columns and three rows. An end
        // before its start draws nothing.
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                set(x, y, c);
            }
        }
    }
    // Columns mirrored around the figure's centre line, for the left-facing view.
    void mirror()
    {
        for (auto& row : px)
        {
            // Stops at the middle because each swap places two columns, 0 with 15 up to 7 with 8.
            // Going the full width would swap them back.
            for (int x = 0; x < kW / 2; ++x)
            {
                std::swap(row[x], row[kW - 1 - x]);
            }
        }
    }
};

struct Look
{
    Rgba skin, hair, top, bottom, shoes, hat, apron, eyes, blush, outline, band, beard;
    std::string hairStyle, hatKind, kind;
    // Optional parts need their own flags, since a default Rgba is opaque black and cannot mean
    // "absent".
    bool hasApron = false, skirt = false, hasBeard = false;
};

// Only a value from params goes through substitute; a string in vars is taken as it stands. A
// params value that does not end up as a string makes get throw, while a non-string in vars is
// skipped for the fallback.
std::string text(const json& params, const json& vars, const char* key, const char* fallback)
{
    if (params.contains(key))
    {
        return Recipe::substitute(params[key], vars).get<std::string>();
    }
    if (vars.contains(key) && vars[key].is_string())
    {
        return vars[key].get<std::string>();
    }
    return fallback;
}

} // namespace

void drawWalker(cairo_t* cr, const json& params, const json& vars)
{
    auto value = [&](const char* key, const char* fallback) { return text(params, vars, key, fallback); };
    // A key missing from both counts as 0, so a figure without dir faces up and one without step
    // is in mid-stride. Digits in a string, such as "2", are converted too.
    auto number = [&](const char* key) {
        const json v = params.contains(key) ? Recipe::substitute(params[key], vars) : vars.value(key, json(0));
        return v.is_number() ? v.get<int>() : std::stoi(v.get<std::string>());
    };
    Look l;
    l.skin = parseColor(value("skin", "#f6d2b0"));
    l.hair = parseColor(value("hair", "#6b4226"));
    l.top = parseColor(value("top", "#e07a3f"));
    l.bottom = parseColor(value("bottom", "#4a5a8a"));
    l.shoes = parseColor(value("shoes", "#5a3a28"));
    l.hat = parseColor(value("hatColor", "#ffffff"));
    l.eyes = parseColor(value("eyes", "#2b1d14"));
    l.blush = parseColor("#f29c94");
    l.outline = parseColor(value("outline", "#3b2a20"));
    l.band = parseColor("#d9534f");
    // Empty text means no apron; the beard below works the same way.
    const std::string apron = value("apron", "");
    l.hasApron = !apron.empty();
    if (l.hasApron)
    {
        l.apron = parseColor(apron);
    }
    const std::string beard = value("beard", "");
    l.hasBeard = !beard.empty();
    if (l.hasBeard)
    {
        l.beard = parseColor(beard);
    }
    l.hairStyle = value("hairStyle", "short");
    l.hatKind = value("hat", "none");
    l.kind = value("kind", "adult");
    l.skirt = value("skirt", "") == "yes";
    const int dir = number("dir");
    const int step = number("step");
    // Poses for action frames: "cheer" raises both arms (hands up on steps 0 and 2), "hop"
    // lifts the whole figure by the step's height.
    const std::string pose = value("pose", "walk");
    // A hop rises 0, 2 and 1 pixels at steps 0, 1 and 2.
    const int lift = pose == "hop" ? (step == 1 ? 2 : step == 0 ? 0 : 1) : 0;

    const bool child = l.kind == "child";
    const int legH = child ? 3 : 4;
    const int bodyH = child ? 4 : 6;
    // Rows are worked out upwards from the shoes. An adult has shoes on row 22, legs from 18, body
    // from 12 and head from 4 to 11; a child has legs from 19, body from 15 and head from 7. Row
    // 23 stays free for the outline under the soles.
    const int shoeY = kH - 2;
    const int legTop = shoeY - legH;
    const int bodyTop = legTop - bodyH;
    // Elders stoop: the head sits a pixel lower over the shoulders.
    const int headTop = bodyTop - 8 + (l.kind == "elder" ? 1 : 0);
    const int headBottom = headTop + 7;
    const bool side = dir == 1 || dir == 2;

    Grid g;
    // Legs and shoes. A lifted foot is one pixel shorter; side views spread the legs.
    if (!side)
    {
        const int liftL = step == 0 ? 1 : 0;
        const int liftR = step == 2 ? 1 : 0;
        g.fill(6, legTop, 7, shoeY - 1 - liftL, l.bottom);
        g.fill(8, legTop, 9, shoeY - 1 - liftR, l.bottom);
        g.fill(6, shoeY - liftL, 7, shoeY - liftL, l.shoes);
        g.fill(8, shoeY - liftR, 9, shoeY - liftR, l.shoes);
    }
    else
    {
        // At step 0 the legs stand on columns 5-6 and 9-10, at step 1 both fall on 7-8. The front
        // shoe is a column longer, a toe pointing right.
        const int spread = step == 1 ? 0 : (step == 0 ? 2 : 1);
        g.fill(7 - spread, legTop, 8 - spread, shoeY - 1, l.bottom);
        g.fill(7 + spread, legTop, 8 + spread, shoeY - 1, l.bottom);
        g.fill(7 - spread, shoeY, 8 - spread, shoeY, l.shoes);
        g.fill(7 + spread, shoeY, 9 + spread, shoeY, l.shoes);
    }
    if (l.skirt)
    {
        g.fill(5, legTop, 10, legTop + 1, l.bottom);
    }

    // Body and arms; arms swing opposite to the legs.
    if (!side)
    {
        g.fill(5, bodyTop, 10, legTop - 1, l.top);
        const int swingL = step == 2 ? 1 : 0;
        const int swingR = step == 0 ? 1 : 0;
        if (pose == "cheer")
        {
            // With an adult bodyTop of 12, a raise of 2 puts the hands on rows 2 and 3, and 0 puts
            // them on 4 and 5. The sleeves keep to columns 3 and 12 because the head is painted
            // later over 4 to 11. Side views ignore this pose.
            const int raise = step == 1 ? 0 : 2;
            g.fill(4, bodyTop, 4, bodyTop + 1, l.top);
            g.fill(11, bodyTop, 11, bodyTop + 1, l.top);
            g.fill(3, bodyTop - 6 - raise, 3, bodyTop, l.top);
            g.fill(12, bodyTop - 6 - raise, 12, bodyTop, l.top);
            g.fill(2, bodyTop - 8 - raise, 3, bodyTop - 7 - raise, l.skin);
            g.fill(12, bodyTop - 8 - raise, 13, bodyTop - 7 - raise, l.skin);
        }
        else
        {
            g.fill(4, bodyTop + 1, 4, legTop - 2 + swingL, l.top);
            g.fill(11, bodyTop + 1, 11, legTop - 2 + swingR, l.top);
            g.set(4, legTop - 1 + swingL, l.skin);
            g.set(11, legTop - 1 + swingR, l.skin);
        }
        if (l.hasApron && dir == 3)
        {
            // A child's apron ends a row higher because its legs are shorter.
            g.fill(6, bodyTop + 1, 9, legTop + (child ? 0 : 1), l.apron);
            g.set(6, bodyTop, l.apron);
            g.set(9, bodyTop, l.apron);
        }
        if (l.hasApron && dir == 0)
        {
            g.fill(5, bodyTop + 3, 10, bodyTop + 3, l.apron);
        }
    }
    else
    {
        g.fill(6, bodyTop, 9, legTop - 1, l.top);
        if (l.hasApron)
        {
            g.fill(9, bodyTop + 1, 10, legTop + (child ? 0 : 1), l.apron);
        }
        const int swing = step == 1 ? 0 : (step == 0 ? 1 : -1);
        // The sleeve has the body's colour, so the swing shows mostly in the hand below it.
        // Drawing it after the apron keeps the arm in front.
        g.fill(7 + swing, bodyTop + 1, 8 + swing, legTop - 2, l.top);
        g.fill(7 + swing, legTop - 1, 8 + swing, legTop - 1, l.skin);
    }

    // Head: skin, hair by style and facing, then the face.
    g.fill(4, headTop, 11, headBottom, l.skin);
    const bool longHair = l.hairStyle == "long" || l.hairStyle == "pigtails";
    const bool bald = l.hairStyle == "bald";
    if (dir == 0)
    {
        // The lowest head row stays skin as a neck, unless long hair covers it next.
        g.fill(4, headTop, 11, headBottom - 1, l.hair);
        if (bald)
        {
            g.fill(5, headTop, 10, headTop + 3, l.skin);
        }
        if (longHair)
        {
            g.fill(4, headBottom, 11, bodyTop + 2, l.hair);
        }
    }
    else
    {
        if (!bald)
        {
            g.fill(4, headTop, 11, headTop + 2, l.hair);
        }
        if (dir == 3)
        {
            // The head ends at headTop + 7, so long hair reaching headTop + 8 falls one row below
            // it.
            g.fill(4, headTop + 3, 4, headTop + (longHair ? 8 : 4), l.hair);
            g.fill(11, headTop + 3, 11, headTop + (longHair ? 8 : 4), l.hair);
            g.set(6, headTop + 4, l.eyes);
            g.set(6, headTop + 5, l.eyes);
            g.set(9, headTop + 4, l.eyes);
            g.set(9, headTop + 5, l.eyes);
            g.set(5, headTop + 6, l.blush);
            g.set(10, headTop + 6, l.blush);
            if (l.hasBeard)
            {
                g.fill(6, headTop + 6, 9, headBottom, l.beard);
            }
        }
        else
        {
            // Drawn facing right; the left view is this one mirrored.
            g.fill(4, headTop + 3, 6, headTop + (longHair ? 8 : 5), l.hair);
            g.set(10, headTop + 4, l.eyes);
            g.set(10, headTop + 5, l.eyes);
            g.set(9, headTop + 6, l.blush);
            if (l.hasBeard)
            {
                // Comes after the blush, whose pixel at column 9 it covers.
                g.fill(9, headTop + 6, 11, headBottom, l.beard);
            }
        }
    }
    if (l.hairStyle == "bun")
    {
        g.fill(6, headTop - 2, 9, headTop - 1, l.hair);
    }
    if (l.hairStyle == "pigtails" && dir != 0)
    {
        g.fill(2, headTop + 3, 3, headTop + 6, l.hair);
        g.fill(12, headTop + 3, 13, headTop + 6, l.hair);
    }
    if (bald && dir != 0)
    {
        g.fill(4, headTop + 3, 4, headTop + 4, l.hair);
        g.fill(11, headTop + 3, 11, headTop + 4, l.hair);
    }

    // Hats: the chef's toque marks a cook at a glance.
    if (l.hatKind == "chef")
    {
        g.fill(4, headTop - 1, 11, headTop + 1, l.hat);
        g.fill(3, headTop - 4, 12, headTop - 2, l.hat);
        g.fill(5, headTop - 5, 10, headTop - 5, l.hat);
    }
    else if (l.hatKind == "straw")
    {
        g.fill(2, headTop + 1, 13, headTop + 1, l.hat);
        g.fill(5, headTop - 2, 10, headTop, l.hat);
        // Repaints the lowest row of the crown, so it must follow it.
        g.fill(5, headTop, 10, headTop, l.band);
    }
    else if (l.hatKind == "cap")
    {
        g.fill(4, headTop - 1, 11, headTop + 1, l.hat);
        if (dir == 1 || dir == 2)
        {
            g.fill(11, headTop + 1, 13, headTop + 1, l.hat);
        }
        else if (dir == 3)
        {
            g.fill(5, headTop + 2, 10, headTop + 2, l.hat);
        }
    }
    else if (l.hatKind == "ribbon")
    {
        g.fill(5, headTop - 1, 6, headTop, l.hat);
        g.fill(9, headTop - 1, 10, headTop, l.hat);
        g.fill(7, headTop, 8, headTop, l.hat);
    }

    if (dir == 2)
    {
        g.mirror();
    }
    if (lift > 0)
    {
        // Starts empty, so the rows freed at the bottom stay clear. Lifting before outlining lets
        // the outline close under the raised shoes.
        Grid lifted;
        for (int y = lift; y < kH; ++y)
        {
            lifted.px[y - lift] = g.px[y];
        }
        g = lifted;
    }

    // Outline: every empty pixel touching the figure.
    Grid outlined = g;
    for (int y = 0; y < kH; ++y)
    {
        for (int x = 0; x < kW; ++x)
        {
            if (g.px[y][x])
            {
                continue;
            }
            // Neighbours are read from g while the result goes to outlined; reading outlined would
            // let new outline pixels spawn more. Diagonals do not count, so corners stay open.
            const bool touches = (x > 0 && g.px[y][x - 1]) || (x + 1 < kW && g.px[y][x + 1]) ||
                                 (y > 0 && g.px[y - 1][x]) || (y + 1 < kH && g.px[y + 1][x]);
            if (touches)
            {
                outlined.set(x, y, l.outline);
            }
        }
    }

    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int y = 0; y < kH; ++y)
    {
        for (int x = 0; x < kW; ++x)
        {
            if (const Rgba* c = outlined.px[y][x])
            {
                cairo_set_source_rgba(cr, c->r, c->g, c->b, c->a);
                // A grid cell is one unit of the caller's coordinates, so the caller's transform
                // decides position and size.
                cairo_rectangle(cr, x, y, 1, 1);
                cairo_fill(cr);
            }
        }
    }
    cairo_restore(cr);
}

} // namespace artgen
