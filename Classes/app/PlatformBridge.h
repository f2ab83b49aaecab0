#pragma once

#include <string>
#include <vector>

// What the game asks of the platform beyond the engine. This platform has no notification
// centre of its own: local notifications are logged and kept in a list that tests can read.
// The ad calls are kept in a record that tests can read.
// TODO: the rest of the platform bridge (review page, device model, mail, share sheet, UTF-16
// helpers) and the ad view behind the forwards.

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

// Opens an http or https page in the desktop's browser (anything else is refused and logged).
void openUrl(const std::string& url);
// The application's short version text.
std::string getAppVersion();
// The badge number of the application icon; this platform has no icon badge, so it is only kept.
void clearBadgeNumber();
int getBadgeNumber();

// Hooks that do nothing on this platform; their callers still call them.
void onTitleSceneEnter();
void onTitleSceneExit();
void setAdEnabled(bool enabled);
void handleBackKey();

// The ad forwards: banner shown or dismissed, its rectangle dismissed, the interstitial shown
// and reloaded.
void showBanner();
void dismissBanner();
void dismissBannerRect();
void showInterstitial();
void resetInterstitial();

// What the ad forwards were asked since the start or the last clear.
struct AdRecord
{
    bool bannerShown = false;
    int bannerShows = 0;
    int bannerDismissals = 0;
    int bannerRectDismissals = 0;
    int interstitialShows = 0;
    int interstitialResets = 0;
};
const AdRecord& getAdRecord();
void clearAdRecord();
// Every URL openUrl was asked to open, oldest first; cleared with the ad record.
const std::vector<std::string>& getOpenedUrls();
