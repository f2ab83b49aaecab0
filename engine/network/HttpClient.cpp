/*
 * Runs HTTP requests one after another on a worker thread and hands the results back on the main
 * thread. `send` queues a request, `workerLoop` takes it out, `performRequest` makes the transfer
 * and fills a response, and a function queued in the scheduler has `deliverNextResponse` call the
 * request's callback. The reference `send` takes on a request lasts until that delivery, or until
 * the destructor drops it. Settings are read as each transfer begins, so a change reaches requests
 * that are still queued.
 */
#include "network/HttpClient.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "network/HttpAsynConnection.h"
#include "network/HttpCookie.h"

#include <curl/curl.h>

#include <cstdio>
#include <strings.h>
#include <system_error>
#include <utility>

namespace e2d::network {

namespace {

HttpClient* sInstance = nullptr; // main thread only
// Goes up by one for each client made, so while sInstance is set it equals that client's
// generation_.
uint64_t sLastGeneration = 0;    // main thread only
std::once_flag sCurlInitialised;

const char* methodText(HttpRequest::Type type)
{
    switch (type)
    {
    case HttpRequest::Type::GET:
        return "GET";
    case HttpRequest::Type::POST:
        return "POST";
    case HttpRequest::Type::PUT:
        return "PUT";
    case HttpRequest::Type::DELETE:
        return "DELETE";
    case HttpRequest::Type::UNSPECIFIED:
        break;
    }
    // An empty method is performed as a GET, and `performRequest` attaches no body to it.
    return "";
}

// The name up to its last ".", the extension of the file name only.
std::string withoutExtension(const std::string& name)
{
    // "certs/server.der" gives "certs/server". In "certs.v1/server" the last dot, at 5, comes
    // before the last slash, at 8, so it belongs to the directory and the name stays whole.
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

// A delivery queued by a client that was destroyed since finds no client of its generation.
void deliverFor(uint64_t generation)
{
    // If client 1 was destroyed and client 2 made since, a delivery holding 1 meets
    // sLastGeneration 2 and does nothing. Without the test it would take a response from client
    // 2's queue ahead of its own delivery.
    if (sInstance && sLastGeneration == generation)
        sInstance->deliverNextResponse();
}

} // namespace

HttpClient* HttpClient::getInstance()
{
    if (!sInstance)
        sInstance = new (std::nothrow) HttpClient();
    return sInstance;
}

void HttpClient::destroyInstance()
{
    HttpClient* client = sInstance;
    if (!client)
        return;
    // Cleared first, so deliveries still waiting in the scheduler find no client from here on.
    sInstance = nullptr;
    if (client->worker_.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(client->requestQueueMutex_);
            // The marker goes behind the requests already queued, so the join below waits until
            // all of those have been performed.
            client->requestQueue_.pushBack(client->stopMarker_);
        }
        client->wakeUp_.notify_one();
        client->worker_.join();
    }
    // The worker gave up its own hold before the join returned, so this is the last one and the
    // client is deleted here, on the main thread.
    client->releaseHolder();
}

HttpClient::HttpClient()
{
    generation_ = ++sLastGeneration;
    Director* director = Director::getInstance();
    scheduler_ = director ? director->getScheduler() : nullptr;
    safeRetain(scheduler_);
    // Known to the worker by its address alone; it is never performed.
    stopMarker_ = new (std::nothrow) HttpRequest();
}

HttpClient::~HttpClient()
{
    // Read before the store is locked, so that the two mutexes are not held together.
    const std::string cookieFile = getCookieFileName();
    std::unique_ptr<HttpCookie> store;
    {
        std::lock_guard<std::mutex> lock(cookieStoreMutex_);
        store = std::move(cookieStore_);
    }
    if (!cookieFile.empty() && store && !store->writeFile())
        e2d::log("HttpClient: the cookies were not saved");

    // Runs on the main thread after the worker ended, so a request freed here frees its target
    // where it lives. Each undelivered request still holds the reference `send` took.
    {
        std::lock_guard<std::mutex> lock(requestQueueMutex_);
        for (HttpRequest* request : requestQueue_)
        {
            // The marker's remaining reference is the client's own, released further down.
            if (request != stopMarker_)
                request->release();
        }
        requestQueue_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(responseQueueMutex_);
        // The request is reached through its response, so it is released before the queue lets the
        // response go.
        for (HttpResponse* response : responseQueue_)
            response->getHttpRequest()->release();
        responseQueue_.clear();
    }
    safeReleaseNull(stopMarker_);
    {
        std::lock_guard<std::mutex> lock(schedulerMutex_);
        safeReleaseNull(scheduler_);
    }
    // Destroying a std::thread that is still joinable ends the process, and a thread cannot join
    // itself. After `destroyInstance` has joined the worker there is nothing left to do here.
    if (worker_.joinable())
    {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

// The client has one hold from its creation and one from the running worker; whoever gives up the
// last deletes it. With a worker the count goes 1, 2, then back to 1 as the loop ends (before is
// 2, no delete), then to 0 in `destroyInstance` (before is 1, delete).
void HttpClient::releaseHolder()
{
    int before = 0;
    {
        std::lock_guard<std::mutex> lock(holderCountMutex_);
        before = holderCount_--;
    }
    // Outside the lock's scope, because the mutex is a member and must be unlocked before it is
    // destroyed.
    if (before == 1)
        delete this;
}

void HttpClient::ensureWorkerThread()
{
    if (workerStarted_)
        return;
    // Before any transfer, while no other thread uses libcurl; it lasts for the process.
    std::call_once(sCurlInitialised, [] {
        const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (result != CURLE_OK)
            e2d::log("HttpClient: curl_global_init failed: %s", curl_easy_strerror(result));
    });
    // The std::thread constructor throws when the system cannot give a thread. workerStarted_ then
    // stays false, so the next `send` tries again, and requests queued meanwhile wait for it.
    try
    {
        worker_ = std::thread(&HttpClient::workerLoop, this);
    }
    catch (const std::system_error& error)
    {
        e2d::log("HttpClient: cannot start the worker thread: %s", error.what());
        return;
    }
    workerStarted_ = true;
}

void HttpClient::send(HttpRequest* request)
{
    ensureWorkerThread();
    if (!request)
        return;
    // The client's reference until delivery; the queue takes its own.
    request->retain();
    {
        std::lock_guard<std::mutex> lock(requestQueueMutex_);
        requestQueue_.pushBack(request);
    }
    // A notification that comes while the worker is busy is not lost: the worker tests the queue
    // before it sleeps.
    wakeUp_.notify_one();
}

void HttpClient::workerLoop()
{
    {
        std::lock_guard<std::mutex> lock(holderCountMutex_);
        ++holderCount_;
    }
    // NOTE: no autorelease pool here: pools are main-thread only, and nothing below autoreleases.
    for (;;)
    {
        HttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(requestQueueMutex_);
            wakeUp_.wait(lock, [this] { return !requestQueue_.empty(); });
            // The queue's reference goes; `send`'s (or the client's, for the marker) remains.
            request = requestQueue_.front();
            requestQueue_.erase(0);
        }
        if (request == stopMarker_)
            break;

        HttpResponse* response = new (std::nothrow) HttpResponse(request);
        const bool performed = response != nullptr;
        if (performed)
        {
            // No mutex is held across the transfer, so `send` and the setters do not wait for the
            // network.
            performRequest(request, response);
            // The worker's reference goes while the lock is held: once the queue is unlocked the
            // main thread alone may free the response.
            std::lock_guard<std::mutex> lock(responseQueueMutex_);
            // Queued before the delivery is scheduled below; otherwise the delivery could run
            // first, find an empty queue and leave this response behind.
            responseQueue_.pushBack(response);
            response->release();
        }
        else
            e2d::log("HttpClient: out of memory for a response");

        // Held only to read the field: the scheduler takes its own lock to queue the function.
        Scheduler* scheduler = nullptr;
        {
            std::lock_guard<std::mutex> lock(schedulerMutex_);
            scheduler = scheduler_;
            safeRetain(scheduler);
        }
        if (scheduler)
        {
            // Captured by value instead of `this`, since the client may be gone by the time the
            // function runs.
            const uint64_t generation = generation_;
            if (performed)
                scheduler->performFunctionInMainThread([generation] { deliverFor(generation); });
            else
                // Let `send`'s reference go on the main thread, where its target lives.
                scheduler->performFunctionInMainThread([request] { request->release(); });
            scheduler->release();
        }
    }
    // The queues are emptied by the destructor, on the main thread.
    releaseHolder();
}

// Copies the settings into a spec, performs it, then moves the outcome into response. Runs on the
// worker and takes each mutex only for a short copy or lookup.
void HttpClient::performRequest(HttpRequest* request, HttpResponse* response)
{
    HttpAsynConnection::Request spec;
    spec.method = methodText(request->getRequestType());
    spec.url = request->getUrl();
    spec.timeoutSeconds = getConnectTimeout();
    spec.maxResponseSize = getMaxResponseSize();
    for (const std::string& line : request->getHeaders())
    {
        // Splits at the first colon: "Host: a:80" gives the name "Host" and the value " a:80",
        // with its leading blank.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            spec.headers.emplace_back(line, line);
        else
            spec.headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    }
    if (spec.method == "POST" || spec.method == "PUT")
    {
        if (spec.method == "PUT")
        {
            // Setting a field replaces what the caller gave for it.
            for (size_t i = spec.headers.size(); i-- > 0;)
            {
                if (strcasecmp(spec.headers[i].first.c_str(), "Content-Type") == 0)
                    spec.headers.erase(spec.headers.begin() + static_cast<ptrdiff_t>(i));
            }
            spec.headers.emplace_back("Content-Type", " application/x-www-form-urlencoded");
        }
        // Points into the request without copying; the reference `send` took keeps the request
        // alive through the transfer.
        spec.body = &request->getRequestData();
    }

    const bool usesCookies = !getCookieFileName().empty();
    if (usesCookies)
    {
        std::lock_guard<std::mutex> lock(cookieStoreMutex_);
        // `setCookieFileName` changes the name and the store in separate steps, so a name can be
        // set while there is no store.
        if (cookieStore_)
        {
            spec.collectCookies = true;
            // The record lives inside the store, so it is turned into text before the lock is
            // released. At most one stored cookie is sent, the first that matches.
            if (const CookieRecord* cookie = cookieStore_->findCookieForUrl(spec.url))
                spec.cookieLine = HttpCookie::toLine(*cookie);
        }
    }

    HttpAsynConnection connection;
    connection.setSrcURL(spec.url);
    {
        std::lock_guard<std::mutex> lock(caFileMutex_);
        if (!caFile_.name.empty())
            connection.setSslFile(withoutExtension(caFile_.name), caFile_.der);
    }
    connection.startRequest(spec);

    messageBuffer_[0] = '\0';
    // succeed tells whether the transfer ended, not whether the status was good: a 404 gives code
    // 404 and true, a failed connection gives -1 and false.
    long code = -1;
    bool succeed = false;
    // A longer description is cut to 255 characters and the terminating NUL.
    if (const auto& error = connection.getConnError())
        snprintf(messageBuffer_, sizeof(messageBuffer_), "%s", error->description.c_str());
    else
    {
        if (const auto& error = connection.getResponseError())
            snprintf(messageBuffer_, sizeof(messageBuffer_), "%s", error->description.c_str());
        code = static_cast<long>(connection.getResponseCode());

        if (usesCookies)
        {
            for (const std::string& line : connection.getReceivedCookies())
            {
                CookieRecord record;
                if (!HttpCookie::parseLine(line, record))
                    continue;
                // Locked and tested anew for each cookie, because the main thread may replace the
                // store between two of them.
                std::lock_guard<std::mutex> lock(cookieStoreMutex_);
                if (cookieStore_)
                    cookieStore_->updateOrAddCookie(record);
            }
        }

        // Builds text such as "HTTP/1.1 200 OK\nServer: x". Every line is added with a line end
        // and the last one is taken off again; the status line is there even without fields, so
        // `pop_back` has something to remove.
        std::string header = "HTTP/1.1 " + std::to_string(code) + " " + connection.getStatusString() + "\n";
        for (const auto& [name, value] : connection.getResponseHeader())
            header += name + ": " + value + "\n";
        header.pop_back();
        std::vector<char>& headerBytes = response->getResponseHeader();
        headerBytes.insert(headerBytes.end(), header.begin(), header.end());
        std::vector<char>& body = response->getResponseData();
        if (body.empty())
            body.swap(connection.getResponseData());
        else
            body.insert(body.end(), connection.getResponseData().begin(), connection.getResponseData().end());
        succeed = true;
    }
    response->setResponseCode(code);
    response->setSucceed(succeed);
    if (!succeed)
        response->setErrorBuffer(messageBuffer_);
}

void HttpClient::deliverNextResponse()
{
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(responseQueueMutex_);
        // Reached when the response this call was scheduled for is no longer queued.
        if (responseQueue_.empty())
            return;
        // The queue's reference goes to this delivery.
        response = responseQueue_.front();
        // Retained before the erase, which drops the queue's reference and could otherwise free
        // the response.
        response->retain();
        responseQueue_.erase(0);
    }
    // The lock is already released, so the callback may call back into the client or destroy it,
    // which locks this queue again.
    HttpRequest* request = response->getHttpRequest();
    // NOTE: the callback may destroy this client; nothing below touches it.
    if (request->getCallback())
        request->getCallback()(this, response);
    else if (request->getTarget() && request->getSelector())
        (request->getTarget()->*request->getSelector())(this, response);
    response->release();
    request->release();
}

void HttpClient::setConnectTimeout(int seconds)
{
    // A refused value leaves the earlier limit in place.
    if (seconds <= 0)
    {
        e2d::log("HttpClient: setConnectTimeout: %d is not a positive number of seconds", seconds);
        return;
    }
    std::lock_guard<std::mutex> lock(connectTimeoutMutex_);
    connectTimeout_ = seconds;
}

int HttpClient::getConnectTimeout()
{
    std::lock_guard<std::mutex> lock(connectTimeoutMutex_);
    return connectTimeout_;
}

void HttpClient::setReadTimeout(int seconds)
{
    std::lock_guard<std::mutex> lock(readTimeoutMutex_);
    readTimeout_ = seconds;
}

int HttpClient::getReadTimeout()
{
    std::lock_guard<std::mutex> lock(readTimeoutMutex_);
    return readTimeout_;
}

void HttpClient::setCookieFileName(const std::string& fullPath)
{
    // Files are read and written with no mutex held, so the worker does not wait for the disk.
    // While the old store is being written cookieStore_ is null, and a transfer that begins then
    // sends no cookie.
    std::unique_ptr<HttpCookie> fresh;
    if (!fullPath.empty())
    {
        fresh = std::make_unique<HttpCookie>(fullPath);
        if (!fresh->readFile())
            e2d::log("HttpClient: starting with no cookies");
    }
    std::unique_ptr<HttpCookie> old;
    {
        std::lock_guard<std::mutex> lock(cookieStoreMutex_);
        old = std::move(cookieStore_);
    }
    if (old && !old->writeFile())
        e2d::log("HttpClient: the cookies were not saved");
    {
        std::lock_guard<std::mutex> lock(cookieFileNameMutex_);
        cookieFileName_ = fullPath;
    }
    std::lock_guard<std::mutex> lock(cookieStoreMutex_);
    cookieStore_ = std::move(fresh);
}

std::string HttpClient::getCookieFileName()
{
    std::lock_guard<std::mutex> lock(cookieFileNameMutex_);
    return cookieFileName_;
}

void HttpClient::setCaFileName(const std::string& caFile)
{
    // Loaded in full before the lock is taken. "server.pem" reads "server.der"; an empty name
    // leaves both fields empty, which brings back the system's CA store.
    CaFile loaded;
    loaded.name = caFile;
    if (!caFile.empty())
    {
        const std::string derName = withoutExtension(caFile) + ".der";
        FileUtils* files = FileUtils::getInstance();
        const std::string path = files ? files->fullPathForFilename(derName) : std::string();
        const Data data = path.empty() ? Data() : files->getDataFromFile(path);
        if (data.isNull())
            e2d::log("HttpClient: cannot read the certificate %s; every request will fail", derName.c_str());
        else
            loaded.der.assign(data.getBytes(), data.getBytes() + data.getSize());
    }
    std::lock_guard<std::mutex> lock(caFileMutex_);
    // Name and bytes change under one lock, so the worker cannot pair one certificate's name with
    // another's bytes.
    caFile_ = std::move(loaded);
}

std::string HttpClient::getCaFileName()
{
    std::lock_guard<std::mutex> lock(caFileMutex_);
    return caFile_.name;
}

void HttpClient::setMaxResponseSize(size_t bytes)
{
    std::lock_guard<std::mutex> lock(maxResponseSizeMutex_);
    // A transfer already running keeps the limit it started with.
    maxResponseSize_ = bytes;
}

size_t HttpClient::getMaxResponseSize()
{
    std::lock_guard<std::mutex> lock(maxResponseSizeMutex_);
    return maxResponseSize_;
}

} // namespace e2d::network
