#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2d::network {

// Performs one HTTP request for the client's worker thread on a libcurl easy handle, blocking
// until it ends, and collects the last response's status, header fields and body. Every
// callback runs on the calling thread; nothing here is locked. Peers are always verified: by the
// system's CA store, or, when a certificate is given, by that certificate alone.
class HttpAsynConnection
{
public:
    // The platform's error: a domain, a code and a description.
    struct Error
    {
        std::string domain;
        long code = 0;
        std::string description;
    };

    // What one transfer needs, built by the client from an HttpRequest.
    struct Request
    {
        std::string method; // "GET", "POST", "PUT", "DELETE"; empty is a GET
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers; // name, value as sent
        const std::vector<char>* body = nullptr;                  // sent when not empty
        int timeoutSeconds = 30; // the connect limit, and how long the transfer may stay idle
        // A cookie-file line: libcurl's cookie engine sends it wherever it matches, redirects
        // to other hosts included, and nowhere else. Empty for none.
        std::string cookieLine;
        bool collectCookies = false;
        size_t maxResponseSize = 64u << 20;
    };

    static constexpr const char* kBackendDomain = "E2DBackendDomain";
    static constexpr const char* kLibraryDomain = "E2DConnectionDomain";
    // Bytes of header text a response may have before the transfer fails.
    static constexpr size_t kMaxHeaderBytes = 256u << 10;

    HttpAsynConnection() = default;
    HttpAsynConnection(const HttpAsynConnection&) = delete;
    HttpAsynConnection& operator=(const HttpAsynConnection&) = delete;

    // The URL text, for logging.
    void setSrcURL(const std::string& url) { srcURL_ = url; }
    // A certificate name without extension and the bytes of its "<name>.der" file; the
    // certificate then is the only trust anchor. Empty der with a name: every request fails.
    void setSslFile(const std::string& name, std::vector<unsigned char> der);

    // Performs the request; returns when `isFinish` is true.
    void startRequest(const Request& request);

    bool isFinish() const { return finish_; }
    const std::string& getSrcURL() const { return srcURL_; }
    const std::string& getSslFile() const { return sslFile_; }
    // The last response's header fields in wire order, values without surrounding blanks.
    const std::vector<std::pair<std::string, std::string>>& getResponseHeader() const { return responseHeader_; }
    const std::vector<char>& getResponseData() const { return responseData_; }
    std::vector<char>& getResponseData() { return responseData_; }
    int64_t getDataTime() const { return getDataTime_; }
    int64_t getResponseCode() const { return responseCode_; }
    const std::string& getStatusString() const { return statusString_; }
    // Set when the last status is outside 200–299.
    const std::optional<Error>& getResponseError() const { return responseError_; }
    // Set when the transfer failed.
    const std::optional<Error>& getConnError() const { return connError_; }
    // The cookies the responses set, as cookie-file lines (when the request collected them).
    const std::vector<std::string>& getReceivedCookies() const { return receivedCookies_; }

    // The status text: "OK" for 200, else our reason phrase for the code.
    static std::string statusText(long code);
    // libcurl's callbacks, public so raw replies can be fed without a socket. One call per
    // header line (line end included) or body chunk; false aborts the transfer, and
    // `getAbortReason` says why.
    bool onHeaderLine(const char* line, size_t size);
    bool onBodyData(const char* data, size_t size);
    // Forgets everything collected (what `startRequest` does first).
    void reset();
    const std::string& getAbortReason() const { return abortReason_; }
    void setMaxResponseSize(size_t bytes) { maxResponseSize_ = bytes; }
    // Called by libcurl while the transfer runs; false once nothing moved for the idle limit.
    bool onProgress(int64_t uploaded);
    // Starts the idle clock anew (the connection is made).
    void touch() { lastActivity_ = std::chrono::steady_clock::now(); }

private:
    void startResponse(long code);
    void fail(const std::string& description, long code);

    bool finish_ = false;
    std::string srcURL_;
    std::string sslFile_;
    std::vector<unsigned char> sslDer_;
    std::vector<std::pair<std::string, std::string>> responseHeader_;
    std::vector<char> responseData_;
    int64_t getDataTime_ = 0;
    int64_t responseCode_ = 0;
    std::string statusString_;
    std::optional<Error> responseError_;
    std::optional<Error> connError_;
    std::vector<std::string> receivedCookies_;

    // The callbacks' state.
    bool inHeaders_ = false;
    size_t headerBytes_ = 0;
    size_t maxResponseSize_ = 64u << 20;
    std::string abortReason_;
    int idleLimitSeconds_ = 30;
    std::chrono::steady_clock::time_point lastActivity_;
    int64_t uploaded_ = 0;
};

} // namespace e2d::network
