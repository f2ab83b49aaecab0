// Feeds arbitrary bytes to every reader of what the network services receive: the support
// server's replies (login, event check), the configuration host's parameters and information
// files, and the operator's settings file. None may crash; every reader returns a safe value.
#include "app/CArborServerSystem.h"
#include "app/CServiceSettings.h"
#include "app/CSupportServerManager.h"
#include "app/PlatformBridge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto [parsed, reply] = CSupportServerManager::parseReply(text);
    if (!parsed && !reply.is_null())
        std::abort();
    (void)CArborServerSystem::readSupportId(reply);
    (void)CArborServerSystem::sumGiftEggs(reply);

    if (const auto parameters = CArborServerSystem::readParameters(text); parameters && !parsed)
        std::abort();
    if (const auto information = CArborServerSystem::readInformation(text); information && !parsed)
        std::abort();

    CServiceSettings* settings = CServiceSettings::getInstance();
    if (settings->loadFromText(text))
    {
        // Only https support addresses and http(s) configuration addresses are kept.
        const std::string& support = settings->getSupportBaseUrl();
        const std::string& config = settings->getConfigBaseUrl();
        if (!support.empty() && support.rfind("https://", 0) != 0)
            std::abort();
        if (!config.empty() && config.rfind("http://", 0) != 0 && config.rfind("https://", 0) != 0)
            std::abort();
    }

    // Names typed by players are cut by UTF-16 units.
    const unsigned units = getUtf16Length(text);
    const std::string cut = substringUtf16(text, size > 0 ? data[0] % 8 : 0, units / 2);
    if (cut.size() > text.size())
        std::abort();
    return 0;
}
