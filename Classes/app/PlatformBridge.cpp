/*
 * Answers the game's platform requests on a desktop: pages and mail go to the application's
 * opener, shares become files, and notifications, the badge and ad calls are kept in memory. Web
 * addresses pass the scheme check in openUrl and then handToDesktop, which support mail reaches
 * directly, so one setting governs both. The state sits in function-local statics. clearAdRecord
 * resets the shared record but leaves notifications, badge, registration count and ad view
 * forwards as they are.
 */
#include "app/PlatformBridge.h"

#include "app/CServiceSettings.h"
#include "app/CSupportServerManager.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "platform/MessageBox.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/utsname.h>
#include <utility>

#ifndef ARBOR_APP_VERSION
#define ARBOR_APP_VERSION "1.0.0"
#endif

namespace {

// clearAdRecord replaces this as a whole, so a field added here is reset with the rest, and its
// initializer is the value it goes back to.
struct BridgeRecord
{
    AdRecord ads;
    std::vector<std::string> openedUrls;
    std::vector<ComposedMail> mails;
    std::vector<ComposedShare> shares;
    bool mailAvailable = true;
    bool shareAvailable = true;
    MailResult mailResult = MailResult::Cancelled;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
BridgeRecord& record()
{
    static BridgeRecord kept;
    return kept;
}

AdViewForwards& adViewForwards()
{
    static AdViewForwards forwards;
    return forwards;
}

int& badgeNumber()
{
    static int badge = 0;
    return badge;
}

int& registrations()
{
    static int count = 0;
    return count;
}

// Entries leave this list only through the cancel functions; the delay is stored with them and not
// counted down here.
std::vector<LocalNotification>& scheduled()
{
    static std::vector<LocalNotification> notifications;
    return notifications;
}

struct ModelName
{
    const char* identifier;
    const char* name;
};

// Compared for equality in this order.
const ModelName kModelNames[] = {
    {"iPhone1,1", "iPhone 1G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4 (GSM)"},
    {"iPhone3,2", "iPhone 4 (GSM Rev A)"},
    {"iPhone3,3", "iPhone 4 (CDMA)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5 (GSM)"},
    {"iPhone5,2", "iPhone 5 (Global)"},
    {"iPhone5,3", "iPhone 5c (GSM)"},
    {"iPhone5,4", "iPhone 5c (Global)"},
    {"iPhone6,1", "iPhone 5s (GSM)"},
    {"iPhone6,2", "iPhone 5s (Global)"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6"},
    {"iPad1,1", "iPad 1G"},
    {"iPad2,1", "iPad 2 (Wi-Fi)"},
    {"iPad2,2", "iPad 2 (GSM)"},
    {"iPad2,3", "iPad 2 (CDMA)"},
    {"iPad2,4", "iPad 2 (Rev A)"},
    {"iPad3,1", "iPad 3 (Wi-Fi)"},
    {"iPad3,2", "iPad 3 (GSM)"},
    {"iPad3,3", "iPad 3 (Global)"},
    {"iPad3,4", "iPad 4 (Wi-Fi)"},
    {"iPad3,5", "iPad 4 (GSM)"},
    {"iPad3,6", "iPad 4 (Global)"},
    {"iPad4,1", "iPad Air (Wi-Fi)"},
    {"iPad4,2", "iPad Air (Cellular)"},
    {"iPad5,3", "iPad Air 2 (Wi-Fi)"},
    {"iPad5,4", "iPad Air 2 (Cellular)"},
    {"iPad2,5", "iPad mini 1G (Wi-Fi)"},
    {"iPad2,6", "iPad mini 1G (GSM)"},
    {"iPad2,7", "iPad mini 1G (Global)"},
    {"iPad4,4", "iPad mini 2G (Wi-Fi)"},
    {"iPad4,5", "iPad mini 2G (Cellular)"},
    {"iPad4,7", "iPad mini 3G (Wi-Fi)"},
    {"iPad4,8", "iPad mini 3G (Cellular)"},
    {"iPad4,9", "iPad mini 3G (Cellular)"},
    {"iPod1,1", "iPod touch 1G"},
    {"iPod2,1", "iPod touch 2G"},
    {"iPod3,1", "iPod touch 3G"},
    {"iPod4,1", "iPod touch 4G"},
    {"iPod5,1", "iPod touch 5G"},
};
// A row added or lost by accident stops the build; a deliberate change to the table must change
// this count too.
static_assert(sizeof(kModelNames) / sizeof(kModelNames[0]) == 43);

bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// One character of the text: where its bytes start and how many UTF-16 units it takes.
struct Character
{
    size_t byte;
    unsigned units;
};

// Splits UTF-8 into characters; a byte that starts no well-formed sequence is one character of
// one unit (as a replacement character would be).
std::vector<Character> charactersOf(const std::string& text)
{
    std::vector<Character> characters;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = bytes[i];
        size_t length = 1;
        std::uint32_t code = lead;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07u;
        }
        else if (lead >= 0x80)
        {
            length = 0; // a stray continuation byte or a lead never used
        }
        // The length is checked before the loop reads on, so a sequence cut off at the end of the
        // text is never read past it.
        bool wellFormed = length > 0 && i + length <= size;
        // Each continuation byte adds six bits: E3 81 82 starts as 0x3, becomes 0xC1 and ends as
        // 0x3042.
        for (size_t k = 1; wellFormed && k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0u) != 0x80u)
                wellFormed = false;
            else
                code = (code << 6) | (bytes[i + k] & 0x3Fu);
        }
        if (wellFormed && length > 1)
        {
            // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), surrogate code points,
            // and values past the last code point, such as F4 90 80 80.
            const std::uint32_t minimum = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
            wellFormed = code >= minimum && code <= 0x10FFFFu && !(code >= 0xD800u && code <= 0xDFFFu);
        }
        if (!wellFormed)
        {
            // Stepping on by a single byte keeps a broken sequence from swallowing what follows:
            // E3 81 41 gives two one-unit characters and then "A".
            characters.push_back({i, 1});
            ++i;
            continue;
        }
        // Code points from 0x10000 up take a surrogate pair in UTF-16, hence two units.
        characters.push_back({i, code >= 0x10000u ? 2u : 1u});
        i += length;
    }
    return characters;
}

// Hands an address to the desktop's opener, as the settings allow. The address itself is never
// logged: a mail's holds the support address.
LinkResult handToDesktop(const std::string& url, const char* what)
{
    // The setting is asked first, so a switched-off desktop gives SwitchedOff even when there is
    // no application.
    if (!CServiceSettings::getInstance()->isOpenUrlAllowed())
    {
        e2d::logInfo("%s: opening pages and mail is switched off in the settings", what);
        return LinkResult::SwitchedOff;
    }
    e2d::Application* application = e2d::Application::getInstance();
    if (application == nullptr)
    {
        e2d::logInfo("%s: no application to hand it to", what);
        return LinkResult::NoOpener;
    }
    // A failure is logged by the application.
    return application->openURL(url) ? LinkResult::Opened : LinkResult::NoOpener;
}

} // namespace

LinkResult openUrl(const std::string& url)
{
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://"))
    {
        e2d::log("openUrl: refused a URL that is not http or https");
        return LinkResult::Refused;
    }
    // Recorded before the hand-over, so the URL is listed even when the settings or a missing
    // opener keep it from being opened.
    record().openedUrls.push_back(url);
    return handToDesktop(url, "openUrl");
}

LinkResult openPage(const std::string& url, const char* page)
{
    // Caught here because openUrl would answer Refused for an empty address, and callers tell that
    // apart from NoAddress.
    if (url.empty())
    {
        e2d::logInfo("%s: no address in the services settings", page);
        return LinkResult::NoAddress;
    }
    return openUrl(url);
}

LinkResult openReviewPage()
{
    return openPage(CServiceSettings::getInstance()->getReviewUrl(), "the review page");
}

std::string getAppVersion()
{
    return ARBOR_APP_VERSION;
}

std::string modelNameForModelIdentifier(const std::string& identifier, float screenWidthPoints)
{
    for (const ModelName& model : kModelNames)
    {
        if (identifier == model.identifier)
            return model.name;
    }
    // The size test keeps the subtraction from wrapping on identifiers shorter than two
    // characters. "i386" ends in 86, while "x86_64" does not and needs its own comparison below.
    const bool endsIn86 = identifier.size() >= 2 && identifier.compare(identifier.size() - 2, 2, "86") == 0;
    if (endsIn86 || identifier == "x86_64")
        return screenWidthPoints < 768.0f ? "iPhone Simulator" : "iPad Simulator";
    return identifier;
}

std::string getDeviceModelName()
{
    struct utsname system = {};
    // When uname fails the name is empty, and the model table is not consulted.
    if (uname(&system) != 0)
        return std::string();
    // The screen is the game's window; without one, the default phone-sized surface.
    float width = 640.0f;
    if (e2d::GLView* view = e2d::Director::getInstance()->getOpenGLView())
        width = view->getFrameSize().width;
    return modelNameForModelIdentifier(system.machine, width);
}

std::string getSystemInfo()
{
    struct utsname system = {};
    if (uname(&system) != 0)
        return std::string();
    return std::string(system.sysname) + " " + system.release;
}

std::string createUuid()
{
    uuid_t id;
    uuid_generate(id);
    // The text form of a UUID is 36 characters; the last byte is for the terminator.
    char text[37] = {};
    uuid_unparse_upper(id, text);
    return text;
}

void scheduleLocalNotification(const std::string& body, int delaySeconds, const std::string& sound, int badge, int tag)
{
    // At most one notification per tag is pending.
    cancelLocalNotification(tag);
    e2d::logInfo("LocalNotification: schedule tag %d in %d s: %s", tag, delaySeconds, body.c_str());
    // Appended at the end, so a tag scheduled again loses its old place and becomes the newest
    // entry.
    scheduled().push_back(LocalNotification{body, delaySeconds, sound, badge, tag});
}

void cancelLocalNotification(int tag)
{
    std::vector<LocalNotification>& list = scheduled();
    // remove_if only moves the kept entries forward, in their old order; erase then cuts off the
    // leftover tail.
    list.erase(std::remove_if(list.begin(), list.end(), [tag](const LocalNotification& n) { return n.tag == tag; }),
               list.end());
}

void cancelAllLocalNotifications()
{
    scheduled().clear();
}

// This is the live list: a later schedule or cancel changes what the caller sees and can
// invalidate its iterators.
const std::vector<LocalNotification>& getScheduledLocalNotifications()
{
    return scheduled();
}

void clearBadgeNumber()
{
    badgeNumber() = 0;
}

int getBadgeNumber()
{
    return badgeNumber();
}

void registerForNotifications()
{
    // This platform's notification centre always takes alerts, badges and sounds.
    e2d::logInfo("LocalNotification: registered for alerts, badges and sounds");
    ++registrations();
}

int getNotificationRegistrationCount()
{
    return registrations();
}

std::string buildMailtoUrl(const std::string& recipient, const std::string& subject, const std::string& body)
{
    std::string address;
    // The last "@" is taken as the one before the domain. The two sides are encoded separately, so
    // that this "@" stays literal while an earlier one is encoded with the local part.
    const size_t at = recipient.rfind('@');
    if (at == std::string::npos)
    {
        address = CSupportServerManager::percentEncode(recipient);
    }
    else
    {
        address = CSupportServerManager::percentEncode(recipient.substr(0, at)) + "@" +
                  CSupportServerManager::percentEncode(recipient.substr(at + 1));
    }
    return "mailto:" + address + "?subject=" + CSupportServerManager::percentEncode(subject) +
           "&body=" + CSupportServerManager::percentEncode(body);
}

LinkResult openSupportMail(const std::string& recipient, const std::string& appName, const std::string& supportId)
{
    // Returns before anything is composed, so getComposedMails gains no entry for this call.
    if (!record().mailAvailable)
    {
        e2d::showMessageBox("メール機能を利用できません。", "メール初期化エラー");
        return LinkResult::NoOpener;
    }
    ComposedMail mail;
    mail.recipient = recipient;
    mail.subject = appName + " Support";
    // The two leading line breaks leave room for the player's own text above the data.
    mail.body = "\n\n" + appName + " (v" + getAppVersion() + ")\nDevice: " + getDeviceModelName() +
                "\nSystem: " + getSystemInfo() + "\nSupportID: " + supportId;
    e2d::logInfo("Mail: composed a support mail");
    // Kept before the recipient is looked at, so the mail is on record even without a support
    // address or an opener.
    record().mails.push_back(mail);
    // Stands only for an empty recipient; otherwise the hand-over's answer replaces it.
    LinkResult result = LinkResult::NoAddress;
    if (recipient.empty())
    {
        e2d::logInfo("Mail: no support address in the services settings");
    }
    else
    {
        result = handToDesktop(buildMailtoUrl(recipient, mail.subject, mail.body), "Mail");
        // SwitchedOff brings no alert here; it is only returned, for the caller to tell.
        if (result == LinkResult::NoOpener)
        {
            // The composer cannot send: the system alert.
            e2d::showMessageBox("メール機能を利用できません。", "メール初期化エラー");
        }
    }
    // The composer's delegate.
    switch (record().mailResult)
    {
    // These boxes follow the result kept in the record, not the hand-over, and leave the returned
    // LinkResult unchanged. The default, Cancelled, shows nothing.
    case MailResult::Sent:
        e2d::showMessageBox("メールの送信に成功しました。", "送信成功");
        break;
    case MailResult::Failed:
        e2d::showMessageBox("メールの送信に失敗しました。", "送信失敗");
        break;
    case MailResult::Cancelled:
    case MailResult::Saved:
        break;
    }
    return result;
}

std::string getShareFolder()
{
    return e2d::FileUtils::getInstance()->getWritablePath() + "share/";
}

std::string shareFileStem(unsigned number)
{
    // The prefix, at most ten digits of a 32-bit number and the terminator take 17 bytes, so
    // nothing is cut.
    char stem[32];
    std::snprintf(stem, sizeof stem, "share_%03u", number);
    return stem;
}

SharedPost shareToTwitter(const std::string& text, const std::string& imagePath)
{
    SharedPost post;
    if (!record().shareAvailable)
    {
        return post;
    }
    // Set before any file work: offered with an empty textPath tells the caller that the share was
    // tried but its text could not be saved.
    post.offered = true;
    e2d::logInfo("Share: composed a post");
    record().shares.push_back(ComposedShare{text, imagePath});

    namespace fs = std::filesystem;
    const std::string folder = getShareFolder();
    std::error_code error;
    // A folder that already exists is no error, so this can run at every share.
    fs::create_directories(folder, error);
    if (error)
    {
        e2d::log("Share: the folder %s could not be made (%s)", folder.c_str(), error.message().c_str());
        return post;
    }
    // The first free number, so that no share overwrites an earlier one.
    std::string name;
    // Only the text file decides whether a number is taken, and gaps are filled: with
    // share_001.txt and share_003.txt present, the next share is share_002.
    for (unsigned n = 1; name.empty(); ++n)
    {
        const std::string candidate = shareFileStem(n);
        const bool taken = fs::exists(folder + candidate + ".txt", error);
        if (error)
        {
            e2d::log("Share: %s could not be looked at (%s)", folder.c_str(), error.message().c_str());
            return post;
        }
        if (!taken)
        {
            name = candidate;
        }
    }
    // Binary mode writes the text's line breaks exactly as they are.
    std::ofstream out(folder + name + ".txt", std::ios::binary | std::ios::trunc);
    out << text << '\n';
    // Closed before the check, because a failure to write out buffered text may only show at that
    // point.
    out.close();
    if (out.fail())
    {
        e2d::log("Share: the shared text could not be written to %s", folder.c_str());
        return post;
    }
    post.textPath = folder + name + ".txt";
    if (!imagePath.empty())
    {
        // extension() keeps its dot, so a PNG image becomes share_002.png; an image without an
        // extension is saved under the bare stem.
        const std::string picture = folder + name + fs::path(imagePath).extension().string();
        std::error_code copyError;
        // A failed copy does not undo the share: the post still names its text file, with
        // picturePath empty. Overwriting matters when an old picture is left from a number whose
        // text file is gone.
        if (fs::copy_file(imagePath, picture, fs::copy_options::overwrite_existing, copyError))
        {
            post.picturePath = picture;
        }
        else
        {
            e2d::log("Share: the picture could not be copied beside the text (%s)", copyError.message().c_str());
        }
    }
    e2d::logInfo("Share: saved as %s", post.textPath.c_str());
    return post;
}

const std::vector<ComposedMail>& getComposedMails()
{
    return record().mails;
}

const std::vector<ComposedShare>& getComposedShares()
{
    return record().shares;
}

void setMailAvailableForTest(bool available)
{
    record().mailAvailable = available;
}

void setShareAvailableForTest(bool available)
{
    record().shareAvailable = available;
}

void setMailResultForTest(MailResult result)
{
    record().mailResult = result;
}

// An ASCII letter followed by an emoji above 0xFFFF counts 1 + 2 = 3 units, though it takes five
// bytes.
unsigned getUtf16Length(const std::string& text)
{
    unsigned units = 0;
    for (const Character& c : charactersOf(text))
        units += c.units;
    return units;
}

std::string substringUtf16(const std::string& text, std::uint32_t start, std::uint32_t length)
{
    const std::vector<Character> characters = charactersOf(text);
    std::uint64_t total = 0;
    for (const Character& c : characters)
        total += c.units;
    // In 64 bits, so a huge length cannot wrap round to a short one.
    const std::uint64_t end = std::uint64_t(start) + length;
    // An end exactly at the total is still a proper range: of 4 units, start 2 and length 2 pass,
    // while length 3 returns the whole text.
    if (end > total)
        return text;
    size_t firstByte = text.size();
    // Stays at the end of the text when no later character closes the range.
    size_t lastByte = text.size();
    std::uint64_t unit = 0;
    bool started = false;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        const Character& c = characters[i];
        const std::uint64_t next = unit + c.units;
        // Only whole characters inside [start, end) are taken.
        if (!started && unit >= start && next <= end)
        {
            // With characters of 1, 2 and 1 units, start 2 and length 2 cover units 2 to 3: the
            // pair begins at unit 1, before the range, so the result starts at the third
            // character.
            firstByte = c.byte;
            started = true;
        }
        if (started && next > end)
        {
            // The first character that reaches past the end closes the range, and its first byte
            // is the exclusive limit. In the same text, start 0 and length 2 keep only the first
            // character.
            lastByte = c.byte;
            break;
        }
        unit = next;
    }
    // No whole character fitted, as with length 0 or a range covering just half of a pair.
    if (!started)
        return std::string();
    return text.substr(firstByte, lastByte - firstByte);
}

void onTitleSceneEnter() {}

void onTitleSceneExit() {}

void setAdEnabled(bool /*enabled*/) {}

void handleBackKey() {}

void showBanner()
{
    // The record changes before the forward runs, so a forward that reads getAdRecord already sees
    // this call.
    record().ads.bannerShown = true;
    ++record().ads.bannerShows;
    if (adViewForwards().showBanner)
        adViewForwards().showBanner();
}

void dismissBanner()
{
    record().ads.bannerShown = false;
    ++record().ads.bannerDismissals;
    if (adViewForwards().dismissBanner)
        adViewForwards().dismissBanner();
}

void dismissBannerRect()
{
    // Only counted: bannerShown keeps its value, unlike in dismissBanner.
    ++record().ads.bannerRectDismissals;
    if (adViewForwards().dismissRect)
        adViewForwards().dismissRect();
}

void showInterstitial()
{
    e2d::logInfo("Ads: interstitial shown");
    ++record().ads.interstitialShows;
    if (adViewForwards().showPopup)
        adViewForwards().showPopup();
}

void resetInterstitial()
{
    ++record().ads.interstitialResets;
    if (adViewForwards().resetPopup)
        adViewForwards().resetPopup();
}

void setAdViewForwards(AdViewForwards forwards)
{
    // Replaces all five forwards at once; a default AdViewForwards therefore switches them all
    // off.
    adViewForwards() = std::move(forwards);
}

const AdRecord& getAdRecord()
{
    return record().ads;
}

void clearAdRecord()
{
    // Assigned into the same object, so references handed out earlier by getAdRecord or
    // getOpenedUrls stay valid and now show the cleared state; references to single list entries
    // do not.
    record() = BridgeRecord();
}

const std::vector<std::string>& getOpenedUrls()
{
    return record().openedUrls;
}
