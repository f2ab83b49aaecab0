// Feeds arbitrary text to the platform layer's small parsers of outside input: the scheme of a
// navigation URL from a web page, the base URL fix, the locale identifier from the
// environment. Checks the results keep their promises (a scheme is a prefix before ':', a
// fixed base URL ends with '/' and holds no blank, a language code holds no separator).
#include "platform/Application.h"
#include "platform/UIWebViewWrapper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string scheme = e2d::UIWebViewWrapper::schemeOf(text);
    if (!scheme.empty() && (text.compare(0, scheme.size(), scheme) != 0 || text[scheme.size()] != ':'))
        abort();

    const std::string fixed = e2d::UIWebViewWrapper::fixBaseURL(text, "/bundle");
    if (fixed.empty() || fixed.back() != '/' || fixed.find(' ') != std::string::npos)
        abort();

    const std::string code = e2d::Application::languageCodeOf(text);
    if (code.empty() || code.find_first_of("-_.@") != std::string::npos)
        abort();
    (void)e2d::Application::languageTypeOf(code);
    return 0;
}
