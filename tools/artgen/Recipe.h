#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <string>

namespace artgen
{

// Draws recipes: JSON lists of shapes, paths, gradients, strokes and text, with templates that
// take variables ("$name" values and "{name}" inside texts). Coordinates are pixels of the
// image being drawn, origin top left. A malformed recipe throws RecipeError naming the fault.
struct RecipeError
{
    std::string message;
};

class Recipe
{
public:
    // templates: name → list of operations; vars: the variables every drawing starts with.
    Recipe(nlohmann::json templates, nlohmann::json vars);

    // Draws ops onto cr with the given variables layered over the common ones.
    void draw(cairo_t* cr, const nlohmann::json& ops, const nlohmann::json& vars) const;

    // The value with every "$name" and "{name}" replaced from vars (deeply).
    static nlohmann::json substitute(const nlohmann::json& value, const nlohmann::json& vars);

private:
    void drawOp(cairo_t* cr, const nlohmann::json& op, const nlohmann::json& vars, int depth) const;
    void drawList(cairo_t* cr, const nlohmann::json& ops, const nlohmann::json& vars, int depth) const;

    nlohmann::json templates_;
    nlohmann::json vars_;
};

// "#rgb", "#rrggbb" or "#rrggbbaa" as components 0..1.
struct Rgba
{
    double r = 0, g = 0, b = 0, a = 1;
};
Rgba parseColor(const std::string& text);

// Adds a rectangle with corners rounded by r (at most half its shorter side) to the path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

} // namespace artgen
