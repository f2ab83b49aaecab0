#include "app/CArborServerSystem.h"

#include "core/Log.h"

void CArborServerSystem::reportLoadError(const char* value)
{
    const std::string text = value != nullptr ? value : "";
    e2d::log("CArborServerSystem: load_error %s", text.c_str());
    loadErrorReports_.push_back(text);
}
