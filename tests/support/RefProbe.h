#pragma once

#include "core/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace e2d::test {

// A Ref that writes its name to a shared log when it is destroyed, so tests can see when and
// in which order objects die.
class RefProbe : public Ref
{
public:
    using Log = std::vector<std::string>;

    RefProbe(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~RefProbe() override { log_.push_back(name_); }

    const std::string& getName() const { return name_; }

private:
    Log& log_;
    std::string name_;
};

} // namespace e2d::test
