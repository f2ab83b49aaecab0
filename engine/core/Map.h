/*
 * Keeps a hash map in which each entry owns one reference to its object: values are retained on
 * the way in, by insertion or copy, and released on the way out, by erasing, replacing, clearing
 * or destruction. Moves hand the references over with the entries and touch no count. A release
 * may destroy the object and run code that comes back to this map, so a value is out of the table
 * before it is released.
 */
#pragma once

#include "core/Ref.h"

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace e2d {

// A hash map from a key to Ref pointers that retains every value it holds.
template <class K, class V>
class Map
{
    static_assert(std::is_pointer_v<V>, "e2d::Map holds pointers to Ref objects");
    static_assert(std::is_convertible_v<V, Ref*>, "e2d::Map holds pointers to Ref objects");

    using Storage = std::unordered_map<K, V>;

public:
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    Map() = default;
    explicit Map(ptrdiff_t capacity) { reserve(capacity); }
    ~Map() { clear(); }

    Map(const Map& other) : data_(other.data_) { addRefForAllObjects(); }
    // A moved-from unordered_map is valid but unspecified; clearing it makes sure the source's
    // destructor releases nothing a second time.
    Map(Map&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }

    Map& operator=(const Map& other)
    {
        if (this != &other)
        {
            // The new values are retained before the old ones are released, so an object held by
            // both maps survives even when this map had its last reference.
            Storage old = std::move(data_);
            data_ = other.data_;
            addRefForAllObjects();
            for (auto& entry : old)
                entry.second->release();
        }
        return *this;
    }

    Map& operator=(Map&& other) noexcept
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

    void reserve(ptrdiff_t n)
    {
        // A negative n cast to size_t would ask for an enormous table.
        if (n > 0)
            data_.reserve(static_cast<size_t>(n));
    }
    ptrdiff_t size() const { return static_cast<ptrdiff_t>(data_.size()); }
    bool empty() const { return data_.empty(); }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(data_.size());
        for (const auto& entry : data_)
            result.push_back(entry.first);
        return result;
    }

    // Every key whose value is object.
    std::vector<K> keys(V object) const
    {
        std::vector<K> result;
        for (const auto& entry : data_)
        {
            if (entry.second == object)
                result.push_back(entry.first);
        }
        return result;
    }

    // The value for key, or null.
    V at(const K& key) const
    {
        auto it = data_.find(key);
        return it == data_.end() ? nullptr : it->second;
    }

    iterator find(const K& key) { return data_.find(key); }
    const_iterator find(const K& key) const { return data_.find(key); }
    bool contains(const K& key) const { return data_.find(key) != data_.end(); }

    // Stores object under key, retaining it and releasing any value the key held.
    void insert(const K& key, V object)
    {
        // Null is refused and leaves any existing value in place. The releases here rely on this,
        // and at() can use null to mean absent.
        if (!object)
            return;
        // Retaining first matters when the key already holds this object: a count of 1 goes to 2
        // and back to 1 instead of reaching 0.
        object->retain();
        auto it = data_.find(key);
        if (it != data_.end())
        {
            V old = it->second;
            it->second = object;
            old->release();
        }
        else
        {
            data_.emplace(key, object);
        }
    }

    iterator erase(const_iterator position)
    {
        // Read before the erase, which invalidates position; position must not be end().
        V object = position->second;
        iterator next = data_.erase(position);
        object->release();
        return next;
    }

    // Returns how many entries were removed (0 or 1).
    size_t erase(const K& key)
    {
        auto it = data_.find(key);
        if (it == data_.end())
            return 0;
        erase(const_iterator(it));
        return 1;
    }

    void erase(const std::vector<K>& keys)
    {
        for (const K& key : keys)
            erase(key);
    }

    void clear()
    {
        // Swapping the entries out lets code run by a release see an empty map rather than one
        // being iterated.
        Storage old;
        old.swap(data_);
        for (auto& entry : old)
            entry.second->release();
    }

private:
    void addRefForAllObjects()
    {
        for (auto& entry : data_)
            entry.second->retain();
    }

    Storage data_;  // values retained
};

} // namespace e2d
