#pragma once

#include "core/Ref.h"

#include <string>

// Base of the save parts: one JSON object per part, stored in a file and in the settings store.
// TODO: the file format, save, load and the typed key accessors are not built yet; a part only
// holds its values in memory so far.
class CSavedataBase : public e2d::Ref
{
public:
    ~CSavedataBase() override = default;

    virtual std::string getFileName() const = 0;

    bool isDirty() const { return dirty_; }

protected:
    void markDirty() { dirty_ = true; }

private:
    bool dirty_ = false;
};
