/*
 * Counts references and destroys an object when the last one goes. Each construction takes the
 * next id, starting at 1, and each destruction is reported to ScriptEngineManager; in
 * AddressSanitizer builds both also adjust the live count.
 */
#include "core/Ref.h"

#include "core/LiveRefs.h"

#include "core/AutoreleasePool.h"
#include "core/ScriptEngineManager.h"

#include <cassert>

namespace e2d {

namespace {

// Ids are diagnostics only; the counter is atomic so objects made off the main thread
// (HTTP responses) do not race.
std::atomic<uint32_t> gObjectCount{0};

#if defined(__SANITIZE_ADDRESS__)
#define E2D_COUNT_LIVE_REFS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define E2D_COUNT_LIVE_REFS 1
#endif
#endif

#if E2D_COUNT_LIVE_REFS
std::atomic<std::size_t> gLiveRefs{0};
#endif

} // namespace

bool liveRefsCounted()
{
#if E2D_COUNT_LIVE_REFS
    return true;
#else
    return false;
#endif
}

std::size_t liveRefCount()
{
#if E2D_COUNT_LIVE_REFS
    return gLiveRefs.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

Ref::Ref() : id_(++gObjectCount)
{
#if E2D_COUNT_LIVE_REFS
    gLiveRefs.fetch_add(1, std::memory_order_relaxed);
#endif
}

// Delegates so that a copy gets its own id and is counted as live; nothing is taken from the
// source.
Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref()
{
#if E2D_COUNT_LIVE_REFS
    gLiveRefs.fetch_sub(1, std::memory_order_relaxed);
#endif
    ScriptEngineManager::notifyRefDestroyed(this);
}

void Ref::retain()
{
    referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release()
{
    // Deciding on the value this call replaced means that of two threads releasing at 2, just the
    // one that saw 1 deletes.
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
