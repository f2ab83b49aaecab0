#pragma once

#include "core/Ref.h"
#include "library/TSingleton.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSupportServerManager;

// The game's entry point to the support server (login, gift eggs, load-error reports) and to the
// configuration host (parameters and information files). Everything it learns goes into the save
// parts; it keeps nothing but its server client. Created on first use, never destroyed in a run.
class CArborServerSystem : public e2d::Ref, public TSingleton<CArborServerSystem>
{
public:
    ~CArborServerSystem() override;

    // The news of the configuration host: number, title, pages, action text and URL.
    using InformationCallback = std::function<void(std::uint32_t no, const std::string& title,
                                                   const std::vector<std::string>& pages, const std::string& action,
                                                   const std::string& url)>;

    // What a parameters file sets; an absent key leaves the stored value alone.
    struct Parameters
    {
        std::optional<std::string> shareMessage;
        std::optional<std::uint32_t> interstitialFrequency;
        std::optional<std::uint32_t> videoFrequency;
    };
    struct Information
    {
        std::uint32_t no = 0;
        std::string title;
        std::vector<std::string> messages;
        std::string action;
        std::string url;
    };

    // Starts login → event check → event report → egg grant, unless a request is running.
    void login();
    // Reports a save text that could not be read ("1": it did not parse, "2": the file was empty),
    // unless a request is running; the reply is ignored.
    void reportLoadError(const char* value);
    // Fetches the parameters file and stores what it sets.
    void updateParameters();
    // Fetches the information file and hands it to the callback when it arrives.
    void checkInformation(InformationCallback callback);

    // The chain's reply handlers.
    void onLoginCompleted(bool success, const nlohmann::json& reply);
    void onCheckEventCompleted(bool success, const nlohmann::json& reply);
    void onReportEventCompleted(bool success, const nlohmann::json& reply);
    void onReportErrorCompleted(bool success, const nlohmann::json& reply);

    // The readers of the replies and files, apart from the requests.
    // The login reply's "support_id", when it is a string.
    static std::optional<std::string> readSupportId(const nlohmann::json& reply);
    // The eggs of an event check reply: "add_egg" values summed, each clamped to 32 bits and the
    // sum saturating.
    static std::uint32_t sumGiftEggs(const nlohmann::json& reply);
    // The text of a value: a string as it is, a number "%f", true, false and null by name.
    static std::string valueText(const nlohmann::json& value);
    // Nothing when the body is not a JSON object.
    static std::optional<Parameters> readParameters(const std::string& body);
    static std::optional<Information> readInformation(const std::string& body);

    CSupportServerManager* getServerManager() const { return mpServerManager; }
    // What the game asked of it, for tests: load-error values in order, logins, parameter updates.
    const std::vector<std::string>& getLoadErrorReports() const { return loadErrorReports_; }
    int getLoginCount() const { return loginCount_; }
    int getParameterUpdateCount() const { return parameterUpdateCount_; }

private:
    friend class TSingleton<CArborServerSystem>;
    CArborServerSystem();

    // GETs the configuration host's file; false when the settings do not allow it.
    bool fetchConfigFile(const char* path, std::function<void(const std::string&)> onBody);

    CSupportServerManager* mpServerManager = nullptr; // owned
    std::vector<std::string> loadErrorReports_;
    int loginCount_ = 0;
    int parameterUpdateCount_ = 0;
    // The configuration replies check it is still alive before they touch this object.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
