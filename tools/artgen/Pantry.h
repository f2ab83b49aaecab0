#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>

namespace artgen
{

// The ingredients: a handful of shape families (produce, berries, long things, fish, sea
// creatures, meat, vessels, leaves, mushrooms, bakes, Japanese sweets, crystals, eggs), each
// drawn from the ingredient's parameters: "family", its "kind" and colours ("c" main, "c2"
// second, "c3" third) and a few family knobs. Drawn flat with a dark outline in a 64 x 64 box
// (origin top left); a frame scales the box to the size it is shown at. An unknown family or
// kind throws RecipeError.
void drawPantry(cairo_t* cr, const nlohmann::json& params);

} // namespace artgen
