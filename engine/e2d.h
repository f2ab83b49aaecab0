#pragma once

// The whole public engine. Engine code never includes this header.
#include "core/AutoreleasePool.h"
#include "core/Data.h"
#include "core/Log.h"
#include "core/Map.h"
#include "core/Ref.h"
#include "core/ScriptEngineManager.h"
#include "core/Vector.h"
#include "core/Version.h"
