#include "common/achievement/AchievementChecker.h"

#include "common/CommonDefines.h"

#include <utility>

namespace {
std::function<void(std::uint32_t)>& observer()
{
    static std::function<void(std::uint32_t)> f;
    return f;
}
} // namespace

void checkAchievements(std::uint32_t conditionType)
{
    if (observer())
    {
        observer()(conditionType);
    }
}

void setAchievementCheckObserverForTest(std::function<void(std::uint32_t)> f)
{
    observer() = std::move(f);
}
