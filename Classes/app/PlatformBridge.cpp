#include "app/PlatformBridge.h"

#include "common/CommonDefines.h"
#include "core/Log.h"
#include "platform/Application.h"

#include <algorithm>

namespace {
const char* const kAppVersion = "1.0.0";

AdRecord& adRecord()
{
    static AdRecord record;
    return record;
}

std::vector<std::string>& openedUrls()
{
    static std::vector<std::string> urls;
    return urls;
}

int& badgeNumber()
{
    static int badge = 0;
    return badge;
}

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

void openUrl(const std::string& url)
{
    openedUrls().push_back(url);
    if (e2d::Application* application = e2d::Application::getInstance())
    {
        // The result is not used: a page that does not open is only logged.
        (void)application->openURL(url);
        return;
    }
    e2d::log("openUrl: no application to open %s", url.c_str());
}

std::string getAppVersion()
{
    return kAppVersion;
}

void clearBadgeNumber()
{
    badgeNumber() = 0;
}

int getBadgeNumber()
{
    return badgeNumber();
}

void onTitleSceneEnter() {}

void onTitleSceneExit() {}

void setAdEnabled(bool /*enabled*/) {}

void handleBackKey() {}

void showBanner()
{
    adRecord().bannerShown = true;
    ++adRecord().bannerShows;
}

void dismissBanner()
{
    adRecord().bannerShown = false;
    ++adRecord().bannerDismissals;
}

void dismissBannerRect()
{
    ++adRecord().bannerRectDismissals;
}

void showInterstitial()
{
    e2d::log("Ads: interstitial shown");
    ++adRecord().interstitialShows;
}

void resetInterstitial()
{
    ++adRecord().interstitialResets;
}

const AdRecord& getAdRecord()
{
    return adRecord();
}

void clearAdRecord()
{
    adRecord() = AdRecord();
    openedUrls().clear();
}

const std::vector<std::string>& getOpenedUrls()
{
    return openedUrls();
}
