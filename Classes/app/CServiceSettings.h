#pragma once

#include "library/TSingleton.h"

#include <array>
#include <string>

// The operator's settings of the network services and the pages the game links to, read from one
// JSON file that is never part of the repository ("$XDG_CONFIG_HOME/arbor/services.json";
// resources/services.example.json lists the keys). Without the file nothing is sent anywhere.
// NOTE: the hash text and the addresses are secrets shared with the server: nothing here logs them.
class CServiceSettings : public TSingleton<CServiceSettings>
{
public:
    static constexpr size_t kHashTextLength = 15;
    static constexpr size_t kHouseAdCount = 5;

    // "$XDG_CONFIG_HOME/arbor/services.json", or "$HOME/.config/arbor/services.json" without it.
    static std::string defaultPath();

    // Replaces every value with those of the file (all empty or off when it cannot be read).
    // False when the file is missing or not a JSON object; a key of the wrong type is ignored.
    bool loadFromFile(const std::string& path);
    // The same over the file's text.
    bool loadFromText(const std::string& text);

    bool isLoaded() const { return loaded_; }

    // True when the support server may be asked: an https base address and a 15-character hash
    // text. Otherwise logs why, once per run, and returns false.
    bool canUseSupportServer() const;
    // True when the configuration host may be asked (an http or https base address); logs once.
    bool canUseConfigHost() const;

    // "https://host[:port][/prefix]"; the request paths are appended.
    const std::string& getSupportBaseUrl() const { return supportBaseUrl_; }
    const std::string& getHashText() const { return hashText_; }
    // "http(s)://host[:port][/prefix]" of the parameters and information files.
    const std::string& getConfigBaseUrl() const { return configBaseUrl_; }
    // A DER certificate: when set, the only trust anchor of every request.
    const std::string& getCaFile() const { return caFile_; }

    // The maker's web site; the help page is its path "/entry/arbor_help".
    const std::string& getHelpUrl() const { return helpUrl_; }
    const std::string& getNewsUrl() const { return newsUrl_; }
    const std::string& getReviewUrl() const { return reviewUrl_; }
    // The short link to the game's store page that shared texts carry.
    const std::string& getStoreUrl() const { return storeUrl_; }
    // The store link of house-ad entry index (0 to 4); empty when unset or out of range.
    std::string getHouseAdUrl(int index) const;
    const std::string& getMailAddress() const { return mailAddress_; }

    // The ad and tracker ids handed to the ad and analytics stand-ins.
    const std::string& getBannerAdId() const { return bannerAdId_; }
    const std::string& getInterstitialAdId() const { return interstitialAdId_; }
    const std::string& getRewardVideoAdId() const { return rewardVideoAdId_; }
    const std::string& getAnalyticsTrackerId() const { return analyticsTrackerId_; }
    // Whether the leaderboard stand-in reports its player as signed in.
    bool isLeaderboardSignedIn() const { return leaderboardSignedIn_; }
    // Whether openUrl hands http and https pages on to the desktop's browser.
    bool isOpenUrlAllowed() const { return openUrlAllowed_; }

private:
    friend class TSingleton<CServiceSettings>;
    CServiceSettings();

    void clear();

    bool loaded_ = false;
    std::string source_; // the file's path, for the log lines
    std::string supportBaseUrl_;
    std::string hashText_;
    std::string configBaseUrl_;
    std::string caFile_;
    std::string helpUrl_;
    std::string newsUrl_;
    std::string reviewUrl_;
    std::string storeUrl_;
    std::array<std::string, kHouseAdCount> houseAdUrls_;
    std::string mailAddress_;
    std::string bannerAdId_;
    std::string interstitialAdId_;
    std::string rewardVideoAdId_;
    std::string analyticsTrackerId_;
    bool leaderboardSignedIn_ = false;
    bool openUrlAllowed_ = false;
    mutable bool supportRefusalLogged_ = false;
    mutable bool configRefusalLogged_ = false;
};
