#pragma once

#include "core/Ref.h"

#include <string>

namespace e2d {

// A reference-counted text, built by the layout reader for some property values.
class __String : public Ref, public Clonable
{
public:
    // Autoreleased.
    static __String* create(const std::string& text);

    ~__String() override;

    const std::string& getString() const { return string_; }
    const char* getCString() const { return string_.c_str(); }

    // strcmp of the held text with text.
    int compare(const char* text) const;
    // True only for another __String with byte-for-byte the same text.
    virtual bool isEqual(const Ref* object) const;
    // An autoreleased copy.
    __String* clone() const override;

private:
    explicit __String(std::string text);

    std::string string_;
};

} // namespace e2d
