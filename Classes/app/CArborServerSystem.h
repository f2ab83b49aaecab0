#pragma once

#include "core/Ref.h"
#include "library/TSingleton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The game's entry point to the support server and the configuration host. Created on first use
// and never destroyed during a run.
// TODO: the support-server client (login, gift events, parameters, information); until it exists
// the requests asked of it and the load-error reports are kept here, where tests read them.
class CArborServerSystem : public e2d::Ref, public TSingleton<CArborServerSystem>
{
public:
    ~CArborServerSystem() override = default;

    // Reports a save text that could not be read ("1": it did not parse, "2": the file was empty).
    // Returns at once; the caller goes on whatever becomes of the report.
    void reportLoadError(const char* value);

    const std::vector<std::string>& getLoadErrorReports() const { return loadErrorReports_; }

    // Logs in to the support server and checks the gift events.
    void login();
    // Fetches the parameters file of the configuration host.
    void updateParameters();
    // The news of the configuration host: number, title, pages, action text and URL.
    using InformationCallback = std::function<void(std::uint32_t no, const std::string& title,
                                                   const std::vector<std::string>& pages, const std::string& action,
                                                   const std::string& url)>;
    // Fetches the information file and hands it to the callback when it arrives.
    void checkInformation(InformationCallback callback);

    int getLoginCount() const { return loginCount_; }
    int getParameterUpdateCount() const { return parameterUpdateCount_; }
    // The callback of the last information request not answered yet; empty when none.
    InformationCallback takePendingInformation();

private:
    friend class TSingleton<CArborServerSystem>;
    CArborServerSystem() = default;

    std::vector<std::string> loadErrorReports_;
    int loginCount_ = 0;
    int parameterUpdateCount_ = 0;
    InformationCallback pendingInformation_;
};
