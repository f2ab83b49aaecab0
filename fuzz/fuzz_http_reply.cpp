// Raw server replies fed through the connection's header and body callbacks, line by line as
// libcurl hands them over: any bytes end in a response or a stated abort reason, never a crash,
// and the body never outgrows its limit.
#include "network/HttpAsynConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kLimit = 4096;
    e2d::network::HttpAsynConnection connection;
    connection.setMaxResponseSize(kLimit);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool inHeaders = true;
    bool accepted = true;
    while (!rest.empty() && accepted)
    {
        if (inHeaders)
        {
            const size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
            rest.remove_prefix(line.size());
            accepted = connection.onHeaderLine(line.data(), line.size());
            // A blank line ends a block of headers; a 1xx block is followed by another one.
            if (line == "\r\n" || line == "\n")
                inHeaders = connection.getResponseCode() >= 100 && connection.getResponseCode() < 200;
        }
        else
        {
            // Bodies arrive in chunks of libcurl's choosing; 7 bytes is as good as any.
            const std::string_view chunk = rest.substr(0, 7);
            rest.remove_prefix(chunk.size());
            accepted = connection.onBodyData(chunk.data(), chunk.size());
        }
    }
    if (!accepted && connection.getAbortReason().empty())
        abort();
    if (connection.getResponseData().size() > kLimit)
        abort();
    if (connection.getResponseCode() != 0)
    {
        if (connection.getResponseCode() < 0 || connection.getResponseCode() > 999 ||
            connection.getStatusString().empty())
            abort();
        const bool outside = connection.getResponseCode() < 200 || connection.getResponseCode() >= 300;
        if (outside != connection.getResponseError().has_value())
            abort();
    }
    return 0;
}
