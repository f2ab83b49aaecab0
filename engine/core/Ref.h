#pragma once

#include <atomic>
#include <cstdint>

namespace e2d {

// Base of every engine object: an intrusive reference count and a diagnostic id.
// Counts are atomic because the HTTP worker thread retains and releases requests while the
// main thread does; everything else about a Ref is main-thread only.
class Ref
{
public:
    virtual ~Ref();

    void retain();
    // Destroys the object when the count reaches zero.
    void release();
    // Records one pending release in the current autorelease pool; returns this.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return referenceCount_.load(std::memory_order_relaxed); }
    uint32_t getObjectId() const { return id_; }

    // Slots a script engine would use; nothing in this system sets them.
    int scriptId_ = 0;
    void* scriptObject_ = nullptr;

protected:
    Ref();
    // A copied Ref starts with its own count of 1.
    Ref(const Ref&);
    Ref& operator=(const Ref&) { return *this; }

private:
    std::atomic<uint32_t> referenceCount_{1};
    uint32_t id_ = 0;
};

// Something that can make an autoreleased copy of itself.
class Clonable
{
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

// Retains/releases through a pointer that may be null.
inline void safeRetain(Ref* ref)
{
    if (ref)
        ref->retain();
}

inline void safeRelease(Ref* ref)
{
    if (ref)
        ref->release();
}

// Releases and nulls a pointer field.
template <typename T>
void safeReleaseNull(T*& ref)
{
    if (ref)
    {
        ref->release();
        ref = nullptr;
    }
}

// The end of a `create`: hands out an object whose init succeeded autoreleased, and destroys
// one whose init failed, so a failed create returns null and leaks nothing.
template <typename T>
T* autoreleaseIfInitialized(T* object, bool initialized)
{
    if (!object)
        return nullptr;
    if (!initialized)
    {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace e2d
