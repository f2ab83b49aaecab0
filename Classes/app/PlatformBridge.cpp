#include "app/PlatformBridge.h"

#include "common/CommonDefines.h"
#include "core/Log.h"

#include <algorithm>

namespace {
std::vector<LocalNotification>& scheduled()
{
    static std::vector<LocalNotification> notifications;
    return notifications;
}
} // namespace

void scheduleLocalNotification(const std::string& body, int delaySeconds, const std::string& sound, int badge, int tag)
{
    // At most one notification per tag is pending.
    cancelLocalNotification(tag);
    e2d::log("LocalNotification: schedule tag %d in %d s: %s", tag, delaySeconds, body.c_str());
    scheduled().push_back(LocalNotification{body, delaySeconds, sound, badge, tag});
}

void cancelLocalNotification(int tag)
{
    std::vector<LocalNotification>& list = scheduled();
    list.erase(std::remove_if(list.begin(), list.end(), [tag](const LocalNotification& n) { return n.tag == tag; }),
               list.end());
}

void cancelAllLocalNotifications()
{
    scheduled().clear();
}

const std::vector<LocalNotification>& getScheduledLocalNotifications()
{
    return scheduled();
}
