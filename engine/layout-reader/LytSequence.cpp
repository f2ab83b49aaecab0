/*
 * Creates the timeline records as autoreleased objects and keeps the retain counts of what they
 * hold balanced: setters retain the new object, destructors release the last one.
 */
#include "layout-reader/LytSequence.h"

#include <new>

namespace layoutreader {

namespace {

template <class T> T* autoreleased(T* object)
{
    // Allocation uses nothrow new, so a failed one arrives here as null and is returned as null.
    if (object)
        object->autorelease();
    return object;
}

void replaceRetained(LytSequenceProperty*& field, LytSequenceProperty* value)
{
    if (field == value)
        return;
    // Retaining first matters when the old channel holds the last reference to the new one;
    // releasing first could free value before it is stored.
    e2d::safeRetain(value);
    e2d::safeRelease(field);
    field = value;
}

} // namespace

LytKeyframe* LytKeyframe::create()
{
    return autoreleased(new (std::nothrow) LytKeyframe());
}

LytKeyframe::~LytKeyframe()
{
    e2d::safeRelease(object_);
}

void LytKeyframe::setObject(e2d::Ref* object)
{
    if (object == object_)
        return;
    e2d::safeRetain(object);
    e2d::safeRelease(object_);
    object_ = object;
}

LytSequenceProperty* LytSequenceProperty::create()
{
    return autoreleased(new (std::nothrow) LytSequenceProperty());
}

LytSequence* LytSequence::create()
{
    return autoreleased(new (std::nothrow) LytSequence());
}

LytSequence::~LytSequence()
{
    e2d::safeRelease(callbackChannel_);
    e2d::safeRelease(soundChannel_);
}

void LytSequence::setCallbackChannel(LytSequenceProperty* channel)
{
    replaceRetained(callbackChannel_, channel);
}

void LytSequence::setSoundChannel(LytSequenceProperty* channel)
{
    replaceRetained(soundChannel_, channel);
}

} // namespace layoutreader
