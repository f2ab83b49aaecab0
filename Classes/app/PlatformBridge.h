#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the game asks of the platform beyond the engine. This platform has no notification
// centre, mail composer, share sheet or ad view of its own: each call is logged and kept in a
// record that tests can read, and answers as the game expects.

// What became of a page or mail handed to the desktop. The caller tells the player (each way but
// a refused address, a server's doing, not the player's).
enum class LinkResult
{
    Opened,      // the desktop's opener was started with it
    SwitchedOff, // the settings keep pages and mail from the desktop
    NoOpener,    // nothing on this desktop could be started to open it
    NoAddress,   // no address to open in the settings
    Refused,     // not an address this game opens
};

// Opens a web page. Anything but http and https is refused (logged); the rest is recorded and,
// when the settings allow it, handed to the desktop's opener (never through a shell).
LinkResult openUrl(const std::string& url);
// Opens the web page at url (openUrl). Without an address (no services settings, the default),
// NoAddress, noted in the log as information, never as a problem; page names the page there.
LinkResult openPage(const std::string& url, const char* page);
// The store's review page of the game, from the services settings (openPage).
LinkResult openReviewPage();
// The application's short version text (the build's version).
std::string getAppVersion();
// The device's model name: the machine `uname` reports, named by the model table.
std::string getDeviceModelName();
// The model table's name for identifier; an unknown identifier is its own name. A simulator
// ("x86_64" or an identifier ending in "86") is a phone below 768 points of screen width.
std::string modelNameForModelIdentifier(const std::string& identifier, float screenWidthPoints);
// The system's name and version, "Linux 6.1.0".
std::string getSystemInfo();
// A new UUID in upper-case text form.
std::string createUuid();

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
// The badge number of the application icon; this platform has no icon badge, so it is only kept.
void clearBadgeNumber();
int getBadgeNumber();
// Asks for alerts, badges and sounds (types 7); recorded.
void registerForNotifications();
int getNotificationRegistrationCount();

// The support mail: the composer's body ends with the device data and "SupportID: <id>". This
// platform's composer is the desktop's mail program, handed a mailto: address with the subject and
// body, as openUrl hands pages.
LinkResult openSupportMail(const std::string& recipient, const std::string& appName, const std::string& supportId);
// The mailto: address of a mail: the recipient with its "@" kept, subject and body percent-encoded.
std::string buildMailtoUrl(const std::string& recipient, const std::string& subject, const std::string& body);
// What a share wrote, for the caller to tell the player where.
struct SharedPost
{
    // False when the share sheet is not available: nothing was tried.
    bool offered = false;
    // The text file written; empty when it could not be.
    std::string textPath;
    // The copy of the image beside it; empty for none.
    std::string picturePath;
};
// The share sheet with its text and, when the path is not empty, the image of that file. This
// platform shares to files the player can find: the text and a copy of the image go into the
// folder "share" of the writable path (as share_NNN.txt and share_NNN with the image's
// extension, the first number free, as many as are shared).
SharedPost shareToTwitter(const std::string& text, const std::string& imagePath);
// The folder the shares are written to.
std::string getShareFolder();
// A share's file name without its extension: the number in three digits at least ("share_007"),
// growing a digit past 999.
std::string shareFileStem(unsigned number);

// What the composers were asked, kept for tests.
struct ComposedMail
{
    std::string recipient;
    std::string subject;
    std::string body;
};
struct ComposedShare
{
    std::string text;
    std::string imagePath;
};
// How the player leaves the mail composer: the stand-in finishes every mail with this result.
enum class MailResult
{
    Cancelled = 0,
    Saved = 1,
    Sent = 2,
    Failed = 3,
};
const std::vector<ComposedMail>& getComposedMails();
const std::vector<ComposedShare>& getComposedShares();
void setMailAvailableForTest(bool available);
void setShareAvailableForTest(bool available);
void setMailResultForTest(MailResult result);

// UTF-16 code units of the UTF-8 text (a malformed byte counts as one unit).
unsigned getUtf16Length(const std::string& text);
// The part from UTF-16 unit start, length units long; the whole text when start + length goes
// past the end. A surrogate pair cut by either edge is left out, never split.
std::string substringUtf16(const std::string& text, std::uint32_t start, std::uint32_t length);

// Hooks that do nothing on this platform; their callers still call them.
void onTitleSceneEnter();
void onTitleSceneExit();
void setAdEnabled(bool enabled);
void handleBackKey();

// The ad forwards: banner shown or dismissed, its rectangle dismissed, the interstitial shown
// and reloaded. Each is recorded, then passed to the ad view's forward when one is set.
void showBanner();
void dismissBanner();
void dismissBannerRect();
void showInterstitial();
void resetInterstitial();

// The shared ad view's operations the forwards reach; empty functions are skipped.
struct AdViewForwards
{
    std::function<void()> showBanner;
    std::function<void()> dismissBanner;
    std::function<void()> dismissRect;
    std::function<void()> showPopup;
    std::function<void()> resetPopup;
};
void setAdViewForwards(AdViewForwards forwards);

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
// Clears the ad record, the opened URLs, the composed mails and shares, and puts the injected
// mail and share behaviour back.
void clearAdRecord();
// Every http or https URL openUrl was asked to open, oldest first; cleared with the ad record.
const std::vector<std::string>& getOpenedUrls();
