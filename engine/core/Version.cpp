/*
 * Hands out a string literal, so callers must not free it.
 */
#include "core/Version.h"

namespace e2d {

const char* e2dVersion()
{
    return "e2d-1.0";
}

} // namespace e2d
