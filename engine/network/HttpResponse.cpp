/*
 * Ties the request's lifetime to the response: one retain, balanced by one release.
 */
#include "network/HttpResponse.h"

#include "network/HttpRequest.h"

namespace e2d::network {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request)
{
    safeRetain(request_);
}

HttpResponse::~HttpResponse()
{
    safeReleaseNull(request_);
}

} // namespace e2d::network
