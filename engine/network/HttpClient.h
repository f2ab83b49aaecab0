#pragma once

#include "core/Vector.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2d {
class Scheduler;
}

namespace e2d::network {

class HttpCookie;

// Threads: `send`, the setters and every delivery run on the main thread; one worker thread,
// started by the first `send`, performs the requests one at a time in the order they were sent.
// Finished responses go back through the scheduler's main-thread functions, one delivery per
// response. Each shared field has its own mutex, held only while that field is touched, so no
// two are ever held at once.

// The single HTTP client. Retains the requests it was sent until they are delivered, and the
// scheduler it delivers through.
class HttpClient
{
public:
    static constexpr size_t kDefaultMaxResponseSize = 64u << 20;

    // The single client, made on the first call (null when it cannot be made).
    static HttpClient* getInstance();
    // Stops the worker after the requests already queued, waits for it, and drops every response
    // not yet delivered. The next `getInstance` makes a new client. Main thread.
    static void destroyInstance();

    // Queues request (retained until delivered) and starts the worker when needed. A null
    // request only starts the worker. The request must not be changed afterwards.
    void send(HttpRequest* request);

    // Seconds allowed to connect, and to stay without a byte received or sent.
    void setConnectTimeout(int seconds);
    int getConnectTimeout();
    // Stored only; no request reads it.
    void setReadTimeout(int seconds);
    int getReadTimeout();

    // The cookie file's full path. A non-empty path makes a cookie store filled from that file;
    // later requests send the cookie that matches their URL and keep the ones they receive. The
    // store of the previous path is written to its file first.
    void setCookieFileName(const std::string& fullPath);
    std::string getCookieFileName();
    // A certificate file name ("server.der"); its "<name without extension>.der" resource then
    // is the only trust anchor for every request. Read at once, on the main thread.
    void setCaFileName(const std::string& caFile);
    std::string getCaFileName();
    // The largest response body accepted; a longer one fails the request.
    void setMaxResponseSize(size_t bytes);
    size_t getMaxResponseSize();

    // Runs on the main thread: hands the oldest finished response to its request's callback.
    void deliverNextResponse();

private:
    struct CaFile
    {
        std::string name;
        std::vector<unsigned char> der; // the "<stem>.der" bytes
    };

    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void ensureWorkerThread();
    void workerLoop();
    void performRequest(HttpRequest* request, HttpResponse* response);
    void releaseHolder();

    bool workerStarted_ = false; // main thread only
    std::thread worker_;

    int connectTimeout_ = 30; // guarded by connectTimeoutMutex_
    std::mutex connectTimeoutMutex_;
    int readTimeout_ = 60; // guarded by readTimeoutMutex_
    std::mutex readTimeoutMutex_;
    int holderCount_ = 1; // guarded by holderCountMutex_
    std::mutex holderCountMutex_;
    Scheduler* scheduler_ = nullptr; // retained; guarded by schedulerMutex_
    std::mutex schedulerMutex_;
    Vector<HttpRequest*> requestQueue_; // retained; guarded by requestQueueMutex_
    std::mutex requestQueueMutex_;
    Vector<HttpResponse*> responseQueue_; // retained; guarded by responseQueueMutex_
    std::mutex responseQueueMutex_;
    std::string cookieFileName_; // guarded by cookieFileNameMutex_
    std::mutex cookieFileNameMutex_;
    CaFile caFile_; // guarded by caFileMutex_
    std::mutex caFileMutex_;
    std::unique_ptr<HttpCookie> cookieStore_; // guarded by cookieStoreMutex_
    std::mutex cookieStoreMutex_;
    size_t maxResponseSize_ = kDefaultMaxResponseSize; // guarded by maxResponseSizeMutex_
    std::mutex maxResponseSizeMutex_;
    std::condition_variable_any wakeUp_;
    char messageBuffer_[256] = {};      // worker thread only
    HttpRequest* stopMarker_ = nullptr; // owned
    // Tells a delivery queued by a destroyed client from one of the live client.
    uint64_t generation_ = 0;
};

} // namespace e2d::network
