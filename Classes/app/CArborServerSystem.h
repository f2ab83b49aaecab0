#pragma once

#include "core/Ref.h"
#include "library/TSingleton.h"

#include <string>
#include <vector>

// The game's entry point to the support server and the configuration host. Created on first use
// and never destroyed during a run.
// TODO: the support-server client (login, gift events, parameters, information); until it exists
// the load-error reports are kept here, where tests read them.
class CArborServerSystem : public e2d::Ref, public TSingleton<CArborServerSystem>
{
public:
    ~CArborServerSystem() override = default;

    // Reports a save text that could not be read ("1": it did not parse, "2": the file was empty).
    // Returns at once; the caller goes on whatever becomes of the report.
    void reportLoadError(const char* value);

    const std::vector<std::string>& getLoadErrorReports() const { return loadErrorReports_; }

private:
    friend class TSingleton<CArborServerSystem>;
    CArborServerSystem() = default;

    std::vector<std::string> loadErrorReports_;
};
