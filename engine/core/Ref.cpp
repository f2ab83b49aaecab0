#include "core/Ref.h"

#include "core/AutoreleasePool.h"
#include "core/ScriptEngineManager.h"

#include <cassert>

namespace e2d {

namespace {

// Ids are diagnostics only; the counter is atomic so objects made off the main thread
// (HTTP responses) do not race.
std::atomic<uint32_t> gObjectCount{0};

} // namespace

Ref::Ref() : id_(++gObjectCount) {}

Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref()
{
    ScriptEngineManager::notifyRefDestroyed(this);
}

void Ref::retain()
{
    referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release()
{
    const uint32_t before = referenceCount_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "Ref::release: reference count is already 0");
    if (before == 1)
        delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace e2d
