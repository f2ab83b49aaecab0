#pragma once

#include "data/CSavedataBase.h"

#include <string>

// The player's own values ("user.dat").
// TODO: stamina, manpuku, money, eggs, rank, support id, tutorial flags and prompts.
class CSavedataUser : public CSavedataBase
{
public:
    std::string getFileName() const override { return "user.dat"; }

    const std::string& getName() const { return name_; }
    void setName(const std::string& name)
    {
        name_ = name;
        markDirty();
    }

private:
    std::string name_;
};
