// The cookie-file reader: any bytes give a store of well-formed records (the rest logged and
// skipped), whose written text reads back to the very same text.
#include "network/HttpCookie.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    e2d::network::HttpCookie store("/nonexistent/cookies.txt");
    store.readFromText(text);
    for (const e2d::network::CookieRecord& record : store.getCookies())
    {
        for (const std::string* field : {&record.domain, &record.path, &record.name, &record.value, &record.expires})
        {
            if (field->find_first_of("\t\r\n") != std::string::npos)
                abort();
        }
    }
    const std::string written = store.toText();
    e2d::network::HttpCookie again("/nonexistent/cookies.txt");
    again.readFromText(written);
    if (again.toText() != written)
        abort();
    store.findCookieForUrl("https://shop.example.com/basket/1?x=y");
    return 0;
}
