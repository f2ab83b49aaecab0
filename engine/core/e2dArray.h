#pragma once

#include <cstdint>

namespace e2d {
class Ref;
}

// A C-style growable array of retained Ref pointers, kept by the Scheduler and the action
// manager. Each of the first count slots owns one reference; the array only ever doubles.
struct e2dArray
{
    int64_t count = 0;
    int64_t capacity = 0;
    e2d::Ref** items = nullptr; // capacity slots; the first count are retained
};

// A new empty array; a capacity of 0 (or less) becomes 7. Null when memory runs out.
e2dArray* e2dArrayNew(int64_t capacity);
// Releases every object, frees the array and nulls the pointer. A null pointer is ignored.
void e2dArrayFree(e2dArray** array);

void e2dArrayDoubleCapacity(e2dArray* array);
// Doubles the capacity until count + extra objects fit.
void e2dArrayEnsureExtraCapacity(e2dArray* array, int64_t extra);

// The first index holding that very pointer, or -1.
int64_t e2dArrayGetIndexOfObject(const e2dArray* array, const e2d::Ref* object);
bool e2dArrayContainsObject(const e2dArray* array, const e2d::Ref* object);

// Retains and appends. Does not grow: make room first with e2dArrayEnsureExtraCapacity.
void e2dArrayAppendObject(e2dArray* array, e2d::Ref* object);
void e2dArrayAppendObjectWithResize(e2dArray* array, e2d::Ref* object);

// Removes the slot at index, moving the later objects down; releases the object when
// releaseObject is set.
void e2dArrayRemoveObjectAtIndex(e2dArray* array, int64_t index, bool releaseObject);
// Releases the objects from the last to the first.
void e2dArrayRemoveAllObjects(e2dArray* array);
