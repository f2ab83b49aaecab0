#pragma once

#include <string>
#include <vector>

namespace e2d {

class Ref;

// A list of pending releases. It does not retain; each entry stands for one release.
class AutoreleasePool
{
public:
    // Pushes itself on the PoolManager's stack, becoming the current pool.
    explicit AutoreleasePool(std::string name = "");
    // Clears until empty, then pops itself; expected to be the top of the stack.
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every recorded object in the order it was added. Objects autoreleased
    // while this runs wait for the next clear.
    void clear();

    bool contains(const Ref* object) const;
    const std::string& getName() const { return name_; }
    size_t getObjectCount() const { return managedObjects_.size(); }

private:
    std::string name_;
    std::vector<Ref*> managedObjects_;  // not retained; one pending release each
};

// The stack of autorelease pools; the last one is current.
class PoolManager
{
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(const Ref* object) const;
    size_t getPoolCount() const { return releasePoolStack_.size(); }

private:
    friend class AutoreleasePool;

    PoolManager();
    ~PoolManager();

    void push(AutoreleasePool* pool);
    void pop();

    std::vector<AutoreleasePool*> releasePoolStack_;  // owned
};

} // namespace e2d
