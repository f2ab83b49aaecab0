#include "core/AutoreleasePool.h"

#include "core/Ref.h"

#include <algorithm>
#include <new>

namespace e2d {

namespace {

PoolManager* gPoolManager = nullptr;

} // namespace

AutoreleasePool::AutoreleasePool(std::string name) : name_(std::move(name))
{
    managedObjects_.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    // A pool has no next clear once it is gone: objects autoreleased by the destructors that
    // a clear runs would otherwise leak.
    while (!managedObjects_.empty())
        clear();
    if (gPoolManager)
        gPoolManager->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    managedObjects_.push_back(object);
}

void AutoreleasePool::clear()
{
    std::vector<Ref*> releasings;
    releasings.swap(managedObjects_);
    for (Ref* object : releasings)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(managedObjects_.begin(), managedObjects_.end(), object) != managedObjects_.end();
}

PoolManager* PoolManager::getInstance()
{
    if (!gPoolManager)
    {
        // Stored before the first pool exists, because the pool's constructor reaches the instance.
        gPoolManager = new (std::nothrow) PoolManager();
        new AutoreleasePool("e2d autorelease pool");
    }
    return gPoolManager;
}

void PoolManager::destroyInstance()
{
    delete gPoolManager;
    gPoolManager = nullptr;
}

PoolManager::PoolManager()
{
    releasePoolStack_.reserve(10);
}

PoolManager::~PoolManager()
{
    while (!releasePoolStack_.empty())
        delete releasePoolStack_.back();  // each pool pops itself
}

AutoreleasePool* PoolManager::getCurrentPool() const
{
    return releasePoolStack_.back();
}

bool PoolManager::isObjectInPools(const Ref* object) const
{
    for (const AutoreleasePool* pool : releasePoolStack_)
    {
        if (pool->contains(object))
            return true;
    }
    return false;
}

void PoolManager::push(AutoreleasePool* pool)
{
    releasePoolStack_.push_back(pool);
}

void PoolManager::pop()
{
    if (!releasePoolStack_.empty())
        releasePoolStack_.pop_back();
}

} // namespace e2d
