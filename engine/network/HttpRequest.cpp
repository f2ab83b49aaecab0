/*
 * Manages a request's copied body bytes and its reference to the target.
 */
#include "network/HttpRequest.h"

namespace e2d::network {

HttpRequest::~HttpRequest()
{
    safeReleaseNull(target_);
}

void HttpRequest::setRequestData(const char* data, size_t size)
{
    // Null data gives an empty body, whatever size says.
    if (!data)
        size = 0;
    requestData_.assign(data, data + size);
}

void HttpRequest::setTarget(Ref* target, HttpResponseSelector selector)
{
    // The same target keeps its one reference; only the selector changes.
    if (target == target_)
    {
        selector_ = target ? selector : nullptr;
        return;
    }
    safeRetain(target);
    safeRelease(target_);
    target_ = target;
    selector_ = target ? selector : nullptr;
}

} // namespace e2d::network
