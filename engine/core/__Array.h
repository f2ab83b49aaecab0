#pragma once

#include "core/Ref.h"

#include <cstdint>

struct e2dArray;

namespace e2d {

// A reference-counted wrapper of an e2dArray; it retains what it holds.
class __Array : public Ref, public Clonable
{
public:
    // Autoreleased, with room for 7 objects; null when memory runs out.
    static __Array* create();

    ~__Array() override;

    void addObject(Ref* object);
    // An autoreleased array of clones of the objects that are Clonable, in order; the others
    // are left out. Stops at the first empty slot.
    __Array* clone() const override;

    // The wrapped array, for reading.
    const e2dArray* getData() const { return data_; }

private:
    __Array() = default;
    [[nodiscard]] bool initWithCapacity(int64_t capacity);

    e2dArray* data_ = nullptr; // owned; its objects retained
};

} // namespace e2d
