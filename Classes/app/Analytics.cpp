#include "app/Analytics.h"

#include "common/CommonDefines.h"
#include "core/Log.h"

namespace {
bool started = false;

std::vector<std::string>& screenViews()
{
    static std::vector<std::string> views;
    return views;
}

std::vector<TrackedEvent>& tracked()
{
    static std::vector<TrackedEvent> events;
    return events;
}
} // namespace

void trackEvent(const std::string& category, const std::string& action, const std::string& label, int value)
{
    e2d::log("Analytics: event %s / %s / %s / %d", category.c_str(), action.c_str(), label.c_str(), value);
    tracked().push_back(TrackedEvent{category, action, label, value});
}

void trackCommonEvent(const std::string& action)
{
    trackEvent("共通", action, "", 1);
}

const std::vector<TrackedEvent>& getTrackedEvents()
{
    return tracked();
}

void clearTrackedEvents()
{
    tracked().clear();
    screenViews().clear();
}

void startAnalytics()
{
    if (started)
    {
        return;
    }
    started = true;
    e2d::log("Analytics: started");
}

bool isAnalyticsStarted()
{
    return started;
}

void trackScreenView(const std::string& name)
{
    e2d::log("Analytics: screen %s", name.c_str());
    screenViews().push_back(name);
}

const std::vector<std::string>& getTrackedScreenViews()
{
    return screenViews();
}
