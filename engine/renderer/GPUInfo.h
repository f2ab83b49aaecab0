#pragma once

#include "core/Configuration.h"

namespace e2d
{

// Reads the current GL context's strings and limits in the order the Configuration records
// them. A limit the context does not know reads 0, and the error it raises is drained.
GPUInfo readCurrentGPUInfo();

} // namespace e2d
