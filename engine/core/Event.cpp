#include "core/Event.h"

namespace e2d
{

Event::~Event() = default;

} // namespace e2d
