#pragma once

#include <functional>
#include <string>
#include <vector>

// The analytics tracker and the crash reporter. This platform has no such services: the tracker
// is a recording stand-in that logs each hit and keeps it where tests can read it. The tracking
// id and the crash reporter's key are settings handed over before startAnalytics; neither is
// ever logged.

struct TrackedEvent
{
    std::string category;
    std::string action;
    // As given; an empty text is sent as no label at all (hasLabel false).
    std::string label;
    bool hasLabel = false;
    int value = 0;
    // Custom dimension 1 as it stood when the event was sent: the device model name.
    std::string dimension1;
};

// What the tracker and the crash reporter were set up with.
struct AnalyticsState
{
    bool started = false;
    bool hasTrackingId = false;
    bool crashReporterStarted = false;
    bool advertisingIdCollection = false;
    // The screen name of the last screen view; empty before the first.
    std::string screenName;
    // Set by the first event and kept for later hits.
    std::string dimension1;
};

// The ids the services are started with; called with the settings before startAnalytics.
void setAnalyticsIds(const std::string& trackingId, const std::string& crashReporterKey);
// Where the device model name of custom dimension 1 comes from (by default the machine name
// from uname).
void setDeviceModelNameSource(std::function<std::string()> source);

// Sets custom dimension 1 to the device model name, then sends the event.
void trackEvent(const std::string& category, const std::string& action, const std::string& label, int value);
// An event of the category "共通" with no label and the value 1.
void trackCommonEvent(const std::string& action);
// Every event tracked since the start or the last clear, oldest first.
const std::vector<TrackedEvent>& getTrackedEvents();
// Also clears the screen views.
void clearTrackedEvents();

// Creates the tracker with its id, starts the crash reporter with its key and allows the tracker
// to collect the advertising id; once, later calls do nothing.
void startAnalytics();
bool isAnalyticsStarted();
const AnalyticsState& getAnalyticsState();
// Sets the tracker's screen name and sends a screen view.
void trackScreenView(const std::string& name);
// Every screen view tracked since the start or the last clear, oldest first.
const std::vector<std::string>& getTrackedScreenViews();

// For tests: the tracker as before the start, without ids, the default model source, no hits.
void resetAnalyticsForTest();
