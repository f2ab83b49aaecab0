#pragma once

#include <string>
#include <vector>

// The analytics tracker. This platform has no tracker service: events are logged and kept in a
// list that tests can read.
// TODO: the custom dimension of the device model.

struct TrackedEvent
{
    std::string category;
    std::string action;
    std::string label;
    int value = 0;
};

void trackEvent(const std::string& category, const std::string& action, const std::string& label, int value);
// An event of the category "共通" with an empty label and the value 1.
void trackCommonEvent(const std::string& action);
// Every event tracked since the start or the last clear, oldest first.
const std::vector<TrackedEvent>& getTrackedEvents();
// Also clears the screen views.
void clearTrackedEvents();

// Starts the tracker and the crash reporter once; later calls do nothing.
void startAnalytics();
bool isAnalyticsStarted();
void trackScreenView(const std::string& name);
// Every screen view tracked since the start or the last clear, oldest first.
const std::vector<std::string>& getTrackedScreenViews();
