/*
 * Defines the defaulted destructor of the duration-carrying action base.
 */
#include "scene/FiniteTimeAction.h"

namespace e2d {

FiniteTimeAction::~FiniteTimeAction() = default;

} // namespace e2d
