#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>

namespace artgen
{

// The walking characters: a 16 × 24 pixel figure drawn from its look (skin, hair, clothes, hat,
// apron, kind), facing dir (0 up, 1 right, 2 left, 3 down) at walk step 0, 1 (standing) or 2.
// Each look value is read from params first, then from vars. Pixels land on whole pixels
// with a dark outline, so the figure stays crisp when shown four times larger.
void drawWalker(cairo_t* cr, const nlohmann::json& params, const nlohmann::json& vars);

} // namespace artgen
