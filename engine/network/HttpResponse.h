#pragma once

#include "core/Ref.h"

#include <string>
#include <vector>

namespace e2d::network {

class HttpRequest;

// The outcome of one request; retains its request. Filled by the client's worker thread, then
// handed to the main thread, which alone touches it afterwards.
class HttpResponse : public Ref
{
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    HttpRequest* getHttpRequest() const { return request_; }

    // True whenever the server answered, whatever the status; false only when the transfer failed.
    bool isSucceed() const { return succeed_; }
    void setSucceed(bool succeed) { succeed_ = succeed; }

    const std::vector<char>& getResponseData() const { return responseData_; }
    std::vector<char>& getResponseData() { return responseData_; }

    // The status line and the header lines as text.
    const std::vector<char>& getResponseHeader() const { return responseHeader_; }
    std::vector<char>& getResponseHeader() { return responseHeader_; }

    // The HTTP status, or -1 when the transfer failed.
    long getResponseCode() const { return responseCode_; }
    void setResponseCode(long code) { responseCode_ = code; }

    // What went wrong when `isSucceed` is false; empty otherwise.
    const std::string& getErrorBuffer() const { return errorBuffer_; }
    void setErrorBuffer(const std::string& text) { errorBuffer_ = text; }

    const std::string& getResponseDataString() const { return responseDataString_; }

private:
    HttpRequest* request_ = nullptr; // retained
    bool succeed_ = false;
    std::vector<char> responseData_;
    std::vector<char> responseHeader_;
    long responseCode_ = 0;
    std::string errorBuffer_;
    std::string responseDataString_;
};

} // namespace e2d::network
