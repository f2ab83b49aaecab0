/*
 * Wraps an e2dArray in a reference-counted object. Construction has two steps, and data_ stays
 * null until initWithCapacity succeeds; addObject and clone use data_ without checking it. The
 * destructor releases the held objects through e2dArrayFree.
 */
#include "core/__Array.h"

#include "core/e2dArray.h"

namespace e2d {

namespace {

constexpr int64_t kDefaultCapacity = 7;

} // namespace

__Array* __Array::create()
{
    auto* array = new __Array();
    if (!array->initWithCapacity(kDefaultCapacity))
    {
        // The destructor copes with the missing storage, since e2dArrayFree ignores a null array.
        array->release();
        return nullptr;
    }
    array->autorelease();
    return array;
}

bool __Array::initWithCapacity(int64_t capacity)
{
    data_ = e2dArrayNew(capacity);
    return data_ != nullptr;
}

__Array::~__Array()
{
    e2dArrayFree(&data_);
}

void __Array::addObject(Ref* object)
{
    e2dArrayAppendObjectWithResize(data_, object);
}

__Array* __Array::clone() const
{
    auto* copy = new __Array();
    // An empty source asks for one slot, because a capacity of 0 would become 7.
    if (!copy->initWithCapacity(data_->count > 0 ? data_->count : 1))
    {
        copy->release();
        return nullptr;
    }
    copy->autorelease();

    for (int64_t i = 0; i < data_->count; ++i)
    {
        Ref* object = data_->items[i];
        if (!object)
            break;
        const auto* clonable = dynamic_cast<const Clonable*>(object);
        if (!clonable)
            continue;
        if (auto* cloned = dynamic_cast<Ref*>(clonable->clone()))
            copy->addObject(cloned);
    }
    return copy;
}

} // namespace e2d
