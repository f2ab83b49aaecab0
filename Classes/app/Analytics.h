#pragma once

#include <string>
#include <vector>

// The analytics tracker. This platform has no tracker service: events are logged and kept in a
// list that tests can read.
// TODO: screen views and the custom dimension of the device model.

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
void clearTrackedEvents();
