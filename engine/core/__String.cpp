/*
 * Keeps a std::string in a reference-counted object; create and clone return autoreleased objects,
 * so a caller that keeps one must retain it.
 */
#include "core/__String.h"

#include <cstring>

namespace e2d {

__String* __String::create(const std::string& text)
{
    auto* string = new __String(text);
    string->autorelease();
    return string;
}

__String::__String(std::string text) : string_(std::move(text)) {}

__String::~__String()
{
    string_.clear();
}

int __String::compare(const char* text) const
{
    return strcmp(string_.c_str(), text);
}

bool __String::isEqual(const Ref* object) const
{
    // A null object or another type makes the cast null, which compares as unequal.
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->string_ == string_;
}

__String* __String::clone() const
{
    return create(string_);
}

} // namespace e2d
