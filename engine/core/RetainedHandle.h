#pragma once

#include <memory>

namespace e2d {

// A copyable handle that keeps the object retained while any copy of it lives, and releases it
// with the last: for a callback that must keep its owner alive until it runs or is dropped
// (std::function wants copyable captures). Null for a null object.
template <typename T> std::shared_ptr<T> retainedHandle(T* object)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    object->retain();
    return std::shared_ptr<T>(object, [](T* held) { held->release(); });
}

} // namespace e2d
