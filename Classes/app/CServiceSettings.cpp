/*
 * Loads the service settings from a JSON file and answers whether each network service may be
 * used. Construction reads the default file; every load first empties all values, then copies in
 * the keys that have the right type, so nothing survives from an earlier load. The two base
 * addresses are also checked and trimmed before they are stored. Callers ask canUseSupportServer
 * or canUseConfigHost before building a request, and each refusal logs its reason once per load.
 */
#include "app/CServiceSettings.h"

#include "core/Log.h"
#include "platform/RegularFile.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// rfind with start position 0 can only match at the beginning, so a long text is not searched
// through.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// An address the client may be pointed at: the scheme, then a host, nothing that ends a line.
bool isWebAddress(const std::string& url, bool httpsOnly)
{
    const bool https = startsWith(url, "https://");
    const bool http = startsWith(url, "http://");
    if (!https && !(http && !httpsOnly))
        return false;
    const size_t hostStart = url.find("://") + 3;
    if (hostStart >= url.size() || url[hostStart] == '/')
        return false;
    // Control characters, spaces and DEL are refused anywhere in the address. The cast matters
    // where char is signed: without it, bytes from 0x80 up would be negative and be refused too.
    for (const char c : url)
    {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// Base addresses are joined with paths that start with "/".
std::string withoutTrailingSlash(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// A missing key or a wrong type leaves the target as it was, which is empty after clear. The log
// line names the key but not the value, because values may be secret.
void readText(const nlohmann::json& object, const char* key, std::string& into)
{
    const auto found = object.find(key);
    if (found == object.end())
        return;
    if (!found->is_string())
    {
        e2d::log("CServiceSettings: \"%s\" is not a text; ignored", key);
        return;
    }
    into = found->get<std::string>();
}

// Only JSON true and false count; 1 or "true" is ignored and the switch stays as it was.
void readSwitch(const nlohmann::json& object, const char* key, bool& into)
{
    const auto found = object.find(key);
    if (found == object.end())
        return;
    if (!found->is_boolean())
    {
        e2d::log("CServiceSettings: \"%s\" is not true or false; ignored", key);
        return;
    }
    into = found->get<bool>();
}

} // namespace

// A failed load is not an error here: the object stays empty and the canUse checks refuse.
CServiceSettings::CServiceSettings()
{
    (void)loadFromFile(defaultPath());
}

std::string CServiceSettings::defaultPath()
{
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME, so the result does not depend
    // on the working directory. With neither usable the path is empty, which loadFromFile treats
    // as no file.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && config[0] == '/')
    {
        folder = config;
    }
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    {
        folder = std::string(home) + "/.config";
    }
    else
    {
        return std::string();
    }
    return folder + "/arbor/services.json";
}

// Leaves source_ alone, because loadFromText calls this after loadFromFile has set the path its
// log line needs. Resetting the two refusal flags lets the reason be logged again after a reload.
void CServiceSettings::clear()
{
    loaded_ = false;
    supportBaseUrl_.clear();
    hashText_.clear();
    configBaseUrl_.clear();
    caFile_.clear();
    helpUrl_.clear();
    newsUrl_.clear();
    reviewUrl_.clear();
    storeUrl_.clear();
    for (std::string& url : houseAdUrls_)
        url.clear();
    mailAddress_.clear();
    bannerAdId_.clear();
    interstitialAdId_.clear();
    rewardVideoAdId_.clear();
    analyticsTrackerId_.clear();
    leaderboardSignedIn_ = false;
    openUrlAllowed_ = false;
    supportRefusalLogged_ = false;
    configRefusalLogged_ = false;
}

bool CServiceSettings::loadFromFile(const std::string& path)
{
    clear();
    source_ = path;
    std::string text;
    if (path.empty() || !e2d::readRegularFile(path, text))
    {
        e2d::logInfo("CServiceSettings: no settings file at %s; the network services stay off",
                 path.empty() ? "(no home folder)" : path.c_str());
        return false;
    }
    return loadFromText(text);
}

bool CServiceSettings::loadFromText(const std::string& text)
{
    clear();
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object
    // and so ends in the same branch as a list or a number.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object())
    {
        e2d::log("CServiceSettings: the settings file %s is not a JSON object; the network services stay off",
                 source_.c_str());
        return false;
    }
    // The base addresses are read into locals, so that an unchecked one never reaches the members.
    std::string supportBase;
    std::string configBase;
    readText(root, "support_base_url", supportBase);
    readText(root, "hash_text", hashText_);
    readText(root, "config_base_url", configBase);
    readText(root, "ca_file", caFile_);
    readText(root, "help_url", helpUrl_);
    readText(root, "news_url", newsUrl_);
    readText(root, "review_url", reviewUrl_);
    readText(root, "store_url", storeUrl_);
    readText(root, "mail_address", mailAddress_);
    readText(root, "banner_ad_id", bannerAdId_);
    readText(root, "interstitial_ad_id", interstitialAdId_);
    readText(root, "reward_video_ad_id", rewardVideoAdId_);
    readText(root, "analytics_tracker_id", analyticsTrackerId_);
    readSwitch(root, "leaderboard_signed_in", leaderboardSignedIn_);
    readSwitch(root, "open_urls", openUrlAllowed_);
    if (const auto ads = root.find("house_ad_urls"); ads != root.end())
    {
        if (ads->is_array())
        {
            // Stops at the shorter of the list and the five slots. Positions are kept: a list of
            // "a", 7, "c" fills slots 0 and 2 and leaves slot 1 empty.
            for (size_t i = 0; i < ads->size() && i < houseAdUrls_.size(); ++i)
            {
                if ((*ads)[i].is_string())
                    houseAdUrls_[i] = (*ads)[i].get<std::string>();
            }
        }
        else
        {
            e2d::log("CServiceSettings: \"house_ad_urls\" is not a list; ignored");
        }
    }
    // An unusable address counts as none, so a mistyped one cannot send the hash in clear.
    if (!supportBase.empty() && isWebAddress(supportBase, true))
        supportBaseUrl_ = withoutTrailingSlash(supportBase);
    else if (!supportBase.empty())
        e2d::log("CServiceSettings: \"support_base_url\" is not an https address; the support server stays off");
    // Plain http is accepted here, unlike for the support server, whose requests carry the hash.
    if (!configBase.empty() && isWebAddress(configBase, false))
        configBaseUrl_ = withoutTrailingSlash(configBase);
    else if (!configBase.empty())
        e2d::log("CServiceSettings: \"config_base_url\" is not an http or https address; ignored");
    // Set even when an address was refused, so true means the file was read, not that a service
    // can be used.
    loaded_ = true;
    return true;
}

bool CServiceSettings::canUseSupportServer() const
{
    // The first failing condition gives the reason; null means none failed. The hash text length
    // is counted in bytes.
    const char* why = nullptr;
    if (!loaded_)
        why = "there is no settings file";
    else if (supportBaseUrl_.empty())
        why = "\"support_base_url\" is not set";
    else if (hashText_.size() != kHashTextLength)
        why = "\"hash_text\" is not 15 characters long";
    if (why == nullptr)
        return true;
    if (!supportRefusalLogged_)
    {
        // The flags are mutable so that this const query can note that it has logged.
        supportRefusalLogged_ = true;
        e2d::logInfo("CServiceSettings: nothing is sent to the support server: %s", why);
    }
    return false;
}

// Needs no hash text, so the configuration host can be usable while the support server is not.
bool CServiceSettings::canUseConfigHost() const
{
    const char* why = nullptr;
    if (!loaded_)
        why = "there is no settings file";
    else if (configBaseUrl_.empty())
        why = "\"config_base_url\" is not set";
    if (why == nullptr)
        return true;
    if (!configRefusalLogged_)
    {
        configRefusalLogged_ = true;
        e2d::logInfo("CServiceSettings: nothing is fetched from the configuration host: %s", why);
    }
    return false;
}

std::string CServiceSettings::getHouseAdUrl(int index) const
{
    // The sign is tested before the cast to an unsigned index.
    if (index < 0 || static_cast<size_t>(index) >= houseAdUrls_.size())
        return std::string();
    return houseAdUrls_[static_cast<size_t>(index)];
}
