#pragma once

#include <string>
#include <vector>

// What the game asks of the platform beyond the engine. This platform has no notification
// centre of its own: local notifications are logged and kept in a list that tests can read.
// TODO: the rest of the platform bridge (web pages, mail, share sheet, UTF-16 helpers).

struct LocalNotification
{
    std::string body;
    int delaySeconds = 0;
    // Empty for a silent notification.
    std::string sound;
    int badge = 0;
    int tag = 0;
};

// Cancels what the tag had, then schedules the notification to fire after delaySeconds.
void scheduleLocalNotification(const std::string& body, int delaySeconds, const std::string& sound, int badge, int tag);
// Cancels every scheduled notification with the tag.
void cancelLocalNotification(int tag);
void cancelAllLocalNotifications();
// The notifications scheduled and not cancelled, in the order they were scheduled.
const std::vector<LocalNotification>& getScheduledLocalNotifications();
