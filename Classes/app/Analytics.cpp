/*
 * Records analytics hits in memory and logs them. The ids, the state, the model source and the two
 * hit lists each live in a function-local static that is made on first use, so callers need not
 * care about the set-up order of static objects. The ids must be in place before startAnalytics,
 * which turns them into flags once; events and screen views are recorded whether or not it has
 * run.
 */
#include "app/Analytics.h"

#include "common/CommonDefines.h"
#include "core/Log.h"

#include <sys/utsname.h>
#include <utility>

namespace {
struct Ids
{
    std::string trackingId;
    std::string crashReporterKey;
};

Ids& ids()
{
    static Ids value;
    return value;
}

AnalyticsState& state()
{
    static AnalyticsState value;
    return value;
}

std::string machineName()
{
    utsname name{};
    // uname gives 0 on success; after a failure the fields are not read and the model is an empty
    // text.
    return uname(&name) == 0 ? std::string(name.machine) : std::string();
}

std::function<std::string()>& modelSource()
{
    static std::function<std::string()> source = machineName;
    return source;
}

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

void setAnalyticsIds(const std::string& trackingId, const std::string& crashReporterKey)
{
    ids() = Ids{trackingId, crashReporterKey};
}

void setDeviceModelNameSource(std::function<std::string()> source)
{
    // Calling an empty std::function throws, and trackEvent calls the source unchecked, so an
    // empty one is replaced by the default.
    modelSource() = source ? std::move(source) : machineName;
}

void trackEvent(const std::string& category, const std::string& action, const std::string& label, int value)
{
    // The source is asked again for each event, so a source set later counts from the next event
    // on. This must come before the push_back below, which copies the value into the event.
    state().dimension1 = modelSource()();
    e2d::logInfo("Analytics: event %s / %s / %s / %d", category.c_str(), action.c_str(),
             label.empty() ? "(no label)" : label.c_str(), value);
    tracked().push_back(TrackedEvent{category, action, label, !label.empty(), value, state().dimension1});
}

void trackCommonEvent(const std::string& action)
{
    trackEvent("共通", action, "", 1);
}

// Refers to the live list: a later event may move the elements, so copy what must outlast the next
// trackEvent or clear.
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
    AnalyticsState& s = state();
    // Ids handed over after the first start no longer change the flags below.
    if (s.started)
    {
        return;
    }
    s.started = true;
    s.hasTrackingId = !ids().trackingId.empty();
    s.crashReporterStarted = !ids().crashReporterKey.empty();
    s.advertisingIdCollection = true;
    // The ids are settings of their own: only whether they are there is logged.
    e2d::logInfo("Analytics: started (tracking id %s, crash reporter %s)", s.hasTrackingId ? "set" : "missing",
             s.crashReporterStarted ? "started" : "without key");
}

bool isAnalyticsStarted()
{
    return state().started;
}

const AnalyticsState& getAnalyticsState()
{
    return state();
}

void trackScreenView(const std::string& name)
{
    state().screenName = name;
    e2d::logInfo("Analytics: screen %s", name.c_str());
    screenViews().push_back(name);
}

const std::vector<std::string>& getTrackedScreenViews()
{
    return screenViews();
}

void resetAnalyticsForTest()
{
    state() = AnalyticsState();
    ids() = Ids();
    modelSource() = machineName;
    clearTrackedEvents();
}
