#pragma once

#include "core/Ref.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace e2d::network {

class HttpClient;
class HttpResponse;

// A member function of the callback's target, called with (client, response).
using HttpResponseSelector = void (Ref::*)(HttpClient*, HttpResponse*);
using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

// Turns `&Derived::onResponse` into the Ref-based member pointer a request stores.
template <class T> HttpResponseSelector asHttpResponseSelector(void (T::*selector)(HttpClient*, HttpResponse*))
{
    static_assert(std::is_base_of_v<Ref, T>, "response selectors belong to Ref classes");
    return static_cast<HttpResponseSelector>(selector);
}

// One HTTP request as the caller builds it. Retains its target. Must not be changed once it has
// been handed to `HttpClient::send`: the worker thread reads it without a lock.
class HttpRequest : public Ref
{
public:
    enum class Type : int
    {
        GET = 0,
        POST = 1,
        PUT = 2,
        DELETE = 3,
        UNSPECIFIED = 4,
    };

    HttpRequest() = default;
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    void setRequestType(Type type) { requestType_ = type; }
    Type getRequestType() const { return requestType_; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    // The body for POST and PUT; it may hold NUL bytes.
    void setRequestData(const char* data, size_t size);
    const std::vector<char>& getRequestData() const { return requestData_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    // Retains target; a null target clears both.
    void setTarget(Ref* target, HttpResponseSelector selector);
    Ref* getTarget() const { return target_; }
    HttpResponseSelector getSelector() const { return selector_; }

    // Preferred over the target and selector when both are set.
    void setCallback(const HttpResponseCallback& callback) { callback_ = callback; }
    const HttpResponseCallback& getCallback() const { return callback_; }

    void setUserData(void* userData) { userData_ = userData; }
    void* getUserData() const { return userData_; }

    // Each line is "Name:value"; a blank after the colon stays part of the value.
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

private:
    Type requestType_ = Type::UNSPECIFIED;
    std::string url_;
    std::vector<char> requestData_;
    std::string tag_;
    Ref* target_ = nullptr; // retained
    HttpResponseSelector selector_ = nullptr;
    HttpResponseCallback callback_;
    void* userData_ = nullptr; // not owned
    std::vector<std::string> headers_;
};

} // namespace e2d::network
