/*
 * Runs one blocking HTTP request through libcurl and leaves its outcome in the connection's
 * fields. startRequest clears the last outcome, sets up a handle and performs the transfer, during
 * which libcurl calls back into onHeaderLine, onBodyData, onProgress and touch. A method that must
 * stop the transfer stores its reason in abortReason_ and returns false, and startRequest turns
 * that into connError_. A status outside 200 to 299 goes to responseError_ instead and does not
 * fail the transfer. A certificate has to be given through setSslFile before startRequest.
 */
#include "network/HttpAsynConnection.h"

#include "core/Log.h"

#include <algorithm>
#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <strings.h>

namespace e2d::network {

namespace {

// Where a transfer failed before libcurl was asked, in the connection error's code.
constexpr long kBadRequestCode = -1;

// Ties the handle to its unique_ptr, so the early returns of startRequest free it too.
struct EasyDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
// Frees the whole chain from its head, so only the head may be owned.
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// The URL without its host, query or user part: server addresses are configuration, never logged.
std::string describeUrl(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return "(a URL without scheme)";
    const size_t pathStart = url.find('/', schemeEnd + 3);
    std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    const size_t query = path.find_first_of("?#");
    if (query != std::string::npos)
        path.resize(query);
    return url.substr(0, schemeEnd) + "://(host)" + path;
}

// Wraps DER bytes as PEM text, the form in which startRequest hands the certificate to libcurl.
std::string toPem(const std::vector<unsigned char>& der)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    base64.reserve((der.size() + 2) / 3 * 4);
    for (size_t i = 0; i < der.size(); i += 3)
    {
        const size_t left = der.size() - i;
        // Three bytes make 24 bits, cut into four 6-bit indexes; absent bytes count as zero and
        // their characters become '='. The single byte 0x4D gives indexes 19 and 16, so "TQ==".
        const uint32_t group = (uint32_t(der[i]) << 16) | (left > 1 ? uint32_t(der[i + 1]) << 8 : 0u) |
                               (left > 2 ? uint32_t(der[i + 2]) : 0u);
        base64 += kAlphabet[(group >> 18) & 63];
        base64 += kAlphabet[(group >> 12) & 63];
        base64 += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        base64 += left > 2 ? kAlphabet[group & 63] : '=';
    }
    std::string pem = "-----BEGIN CERTIFICATE-----\n";
    // PEM breaks its base64 into lines of 64 characters; substr shortens the last one.
    for (size_t i = 0; i < base64.size(); i += 64)
        pem += base64.substr(i, 64) + "\n";
    pem += "-----END CERTIFICATE-----\n";
    return pem;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Text made only of blanks gives an empty string: the first loop reaches end and the second then
// stops at once.
std::string trimmed(const char* begin, const char* end)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return std::string(begin, end);
}

bool holdsLineBreak(const std::string& text)
{
    // The explicit length 3 keeps the NUL in the search set. A NUL matters as well, because the
    // header line is passed on through c_str() and would be cut there.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Any return value other than the number of bytes handed in makes libcurl end the transfer, so 0
// reports a refusal.
size_t headerCallback(char* buffer, size_t size, size_t count, void* connection)
{
    const size_t bytes = size * count;
    return static_cast<HttpAsynConnection*>(connection)->onHeaderLine(buffer, bytes) ? bytes : 0;
}

size_t writeCallback(char* buffer, size_t size, size_t count, void* connection)
{
    const size_t bytes = size * count;
    return static_cast<HttpAsynConnection*>(connection)->onBodyData(buffer, bytes) ? bytes : 0;
}

// A non-zero result aborts the transfer. Only the upload count is passed on, because received
// bytes already call touch() in onHeaderLine and onBodyData.
int progressCallback(void* connection, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    return static_cast<HttpAsynConnection*>(connection)->onProgress(static_cast<int64_t>(uploaded)) ? 0 : 1;
}

// Runs when the connection stands and the request is about to go out, so the time spent connecting
// is not counted as silence afterwards.
int connectedCallback(void* connection, char*, char*, int, int)
{
    static_cast<HttpAsynConnection*>(connection)->touch();
    return CURL_PREREQFUNC_OK;
}

// The cookie engine's cookies as cookie-file lines, without the HttpOnly marking.
std::vector<std::string> cookieLines(CURL* easy)
{
    std::vector<std::string> lines;
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
        return lines;
    // libcurl leaves this list to the caller to free, which the owner does on return.
    HeaderList owned(cookies);
    static const char kHttpOnly[] = "#HttpOnly_";
    for (curl_slist* item = cookies; item; item = item->next)
    {
        std::string line = item->data;
        // sizeof counts the terminating NUL, hence the - 1: ten characters are compared and
        // removed.
        if (line.compare(0, sizeof(kHttpOnly) - 1, kHttpOnly) == 0)
            line.erase(0, sizeof(kHttpOnly) - 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

// The bytes are what libcurl gets; the name serves the error text. A name with empty bytes makes
// startRequest fail, while leaving both empty keeps libcurl's default certificates.
void HttpAsynConnection::setSslFile(const std::string& name, std::vector<unsigned char> der)
{
    sslFile_ = name;
    sslDer_ = std::move(der);
}

std::string HttpAsynConnection::statusText(long code)
{
    switch (code)
    {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 203:
        return "Non-Authoritative Information";
    case 204:
        return "No Content";
    case 205:
        return "Reset Content";
    case 206:
        return "Partial Content";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 426:
        return "Upgrade Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        break;
    }
    // Codes without a phrase of their own fall back to their class: 418 gives "Client Error", 299
    // "Success" and 600 "Unknown".
    if (code >= 100 && code < 200)
        return "Informational";
    if (code >= 200 && code < 300)
        return "Success";
    if (code >= 300 && code < 400)
        return "Redirection";
    if (code >= 400 && code < 500)
        return "Client Error";
    if (code >= 500 && code < 600)
        return "Server Error";
    return "Unknown";
}

// Clears the outcome of the previous request but keeps the certificate, which therefore serves
// later requests too.
void HttpAsynConnection::reset()
{
    finish_ = false;
    responseHeader_.clear();
    responseData_.clear();
    getDataTime_ = 0;
    responseCode_ = 0;
    statusString_.clear();
    responseError_.reset();
    connError_.reset();
    receivedCookies_.clear();
    inHeaders_ = false;
    headerBytes_ = 0;
    abortReason_.clear();
    uploaded_ = 0;
    touch();
}

bool HttpAsynConnection::onProgress(int64_t uploaded)
{
    // Any change of the count is activity, so a count that starts again from zero is accepted as
    // well.
    if (uploaded != uploaded_)
    {
        uploaded_ = uploaded;
        touch();
        return true;
    }
    // With a limit of 30, a silence of 29.9 seconds passes and one of 30 aborts. libcurl keeps
    // calling during silence, which is what lets this check fire.
    if (std::chrono::steady_clock::now() - lastActivity_ < std::chrono::seconds(idleLimitSeconds_))
        return true;
    abortReason_ = "no byte received or sent for " + std::to_string(idleLimitSeconds_) + " seconds";
    return false;
}

// Runs for every status line, redirects and interim replies included. With a 302 followed by a
// 200, the first sets responseError_ and the second clears it and drops the headers of the first.
void HttpAsynConnection::startResponse(long code)
{
    e2d::log("Received response from request to url %s", describeUrl(srcURL_).c_str());
    responseHeader_.clear();
    responseCode_ = code;
    statusString_ = statusText(code);
    if (code < 200 || code >= 300)
        responseError_ = Error{kBackendDomain, code, "Bad HTTP Response Code"};
    else
        responseError_.reset();
    // Every response starts the body anew: only the last one's bytes are kept.
    responseData_.clear();
}

// Takes one header line, which has a length but no terminating NUL, so all scanning is bounded by
// end. A false result stops the transfer.
bool HttpAsynConnection::onHeaderLine(const char* line, size_t size)
{
    touch();
    // The sum runs over all responses of a request, since only reset() sets it back; a chain of
    // redirects shares one allowance.
    headerBytes_ += size;
    if (headerBytes_ > kMaxHeaderBytes)
    {
        abortReason_ = "response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
        return false;
    }
    const char* end = line + size;
    // Strips one "\n" and then one "\r", so lines ending in a bare "\n" are accepted too.
    if (end > line && end[-1] == '\n')
        --end;
    if (end > line && end[-1] == '\r')
        --end;
    const size_t length = static_cast<size_t>(end - line);

    if (length >= 5 && std::memcmp(line, "HTTP/", 5) == 0)
    {
        const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
        long code = 0;
        int digits = 0;
        // "HTTP/1.1 404 Not Found" builds 4, 40, 404. Reading up to four digits lets "2000" be
        // told from a valid code while keeping the number small; a line without a space yields no
        // digits and is refused.
        for (const char* p = space ? space + 1 : end; p < end && *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits)
            code = code * 10 + (*p - '0');
        if (digits != 3)
        {
            abortReason_ = "malformed status line in the response";
            return false;
        }
        startResponse(code);
        inHeaders_ = true;
        return true;
    }
    if (length == 0)
    {
        inHeaders_ = false;
        return true;
    }
    // A code of 0 means that no status line has come since reset().
    if (responseCode_ == 0)
    {
        abortReason_ = "header line before any status line in the response";
        return false;
    }
    if (isBlank(line[0]))
    {
        // A folded line continues the previous field.
        if (responseHeader_.empty())
        {
            abortReason_ = "malformed header line in the response";
            return false;
        }
        // The pieces are joined by a single space: "a" followed by a line of tab and "b" becomes
        // "a b".
        const std::string more = trimmed(line, end);
        std::string& value = responseHeader_.back().second;
        if (!more.empty())
            value += value.empty() ? more : " " + more;
        return true;
    }
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    // A colon in first place would mean an empty field name.
    if (!colon || colon == line)
    {
        abortReason_ = "malformed header line in the response";
        return false;
    }
    // Repeated fields stay separate entries in order of arrival, and the folded-line case relies
    // on the newest being last.
    responseHeader_.emplace_back(std::string(line, colon), trimmed(colon + 1, end));
    return true;
}

bool HttpAsynConnection::onBodyData(const char* data, size_t size)
{
    // Testing size first keeps the subtraction from wrapping below zero. With a limit of 100 and
    // 90 bytes stored, 10 more fit (90 > 90 is false) and 11 do not (90 > 89).
    if (size > maxResponseSize_ || responseData_.size() > maxResponseSize_ - size)
    {
        abortReason_ = "response body larger than " + std::to_string(maxResponseSize_) + " bytes";
        return false;
    }
    touch();
    responseData_.insert(responseData_.end(), data, data + size);
    // Counts stored chunks, not time.
    ++getDataTime_;
    return true;
}

// Sets only the connection error; headers and body bytes that came before the failure stay in
// place. The code is a CURLcode or the negative kBadRequestCode, which no CURLcode equals.
void HttpAsynConnection::fail(const std::string& description, long code)
{
    connError_ = Error{kLibraryDomain, code, description};
}

void HttpAsynConnection::startRequest(const Request& request)
{
    e2d::log("Starting to load %s", describeUrl(srcURL_).c_str());
    // Comes before the checks below, so that a request refused early does not show the previous
    // one's results.
    reset();
    maxResponseSize_ = request.maxResponseSize;
    // Sets finish_ on every way out. Being declared before the header list and the handle, it is
    // destroyed after them, so both are already freed when finish_ turns true.
    struct Finisher
    {
        bool& finish;
        ~Finisher() { finish = true; }
    } finisher{finish_};

    HeaderList headers;
    bool expectGiven = false;
    for (const auto& [name, value] : request.headers)
    {
        if (holdsLineBreak(name) || holdsLineBreak(value))
        {
            fail("a request header line holds a line break", kBadRequestCode);
            return;
        }
        if (strcasecmp(name.c_str(), "Expect") == 0)
            expectGiven = true;
        // "Name:" would make libcurl drop the header; "Name;" sends it with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ":" + value;
        // Append returns the head of the list, or null on failure with the old list intact and
        // still owned by headers.
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (!longer)
        {
            fail("out of memory for the request headers", kBadRequestCode);
            return;
        }
        // The head is usually the same pointer as before, and reset() alone would free the very
        // list it is given.
        headers.release();
        headers.reset(longer);
    }
    // Bodies go out at once: a server that never answers "100 Continue" would stall them.
    if (!expectGiven)
    {
        // A name with nothing after the colon tells libcurl to leave out its own header. If memory
        // runs out here the request goes on without this entry.
        curl_slist* longer = curl_slist_append(headers.get(), "Expect:");
        if (longer)
        {
            headers.release();
            headers.reset(longer);
        }
    }
    // A certificate that was named but has no bytes ends the request instead of falling back to
    // the default ones.
    if (!sslFile_.empty() && sslDer_.empty())
    {
        fail("the certificate " + sslFile_ + ".der cannot be read", kBadRequestCode);
        return;
    }

    EasyHandle curl(curl_easy_init());
    if (!curl)
    {
        fail("libcurl cannot make a transfer", kBadRequestCode);
        return;
    }
    // Zeroed so that an empty first byte later shows that libcurl wrote no details.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = curl.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols as the first URL.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals, which act on the whole process and do not suit transfers
    // on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Lets libcurl refuse a reply whose announced length is too large; onBodyData holds the limit
    // when no length is announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseSize));
    // The connect limit, and the same limit on silence once connected: no byte received or sent
    // for that long fails the transfer. A slow but steady reply still completes.
    const long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 30;
    // onProgress reads this during the transfer, so it must be set before curl_easy_perform.
    idleLimitSeconds_ = static_cast<int>(timeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
    // Progress calls are off by default, and without them the silence limit would not be checked.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, connectedCallback);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);

    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate match the host name, beside the chain check above.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string pem;
    if (!sslDer_.empty())
    {
        // The bundled certificate is the only anchor: no CA file or folder of the system.
        pem = toPem(sslDer_);
        // libcurl takes its own copy, so the blob may go out of scope with this block.
        curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        // Null removes the default CA file, and the next call the default folder; either would
        // otherwise add further anchors.
        curl_easy_setopt(easy, CURLOPT_CAINFO, static_cast<char*>(nullptr));
        curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }

    const std::vector<char>* body = request.body;
    // Only POST and PUT send request.body. DELETE goes out without it, and any other method name
    // becomes a GET.
    const bool sendsBody = request.method == "POST" || request.method == "PUT";
    if (sendsBody)
    {
        static const char kEmpty[] = "";
        const bool empty = !body || body->empty();
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body hold NUL bytes, which would otherwise end it.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, empty ? curl_off_t(0) : curl_off_t(body->size()));
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer ends. An empty body still needs a non-null pointer, as null would make libcurl
        // ask a read callback for data.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, empty ? kEmpty : body->data());
        // PUT is set up as a POST with another verb, which lets it send the body from memory in
        // the same way.
        if (request.method == "PUT")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    else if (request.method == "DELETE")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
    else
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());

    // NOTE: the cookie goes through the cookie engine, not as a fixed Cookie header: a fixed
    // header would follow a redirect to any other host.
    if (request.collectCookies || !request.cookieLine.empty())
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    if (!request.cookieLine.empty())
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, request.cookieLine.c_str());
    // What the engine holds before the transfer is not news from the server.
    const std::vector<std::string> sentCookies = cookieLines(easy);

    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK)
    {
        // The callbacks' own reason comes first, because libcurl only knows that a callback
        // stopped it; its detailed text and then the general text for the code follow.
        std::string description;
        if (!abortReason_.empty())
            description = abortReason_;
        else if (errorBuffer[0] != '\0')
            description = errorBuffer;
        else
            description = curl_easy_strerror(result);
        fail(description, static_cast<long>(result));
        return;
    }
    if (responseCode_ == 0)
    {
        fail("the server sent no HTTP response", kBadRequestCode);
        return;
    }
    if (request.collectCookies)
    {
        // Whole lines are compared, so a cookie whose value or expiry changed counts as received,
        // and one that the server repeated unchanged does not.
        for (std::string& line : cookieLines(easy))
        {
            if (std::find(sentCookies.begin(), sentCookies.end(), line) == sentCookies.end())
                receivedCookies_.push_back(std::move(line));
        }
    }
}

} // namespace e2d::network
