#pragma once

#include <cstddef>

namespace e2d {

// How many Refs exist right now, for the soak's growth checks. Counted in sanitizer builds only,
// where one more atomic add per object is nothing; elsewhere Ref pays nothing and the count
// reads 0 with liveRefsCounted() false. Kept out of Ref.h so that every file need not see it.
bool liveRefsCounted();
std::size_t liveRefCount();

} // namespace e2d
