/*
 * Wraps a std::vector of pointers so that each slot accounts for one reference on its object; an
 * object listed twice is held twice. Adding functions store the pointer and retain it. Removing
 * functions take the pointer out of the array before releasing it, because that release may
 * destroy the object and run code that looks at this vector. Swapping and reversing only move
 * pointers, so the counts stay as they are.
 */
#pragma once

#include "core/Ref.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace e2d {

// A vector of Ref pointers that retains every element it holds: insertion retains,
// removal releases. Copies retain every element; moves transfer the references.
template <class T>
class Vector
{
    static_assert(std::is_pointer_v<T>, "e2d::Vector holds pointers to Ref objects");
    // A class that is only forward-declared where the Vector is instantiated fails here, since its
    // link to Ref is not yet visible.
    static_assert(std::is_convertible_v<T, Ref*>, "e2d::Vector holds pointers to Ref objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    // Reserves room only: a capacity of 5 still gives an empty vector.
    explicit Vector(ptrdiff_t capacity) { reserve(capacity); }
    Vector(std::initializer_list<T> list)
    {
        reserve(static_cast<ptrdiff_t>(list.size()));
        // pushBack skips nulls, so {a, nullptr, b} ends with size 2.
        for (T object : list)
            pushBack(object);
    }
    ~Vector() { clear(); }

    Vector(const Vector& other) : data_(other.data_) { addRefForAllObjects(); }
    // The references travel with the pointers, so no count changes; other must end empty or its
    // destructor would release them again.
    Vector(Vector&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }

    Vector& operator=(const Vector& other)
    {
        if (this != &other)
        {
            // Retain the new elements before releasing the old ones; they may overlap.
            std::vector<T> old = std::move(data_);
            data_ = other.data_;
            addRefForAllObjects();
            for (T object : old)
                object->release();
        }
        return *this;
    }

    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            data_ = std::move(other.data_);
            other.data_.clear();
        }
        return *this;
    }

    iterator begin() { return data_.begin(); }
    const_iterator begin() const { return data_.begin(); }
    iterator end() { return data_.end(); }
    const_iterator end() const { return data_.end(); }
    const_iterator cbegin() const { return data_.cbegin(); }
    const_iterator cend() const { return data_.cend(); }
    reverse_iterator rbegin() { return data_.rbegin(); }
    const_reverse_iterator rbegin() const { return data_.rbegin(); }
    reverse_iterator rend() { return data_.rend(); }
    const_reverse_iterator rend() const { return data_.rend(); }

    void reserve(ptrdiff_t n)
    {
        // A negative n cast to size_t would turn into a huge request and make std::vector throw.
        if (n > 0)
            data_.reserve(static_cast<size_t>(n));
    }
    ptrdiff_t capacity() const { return static_cast<ptrdiff_t>(data_.capacity()); }
    ptrdiff_t size() const { return static_cast<ptrdiff_t>(data_.size()); }
    bool empty() const { return data_.empty(); }
    size_t max_size() const { return data_.max_size(); }

    // Index of the first occurrence, or -1.
    ptrdiff_t getIndex(T object) const
    {
        auto it = std::find(data_.begin(), data_.end(), object);
        return it == data_.end() ? -1 : static_cast<ptrdiff_t>(it - data_.begin());
    }

    const_iterator find(T object) const { return std::find(data_.begin(), data_.end(), object); }
    iterator find(T object) { return std::find(data_.begin(), data_.end(), object); }
    bool contains(T object) const { return find(object) != data_.end(); }

    // Throws std::out_of_range for a bad index, a negative one included, as the cast makes it
    // huge. front and back need a non-empty vector.
    T at(ptrdiff_t index) const { return data_.at(static_cast<size_t>(index)); }
    T front() const { return data_.front(); }
    T back() const { return data_.back(); }

    bool equals(const Vector& other) const { return data_ == other.data_; }

    // Appends and retains. A null pointer is ignored.
    void pushBack(T object)
    {
        if (!object)
            return;
        // Stored before it is retained, so a failed allocation leaves the count untouched.
        data_.push_back(object);
        object->retain();
    }

    void pushBack(const Vector<T>& other)
    {
        // Copy first: other may be this vector.
        std::vector<T> objects = other.data_;
        // Appending a vector to itself doubles it: {a, b} becomes {a, b, a, b}.
        for (T object : objects)
            pushBack(object);
    }

    // Inserts before index and retains. A null pointer or an index past the end is ignored.
    void insert(ptrdiff_t index, T object)
    {
        // An index equal to size() is accepted and appends: with 3 elements, 0 to 3 are valid.
        if (!object || index < 0 || index > size())
            return;
        data_.insert(data_.begin() + index, object);
        object->retain();
    }

    void popBack()
    {
        if (data_.empty())
            return;
        T last = data_.back();
        data_.pop_back();
        last->release();
    }

    // Removes the first occurrence, or every occurrence when removeAll is set.
    void eraseObject(T object, bool removeAll = false)
    {
        if (removeAll)
        {
            for (auto it = data_.begin(); it != data_.end();)
            {
                if (*it == object)
                {
                    // erase returns the element after the removed one, so this branch does not
                    // advance; stepping on here would skip the second a in {a, a, b}. Each
                    // occurrence held its own reference, hence one release per removal.
                    it = data_.erase(it);
                    object->release();
                }
                else
                {
                    ++it;
                }
            }
        }
        else
        {
            auto it = std::find(data_.begin(), data_.end(), object);
            if (it != data_.end())
            {
                data_.erase(it);
                object->release();
            }
        }
    }

    iterator erase(iterator position)
    {
        T object = *position;
        iterator next = data_.erase(position);
        object->release();
        return next;
    }

    iterator erase(iterator first, iterator last)
    {
        // Saved first because erasing shifts later elements over these slots.
        std::vector<T> removed(first, last);
        iterator next = data_.erase(first, last);
        for (T object : removed)
            object->release();
        return next;
    }

    iterator erase(ptrdiff_t index)
    {
        // A bad index removes nothing and gives end().
        if (index < 0 || index >= size())
            return data_.end();
        return erase(data_.begin() + index);
    }

    // Releases every element from the first to the last.
    void clear()
    {
        // The array is emptied before the first release, so a destructor that reads or changes
        // this vector does not disturb the loop. The reserved capacity goes with old.
        std::vector<T> old;
        old.swap(data_);
        for (T object : old)
            object->release();
    }

    void swap(T object1, T object2)
    {
        // Only the first occurrence of each object is considered; if either is absent, nothing
        // moves.
        ptrdiff_t i1 = getIndex(object1);
        ptrdiff_t i2 = getIndex(object2);
        if (i1 >= 0 && i2 >= 0)
            std::swap(data_[static_cast<size_t>(i1)], data_[static_cast<size_t>(i2)]);
    }

    void swap(ptrdiff_t index1, ptrdiff_t index2)
    {
        if (index1 < 0 || index2 < 0 || index1 >= size() || index2 >= size())
            return;
        std::swap(data_[static_cast<size_t>(index1)], data_[static_cast<size_t>(index2)]);
    }

    // Puts object at index, releasing what was there.
    void replace(ptrdiff_t index, T object)
    {
        if (!object || index < 0 || index >= size())
            return;
        // Retained before the release below because object may already sit at index, held by this
        // vector alone.
        object->retain();
        T old = data_[static_cast<size_t>(index)];
        data_[static_cast<size_t>(index)] = object;
        old->release();
    }

    void reverse() { std::reverse(data_.begin(), data_.end()); }

    void shrinkToFit() { data_.shrink_to_fit(); }

    // The underlying array, for sorting in place (no references change).
    std::vector<T>& data() { return data_; }
    const std::vector<T>& data() const { return data_; }

private:
    // Call once, right after copying raw pointers into data_: a second call would add references
    // that clear never releases.
    void addRefForAllObjects()
    {
        for (T object : data_)
            object->retain();
    }

    std::vector<T> data_;  // retained
};

} // namespace e2d
