/*
 * Keeps retained Ref pointers in a malloc'd block that grows by doubling. Appending has two steps:
 * one makes room, the other retains and stores only if there is room, so a failed allocation drops
 * the append instead of writing past the block. Removal lowers count before releasing, so a
 * destructor that reaches the array finds it consistent.
 */
#include "core/e2dArray.h"

#include "core/Log.h"
#include "core/Ref.h"

#include <cstdlib>
#include <cstring>

using e2d::Ref;

namespace {

constexpr int64_t kDefaultCapacity = 7;

} // namespace

e2dArray* e2dArrayNew(int64_t capacity)
{
    if (capacity <= 0)
        capacity = kDefaultCapacity;

    auto* array = static_cast<e2dArray*>(malloc(sizeof(e2dArray)));
    auto* items = static_cast<Ref**>(calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    // One allocation may fail without the other; free accepts null, so both pointers are passed to
    // it.
    if (!array || !items)
    {
        e2d::log("e2dArrayNew: out of memory for %lld objects", static_cast<long long>(capacity));
        free(array);
        free(items);
        return nullptr;
    }
    array->count = 0;
    array->capacity = capacity;
    array->items = items;
    return array;
}

void e2dArrayFree(e2dArray** array)
{
    if (!array || !*array)
        return;
    e2dArrayRemoveAllObjects(*array);
    free((*array)->items);
    free(*array);
    *array = nullptr;
}

void e2dArrayDoubleCapacity(e2dArray* array)
{
    // Needs a capacity above 0, which e2dArrayNew ensures; doubling 0 would stay at 0.
    const int64_t capacity = array->capacity * 2;
    auto* items = static_cast<Ref**>(realloc(array->items, static_cast<size_t>(capacity) * sizeof(Ref*)));
    if (!items)
    {
        // The old items stay valid; the caller's append then finds no room and refuses.
        e2d::log("e2dArrayDoubleCapacity: out of memory for %lld objects", static_cast<long long>(capacity));
        return;
    }
    array->items = items;
    array->capacity = capacity;
}

void e2dArrayEnsureExtraCapacity(e2dArray* array, int64_t extra)
{
    // With count 7, capacity 7 and extra 8, 15 slots are needed, so the capacity goes from 7 to 14
    // to 28.
    while (array->capacity < array->count + extra)
    {
        const int64_t before = array->capacity;
        e2dArrayDoubleCapacity(array);
        // An unchanged capacity means the allocation failed; without this return the loop would
        // not end.
        if (array->capacity == before)
            return;
    }
}

int64_t e2dArrayGetIndexOfObject(const e2dArray* array, const Ref* object)
{
    for (int64_t i = 0; i < array->count; ++i)
    {
        if (array->items[i] == object)
            return i;
    }
    return -1;
}

bool e2dArrayContainsObject(const e2dArray* array, const Ref* object)
{
    return e2dArrayGetIndexOfObject(array, object) != -1;
}

void e2dArrayAppendObject(e2dArray* array, Ref* object)
{
    // A null slot inside the range would break every reader.
    if (!object)
    {
        e2d::log("e2dArrayAppendObject: null object ignored");
        return;
    }
    if (array->count >= array->capacity)
    {
        e2d::log("e2dArrayAppendObject: no room for object %u", object->getObjectId());
        return;
    }
    object->retain();
    array->items[array->count] = object;
    ++array->count;
}

void e2dArrayAppendObjectWithResize(e2dArray* array, Ref* object)
{
    e2dArrayEnsureExtraCapacity(array, 1);
    e2dArrayAppendObject(array, object);
}

void e2dArrayRemoveObjectAtIndex(e2dArray* array, int64_t index, bool releaseObject)
{
    if (index < 0 || index >= array->count)
    {
        e2d::log("e2dArrayRemoveObjectAtIndex: index %lld out of range (count %lld)", static_cast<long long>(index),
                 static_cast<long long>(array->count));
        return;
    }
    Ref* object = array->items[index];
    --array->count;
    // count is already lowered, so count - index is the number of objects behind the gap: removing
    // index 1 of 5 moves 4 - 1 = 3 pointers.
    memmove(&array->items[index], &array->items[index + 1], static_cast<size_t>(array->count - index) * sizeof(Ref*));
    // Released after the array is consistent again, in case the object's destructor reaches it.
    if (releaseObject && object)
        object->release();
}

void e2dArrayRemoveAllObjects(e2dArray* array)
{
    // count and items are read afresh on each pass, since a release can run a destructor that
    // changes the array.
    while (array->count > 0)
    {
        --array->count;
        array->items[array->count]->release();
    }
}
