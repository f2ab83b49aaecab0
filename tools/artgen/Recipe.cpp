/*
 * Draws a picture described as JSON: a list of operations, each an object whose keys name a shape,
 * text, bitmap, group or template call. Recipe::draw merges the call's variables over the recipe's
 * own and hands the list to drawList, which passes each entry to drawOp, and groups and templates
 * lead back into drawList one level deeper. Variables are resolved by substitute only when an
 * operation is reached, so the same template can draw differently under each caller's scope. Most
 * shapes build a cairo path and leave the colouring to paintPath, which also clears the path for
 * the next shape. Malformed input mostly ends in a RecipeError that quotes the offending JSON.
 */
#include "Recipe.h"

#include "Pantry.h"
#include "Walker.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

using nlohmann::json;

namespace artgen
{
namespace
{

// Deepest level drawOp accepts. A template call costs two levels, one for turning into a group and
// one for the group's list, so from the top eight calls can nest (0, 2, ... 14, contents at 16)
// and a ninth throws. Plain groups cost one each.
constexpr int kMaxDepth = 16;

double num(const json& v, const char* what)
{
    if (!v.is_number())
    {
        throw RecipeError{std::string("expected a number for ") + what + ", got " + v.dump()};
    }
    return v.get<double>();
}

// Returns exactly count numbers or throws, so callers can index the result without checking its
// size. The what text only serves the error message.
std::vector<double> nums(const json& v, size_t count, const char* what)
{
    if (!v.is_array() || v.size() != count)
    {
        throw RecipeError{std::string("expected ") + std::to_string(count) + " numbers for " + what + ", got " +
                          v.dump()};
    }
    std::vector<double> out;
    for (const json& e : v)
    {
        out.push_back(num(e, what));
    }
    return out;
}

// Turns a colour text or a gradient object into a new pattern that the caller must destroy.
// "linear" is tested first, so it wins if both kinds are given.
cairo_pattern_t* makePaint(const json& paint)
{
    if (paint.is_string())
    {
        const Rgba c = parseColor(paint.get<std::string>());
        return cairo_pattern_create_rgba(c.r, c.g, c.b, c.a);
    }
    if (!paint.is_object())
    {
        throw RecipeError{"a paint is a colour text or a gradient object: " + paint.dump()};
    }
    cairo_pattern_t* pattern = nullptr;
    if (paint.contains("linear"))
    {
        const auto p = nums(paint["linear"], 4, "linear");
        pattern = cairo_pattern_create_linear(p[0], p[1], p[2], p[3]);
    }
    else if (paint.contains("radial"))
    {
        const auto p = nums(paint["radial"], 4, "radial (cx, cy, r0, r1)");
        // Both circles share one centre; only the radii differ, with offset 0 at the first radius
        // and offset 1 at the second.
        pattern = cairo_pattern_create_radial(p[0], p[1], p[2], p[0], p[1], p[3]);
    }
    else
    {
        throw RecipeError{"a gradient needs \"linear\" or \"radial\": " + paint.dump()};
    }
    for (const json& stop : paint.value("stops", json::array()))
    {
        if (!stop.is_array() || stop.size() != 2 || !stop[1].is_string())
        {
            // The pattern is a plain cairo reference that no destructor frees, so it is released
            // by hand before throwing.
            cairo_pattern_destroy(pattern);
            throw RecipeError{"a gradient stop is [offset, colour]: " + stop.dump()};
        }
        const Rgba c = parseColor(stop[1].get<std::string>());
        cairo_pattern_add_color_stop_rgba(pattern, num(stop[0], "stop offset"), c.r, c.g, c.b, c.a);
    }
    return pattern;
}

// The context keeps its own reference to the source, so ours can be dropped at once. Gradient
// points are read in the coordinates in force here, the operation's own, and not relative to the
// shape's box.
void applyPaint(cairo_t* cr, const json& paint)
{
    cairo_pattern_t* pattern = makePaint(paint);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Fills and/or strokes the current path as the operation's style asks.
void paintPath(cairo_t* cr, const json& op)
{
    const bool hasFill = op.contains("fill");
    const bool hasStroke = op.contains("stroke");
    // "rule": "evenodd" cuts holes with inner outlines (frames, rings).
    cairo_set_fill_rule(cr, op.value("rule", std::string()) == "evenodd" ? CAIRO_FILL_RULE_EVEN_ODD
                                                                         : CAIRO_FILL_RULE_WINDING);
    // Fill comes first so that the stroke, centred on the edge, lies on top with its full width
    // showing. The preserving fill keeps the path for that stroke; a plain cairo_fill would
    // consume it.
    if (hasFill)
    {
        applyPaint(cr, op["fill"]);
        if (hasStroke)
        {
            cairo_fill_preserve(cr);
        }
        else
        {
            cairo_fill(cr);
        }
    }
    if (hasStroke)
    {
        applyPaint(cr, op["stroke"]);
        cairo_set_line_width(cr, op.contains("width") ? num(op["width"], "width") : 1.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // With neither style set nothing has consumed the path, and it would otherwise join the next
    // shape's.
    cairo_new_path(cr);
}

// "when" switches a part of a template on or off: false, "", 0 and "none" are off; a pair
// [a, b] is on when both sides are equal (a variable against a value), ["!=", a, b] when they
// differ.
bool isOn(const json& when)
{
    if (when.is_array() && when.size() == 2)
    {
        return when[0] == when[1];
    }
    if (when.is_array() && when.size() == 3 && when[0] == "!=")
    {
        return when[1] != when[2];
    }
    // JSON types must match, so the text "0" or "false" counts as on. A switch should therefore be
    // written "$flag", which keeps the variable's type, and not "{flag}", which turns it into
    // text. Null is on as well.
    return !(when == false || when == "" || when == 0 || when == "none");
}


// A small absolute-coordinate path language: M x y, L x y, H x, V y, Q cx cy x y,
// C c1x c1y c2x c2y x y, Z.
void svgPath(cairo_t* cr, const std::string& text)
{
    // Tokens are split on white space alone: "M 1 2" works, while "M1 2" is an unknown command and
    // "M 1,2" lacks a number. Each segment needs its own letter, since a number found where a
    // command is due is rejected.
    std::istringstream in(text);
    std::string token;
    double lastX = 0, lastY = 0;
    auto read = [&](int n) {
        std::vector<double> v(n);
        for (double& d : v)
        {
            if (!(in >> d))
            {
                throw RecipeError{"path \"" + text + "\": missing a number after " + token};
            }
        }
        return v;
    };
    while (in >> token)
    {
        if (token == "M")
        {
            auto v = read(2);
            cairo_move_to(cr, v[0], v[1]);
        }
        else if (token == "L")
        {
            auto v = read(2);
            cairo_line_to(cr, v[0], v[1]);
        }
        else if (token == "H")
        {
            auto v = read(1);
            // The current point supplies the coordinate the command leaves out. Asking cairo for
            // it, and not remembering the last numbers read, stays right after Z, which moves the
            // point back to the start of the outline.
            cairo_get_current_point(cr, &lastX, &lastY);
            cairo_line_to(cr, v[0], lastY);
        }
        else if (token == "V")
        {
            auto v = read(1);
            cairo_get_current_point(cr, &lastX, &lastY);
            cairo_line_to(cr, lastX, v[0]);
        }
        else if (token == "Q")
        {
            auto v = read(4);
            cairo_get_current_point(cr, &lastX, &lastY);
            // Cairo has only cubic curves, so the single control point becomes two, each two
            // thirds of the way from an end point towards it. From (0, 0) with control (3, 3) to
            // (6, 0) they are (2, 2) and (4, 2), which gives the same curve.
            cairo_curve_to(cr, lastX + 2.0 / 3 * (v[0] - lastX), lastY + 2.0 / 3 * (v[1] - lastY),
                           v[2] + 2.0 / 3 * (v[0] - v[2]), v[3] + 2.0 / 3 * (v[1] - v[3]), v[2], v[3]);
        }
        else if (token == "C")
        {
            auto v = read(6);
            cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        else if (token == "Z")
        {
            cairo_close_path(cr);
        }
        else
        {
            throw RecipeError{"path \"" + text + "\": unknown command " + token};
        }
    }
}

// Lays the text out with Pango, places its box around "at" and adds the letters to the path as
// outlines, so paintPath can fill them with any paint, gradients included.
void drawText(cairo_t* cr, const json& op)
{
    const std::string text = op["text"].get<std::string>();
    const auto at = nums(op.value("at", json::array({0, 0})), 2, "text at");
    const double size = op.contains("size") ? num(op["size"], "size") : 24.0;
    const std::string family = op.value("font", std::string("WenQuanYi Micro Hei"));

    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Hinting off, so text draws the same at any position and on any machine with the font.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout was created before the font options changed, so it must be told to drop what it
    // worked out from the old ones.
    pango_layout_context_changed(layout);

    PangoFontDescription* desc = pango_font_description_from_string(family.c_str());
    // An absolute size is in drawing units and ignores the screen resolution; Pango counts it in
    // 1/1024 units, so 24 is passed as 24576.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_font_description_set_weight(desc, op.value("bold", false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), -1);

    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // "at" is the centre of the text's box by default; "align" left puts it at the left edge.
    const std::string align = op.value("align", std::string("center"));
    double x = at[0] - logical.width / 2.0;
    if (align == "left")
    {
        x = at[0];
    }
    else if (align == "right")
    {
        x = at[0] - logical.width;
    }
    // The logical box has the font's line height, not the height of the visible ink, so a word
    // with descenders and one without keep the same baseline for the same "at".
    const double y = at[1] - logical.height / 2.0;

    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    json style = op;
    if (!style.contains("fill") && !style.contains("stroke"))
    {
        style["fill"] = "#000000";
    }
    // An outline goes under the fill, so the letters keep their full weight.
    if (style.contains("stroke"))
    {
        // The stroke is centred on the letter's edge and the fill then covers its inner half, so
        // the width is doubled: a width of 2 is stroked at 4 and shows 2 outside the letter.
        json outline = {{"stroke", style["stroke"]}, {"width", style.value("width", 2.0) * 2}};
        // paintPath clears the path when it is done, so a copy is kept to lay the letters again
        // for the fill.
        cairo_path_t* path = cairo_copy_path(cr);
        paintPath(cr, outline);
        cairo_append_path(cr, path);
        cairo_path_destroy(path);
        // The outline is already drawn; left in the style it would be stroked again over the fill.
        // Text with a stroke and no fill stays hollow, and the last paintPath then only clears the
        // path.
        style.erase("stroke");
    }
    paintPath(cr, style);
    g_object_unref(layout);
}

// "pixels": rows of a small bitmap, "#" set and anything else clear, each set pixel a whole
// square of "fill" at "at" (the top left). Lettering too small for a font stays crisp this way.
void drawPixels(cairo_t* cr, const json& op)
{
    const json& rows = op["pixels"];
    if (!rows.is_array())
    {
        throw RecipeError{"pixels are a list of rows: " + rows.dump()};
    }
    const auto at = nums(op.value("at", json::array({0, 0})), 2, "pixels at");
    for (size_t y = 0; y < rows.size(); ++y)
    {
        // A row that is not text counts as blank but still takes up its line, so the rows below
        // keep their place. Rows may differ in length.
        const std::string row = rows[y].is_string() ? rows[y].get<std::string>() : "";
        for (size_t x = 0; x < row.size(); ++x)
        {
            if (row[x] == '#')
            {
                // With "at" [10, 5], the third character of the second row covers the square from
                // (12, 6) to (13, 7).
                cairo_rectangle(cr, at[0] + static_cast<double>(x), at[1] + static_cast<double>(y), 1, 1);
            }
        }
    }
    // All squares are filled as one path, so a gradient runs across the whole bitmap. They never
    // overlap, so the fill rule left by an earlier operation makes no difference.
    applyPaint(cr, op.value("fill", json("#000000")));
    cairo_fill(cr);
}

} // namespace

// Reads #rgb, #rrggbb or #rrggbbaa into channels from 0 to 1 and throws on anything else. Alpha is
// 1 unless the long form gives it.
Rgba parseColor(const std::string& text)
{
    auto hex = [&](size_t pos, size_t len) {
        // A single digit is divided by 15, which equals writing it twice: "8" gives 8/15, the same
        // as "88" with 136/255.
        return std::strtol(text.substr(pos, len).c_str(), nullptr, 16) / (len == 1 ? 15.0 : 255.0);
    };
    // Every character after the first is checked here because strtol would quietly stop at a bad
    // one, or accept a sign or a space.
    const bool digits = text.size() > 1 && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (text.empty() || text[0] != '#' || !digits)
    {
        throw RecipeError{"bad colour \"" + text + "\""};
    }
    switch (text.size())
    {
    case 4:
        return {hex(1, 1), hex(2, 1), hex(3, 1), 1};
    case 7:
        return {hex(1, 2), hex(3, 2), hex(5, 2), 1};
    case 9:
        return {hex(1, 2), hex(3, 2), hex(5, 2), hex(7, 2)};
    default:
        throw RecipeError{"bad colour \"" + text + "\""};
    }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A radius over half the shorter side would make the corners overlap. For a 10 x 4 box a
    // radius of 5 becomes 2, giving fully round ends.
    r = std::min(r, std::min(w, h) / 2);
    if (r <= 0)
    {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top right, as y points down. Cairo joins each arc to the
    // previous one with a straight line, which draws the sides, and closing the path adds the
    // last.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

Recipe::Recipe(json templates, json vars) : templates_(std::move(templates)), vars_(std::move(vars))
{
    // Variables are merged and looked up by key, so anything but an object is replaced by an empty
    // one.
    if (!vars_.is_object())
    {
        vars_ = json::object();
    }
}

// Returns a copy of value with its variables filled in, walking arrays and objects down to their
// texts. Object keys, numbers, booleans and null come back unchanged.
json Recipe::substitute(const json& value, const json& vars)
{
    if (value.is_string())
    {
        const std::string& s = value.get_ref<const std::string&>();
        // A text that is nothing but "$name" becomes the variable's value with its JSON type, so
        // it can stand for a number, a list or a whole gradient. That value is resolved in turn,
        // so one variable may refer to another. An unknown name is an error.
        if (s.size() > 1 && s[0] == '$')
        {
            const std::string name = s.substr(1);
            if (!vars.contains(name))
            {
                throw RecipeError{"unknown variable " + s};
            }
            return substitute(vars[name], vars);
        }
        std::string out;
        for (size_t i = 0; i < s.size(); ++i)
        {
            const size_t close = s[i] == '{' ? s.find('}', i) : std::string::npos;
            const std::string name = close == std::string::npos ? "" : s.substr(i + 1, close - i - 1);
            // Inside longer text "{name}" is replaced by the value as text: with n = 3, "a{n}b"
            // becomes "a3b". Unknown names, empty braces, lists and objects leave the braces as
            // they are. Inserted text is not scanned again, because i jumps to the closing brace.
            if (!name.empty() && vars.contains(name) && !vars[name].is_structured())
            {
                const json& v = vars[name];
                out += v.is_string() ? v.get<std::string>() : v.dump();
                i = close;
            }
            else
            {
                out += s[i];
            }
        }
        return out;
    }
    if (value.is_array())
    {
        json out = json::array();
        for (const json& e : value)
        {
            out.push_back(substitute(e, vars));
        }
        return out;
    }
    if (value.is_object())
    {
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
        {
            out[it.key()] = substitute(it.value(), vars);
        }
        return out;
    }
    return value;
}

// Works on a copy of the recipe's variables, so the values passed here win for this drawing alone
// and the recipe can be reused.
void Recipe::draw(cairo_t* cr, const json& ops, const json& vars) const
{
    json merged = vars_;
    if (vars.is_object())
    {
        for (auto it = vars.begin(); it != vars.end(); ++it)
        {
            merged[it.key()] = it.value();
        }
    }
    drawList(cr, ops, merged, 0);
}

void Recipe::drawList(cairo_t* cr, const json& ops, const json& vars, int depth) const
{
    if (!ops.is_array())
    {
        throw RecipeError{"a drawing is a list of operations: " + ops.dump()};
    }
    for (const json& op : ops)
    {
        drawOp(cr, op, vars, depth);
    }
}

// Draws one operation. A call is rewritten into a group, a group sets up its transform and draws
// its list, and anything else is resolved and drawn as a shape. The keys are tested in a fixed
// order, so the first one found decides when an operation holds several.
void Recipe::drawOp(cairo_t* cr, const json& rawOp, const json& vars, int depth) const
{
    if (depth > kMaxDepth)
    {
        throw RecipeError{"templates nest too deep (a template uses itself?)"};
    }
    if (!rawOp.is_object())
    {
        throw RecipeError{"an operation is an object: " + rawOp.dump()};
    }
    if (rawOp.contains("use"))
    {
        // Variables of the call are substituted in the caller's scope, then layered over it.
        const std::string name = substitute(rawOp["use"], vars).get<std::string>();
        if (!templates_.contains(name))
        {
            throw RecipeError{"unknown template \"" + name + "\""};
        }
        json inner = vars;
        // Resolving against the caller first matters for arguments like {"size": "$size"}: stored
        // unresolved, size would refer to itself and its lookup would never end. Names not passed
        // keep the caller's values, since inner starts as a copy of that scope.
        const json with = substitute(rawOp.value("with", json::object()), vars);
        for (auto it = with.begin(); it != with.end(); ++it)
        {
            inner[it.key()] = it.value();
        }
        // Everything else on the call, such as "translate", "alpha" or "when", stays on the new
        // group and applies to the whole template. Those are resolved in the inner scope, so they
        // can use the values from "with".
        json group = rawOp;
        group.erase("use");
        group.erase("with");
        group["group"] = templates_[name];
        drawOp(cr, group, inner, depth + 1);
        return;
    }
    if (rawOp.contains("group"))
    {
        // Only the group's own settings are resolved here; null marks one that was not given. The
        // contents stay raw until drawn, so a group that is switched off may mention variables
        // that do not exist.
        const json op = substitute(json{{"t", rawOp.value("translate", json())},
                                        {"s", rawOp.value("scale", json())},
                                        {"r", rawOp.value("rotate", json())},
                                        {"a", rawOp.value("alpha", json())},
                                        {"when", rawOp.value("when", json(true))}},
                                   vars);
        if (!isOn(op["when"]))
        {
            return;
        }
        cairo_save(cr);
        if (!op["t"].is_null())
        {
            // Calls made later act on the points first: contents are scaled, then rotated, then
            // moved, whatever the order of the keys. With translate [10, 0], rotate 90 and scale
            // 2, the point (1, 0) goes to (2, 0), (0, 2) and lastly (10, 2).
            const auto t = nums(op["t"], 2, "translate");
            cairo_translate(cr, t[0], t[1]);
        }
        if (!op["r"].is_null())
        {
            cairo_rotate(cr, num(op["r"], "rotate") * M_PI / 180);
        }
        if (op["s"].is_number())
        {
            cairo_scale(cr, op["s"].get<double>(), op["s"].get<double>());
        }
        else if (!op["s"].is_null())
        {
            const auto s = nums(op["s"], 2, "scale");
            cairo_scale(cr, s[0], s[1]);
        }
        if (!op["a"].is_null())
        {
            // The contents are drawn opaque onto a separate layer that is then faded as one, so
            // overlapping shapes do not show through each other.
            cairo_push_group(cr);
            drawList(cr, rawOp["group"], vars, depth + 1);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, num(op["a"], "alpha"));
        }
        else
        {
            drawList(cr, rawOp["group"], vars, depth + 1);
        }
        cairo_restore(cr);
        return;
    }

    // The whole operation is resolved before "when" is looked at, so unlike a group's contents, a
    // shape that is switched off must still name known variables.
    const json op = substitute(rawOp, vars);
    if (op.contains("when") && !isOn(op["when"]))
    {
        return;
    }
    if (op.contains("rect"))
    {
        const auto r = nums(op["rect"], 4, "rect");
        roundedRect(cr, r[0], r[1], r[2], r[3], op.contains("r") ? num(op["r"], "r") : 0.0);
        paintPath(cr, op);
    }
    else if (op.contains("circle"))
    {
        const auto c = nums(op["circle"], 3, "circle");
        cairo_new_sub_path(cr);
        cairo_arc(cr, c[0], c[1], c[2], 0, 2 * M_PI);
        paintPath(cr, op);
    }
    else if (op.contains("ellipse"))
    {
        const auto e = nums(op["ellipse"], 4, "ellipse");
        cairo_save(cr);
        cairo_translate(cr, e[0], e[1]);
        cairo_scale(cr, e[2], e[3]);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path keeps its shape when the scaling is undone. Doing that before painting keeps
        // the stroke evenly wide and the gradient in the operation's own coordinates.
        cairo_restore(cr);
        paintPath(cr, op);
    }
    else if (op.contains("arc"))
    {
        const auto a = nums(op["arc"], 5, "arc");
        cairo_new_sub_path(cr);
        if (op.value("pie", false))
        {
            // Starting at the centre makes cairo draw a line to the start of the arc, and closing
            // the path draws the one back, which gives a wedge. Angles are in degrees, 0 to the
            // right and growing clockwise.
            cairo_move_to(cr, a[0], a[1]);
        }
        cairo_arc(cr, a[0], a[1], a[2], a[3] * M_PI / 180, a[4] * M_PI / 180);
        if (op.value("pie", false))
        {
            cairo_close_path(cr);
        }
        paintPath(cr, op);
    }
    else if (op.contains("poly") || op.contains("line"))
    {
        const bool closed = op.contains("poly");
        const json& pts = closed ? op["poly"] : op["line"];
        if (!pts.is_array() || pts.size() < 2)
        {
            throw RecipeError{"a polygon or line needs points: " + pts.dump()};
        }
        for (size_t i = 0; i < pts.size(); ++i)
        {
            const auto p = nums(pts[i], 2, "point");
            i == 0 ? cairo_move_to(cr, p[0], p[1]) : cairo_line_to(cr, p[0], p[1]);
        }
        if (closed)
        {
            cairo_close_path(cr);
        }
        paintPath(cr, op);
    }
    else if (op.contains("path"))
    {
        svgPath(cr, op["path"].get<std::string>());
        paintPath(cr, op);
    }
    else if (op.contains("star"))
    {
        const auto s = nums(op["star"], 5, "star (cx, cy, outer, inner, points)");
        const int points = static_cast<int>(s[4]);
        // Corners alternate between the outer and inner radius, starting straight up. Five points
        // give ten corners 36 degrees apart: the first at -90 on the outer radius, the next at -54
        // on the inner one. A fractional count is cut down to a whole number.
        for (int i = 0; i < points * 2; ++i)
        {
            const double r = i % 2 == 0 ? s[2] : s[3];
            const double a = -M_PI / 2 + i * M_PI / points;
            const double x = s[0] + r * std::cos(a);
            const double y = s[1] + r * std::sin(a);
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        paintPath(cr, op);
    }
    else if (op.contains("text"))
    {
        drawText(cr, op);
    }
    else if (op.contains("walker"))
    {
        // The walker also receives the variables in scope, besides its own parameters, which are
        // already resolved; the pantry gets its parameters alone.
        drawWalker(cr, op["walker"], vars);
    }
    else if (op.contains("pantry"))
    {
        drawPantry(cr, op["pantry"]);
    }
    else if (op.contains("pixels"))
    {
        drawPixels(cr, op);
    }
    else
    {
        throw RecipeError{"unknown operation " + op.dump()};
    }
}

} // namespace artgen
