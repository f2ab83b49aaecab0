#include "app/CArborServerSystem.h"

#include "common/CommonDefines.h"
#include "core/Log.h"

#include <utility>

void CArborServerSystem::reportLoadError(const char* value)
{
    const std::string text = value != nullptr ? value : "";
    e2d::log("CArborServerSystem: load_error %s", text.c_str());
    loadErrorReports_.push_back(text);
}

void CArborServerSystem::login()
{
    // TODO: the login request and the gift-event check.
    ++loginCount_;
}

void CArborServerSystem::updateParameters()
{
    // TODO: the parameters request.
    ++parameterUpdateCount_;
}

void CArborServerSystem::checkInformation(InformationCallback callback)
{
    // TODO: the information request; until then the callback waits for a test to answer it.
    pendingInformation_ = std::move(callback);
}

CArborServerSystem::InformationCallback CArborServerSystem::takePendingInformation()
{
    InformationCallback callback = std::move(pendingInformation_);
    pendingInformation_ = nullptr;
    return callback;
}
