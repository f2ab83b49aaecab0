#pragma once

namespace e2d {

// The engine's version text, "e2d-1.0".
const char* e2dVersion();

} // namespace e2d
