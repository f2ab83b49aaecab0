/*
 * Sends form-encoded POSTs to the support server and passes each JSON reply to the member function
 * the caller named. The request methods fill a parameter map and go through sendRequest, which
 * checks the settings, adds the common parameters and starts the transfer. onHttpRequestCompleted
 * then frees the slot and calls the handler. Only one request can be pending, since its target and
 * handler are kept in single members.
 */
#include "app/CSupportServerManager.h"

#include "app/CServiceSettings.h"
#include "app/PlatformBridge.h"
#include "core/Log.h"
#include "core/UserDefault.h"
#include "library/JsonText.h"
#include "library/sha1.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Changing this key would lose the stored ids: getUserId would find nothing and make a new one for
// an existing installation.
const char* const kUserIdKey = "UUID";

} // namespace

void CSupportServerManager::login(e2d::Ref* target, Handler handler, const std::string& info)
{
    // A named map is needed because sendRequest takes it by reference and adds the common
    // parameters to it.
    Parameters parameters{{"info", info}};
    sendRequest("/main/login", parameters, target, handler);
}

void CSupportServerManager::checkEvent(e2d::Ref* target, Handler handler)
{
    Parameters parameters;
    sendRequest("/main/check/event", parameters, target, handler);
}

void CSupportServerManager::reportEvent(e2d::Ref* target, Handler handler)
{
    Parameters parameters;
    sendRequest("/main/report/event", parameters, target, handler);
}

void CSupportServerManager::reportError(const std::string& errorType, const std::string& value, e2d::Ref* target,
                                        Handler handler)
{
    Parameters parameters{{"error_type", errorType}, {"value", value}};
    sendRequest("/main/report/error", parameters, target, handler);
}

void CSupportServerManager::sendRequest(const char* path, Parameters& parameters, e2d::Ref* target, Handler handler)
{
    // A second request is dropped, not queued, and its handler is not called. The same holds for
    // the two returns below, so callers must not wait for a reply they cannot be sure of.
    if (busy_)
        return;
    CServiceSettings* settings = CServiceSettings::getInstance();
    if (!settings->canUseSupportServer())
        return;
    e2d::network::HttpClient* client = e2d::network::HttpClient::getInstance();
    if (client == nullptr)
        return;
    // Stored before the send, because the completion callback finds the caller only through these
    // members.
    mpTarget = target;
    mHandler = handler;
    busy_ = true;

    // The CA of the settings is the only anchor trusted; without one, the system's store.
    const std::string& caFile = settings->getCaFile();
    // Has to happen before the send for the certificate to apply to this request.
    if (!caFile.empty() && client->getCaFileName() != caFile)
        client->setCaFileName(caFile);

    auto* request = new e2d::network::HttpRequest();
    request->setRequestType(e2d::network::HttpRequest::Type::POST);
    request->setUrl(settings->getSupportBaseUrl() + (path != nullptr ? path : ""));
    request->setTarget(this, e2d::network::asHttpResponseSelector(&CSupportServerManager::onHttpRequestCompleted));
    // Must come before buildQuery, or the body would lack the user id and the hash.
    addCommonParameters(parameters);
    const std::string body = buildQuery(parameters);
    request->setRequestData(body.data(), body.size());
    client->send(request);
    // Gives up the reference this method got from new.
    request->release();
}

void CSupportServerManager::addCommonParameters(Parameters& parameters)
{
    const std::string userId = getUserId();
    // emplace keeps a value the caller already gave.
    parameters.emplace("user_id", userId);
    // The hash covers the user id followed directly by the secret text. The secret itself is not a
    // parameter, so changing the order or adding a separator would change every hash the server
    // has to match.
    parameters.emplace("hash", toSha1Hex(userId + CServiceSettings::getInstance()->getHashText()));
    parameters.emplace("application", kApplication);
    parameters.emplace("version", getAppVersion());
    parameters.emplace("device", getDeviceModelName());
    parameters.emplace("system", getSystemInfo());
}

std::string CSupportServerManager::percentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text)
    {
        // Unsigned, so that the shift below gives 0 to 15; a negative char would index outside the
        // digit table.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved)
        {
            encoded += c;
            continue;
        }
        // Works byte by byte on the text: a space becomes "%20", not "+", and a three-byte UTF-8
        // character such as "世" becomes "%E4%B8%96".
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0x0F];
    }
    return encoded;
}

std::string CSupportServerManager::buildQuery(const Parameters& parameters)
{
    std::string query;
    // The map gives the order, so a login body runs application, device, hash, info, system,
    // user_id, version, whatever order they were added in.
    for (const auto& [key, value] : parameters)
    {
        if (!query.empty())
            query += '&';
        query += percentEncode(key);
        query += '=';
        query += percentEncode(value);
    }
    return query;
}

std::string CSupportServerManager::getUserId()
{
    e2d::UserDefault* store = e2d::UserDefault::getInstance();
    std::string id = store->getStringForKey(kUserIdKey, "");
    // An id stored as empty text counts as missing.
    if (id.empty())
    {
        // Made once per installation: stored and flushed before it is ever sent.
        id = createUuid();
        store->setStringForKey(kUserIdKey, id);
        store->flush();
    }
    return id;
}

std::string CSupportServerManager::toSha1Hex(const std::string& text)
{
    SHA1 sha;
    // The hash object takes no empty piece; the digest of nothing is still well defined.
    for (size_t offset = 0; offset < text.size();)
    {
        // addBytes takes its length as an int, so long texts go in pieces of at most 1 GiB; a text
        // of 2.5 GiB takes three.
        const size_t piece = std::min<size_t>(text.size() - offset, 1u << 30);
        sha.addBytes(text.data() + offset, static_cast<int>(piece));
        offset += piece;
    }
    unsigned char* digest = sha.getDigest();
    std::string hex;
    // Without a digest the result is an empty string, not 40 digits.
    if (digest == nullptr)
        return hex;
    char byte[3] = {};
    for (int i = 0; i < 20; ++i)
    {
        // Two digits and the terminator fill the buffer exactly. The padding keeps leading zeros:
        // 0x0a gives "0a", so 20 bytes always give 40 digits.
        std::snprintf(byte, sizeof(byte), "%02x", digest[i]);
        hex += byte;
    }
    // The digest buffer belongs to the caller and is released with free, not delete.
    std::free(digest);
    return hex;
}

std::pair<bool, nlohmann::json> CSupportServerManager::parseReply(const std::string& body)
{
    nlohmann::json value;
    std::string error;
    if (!parseJson(body, value, error))
        return {false, nlohmann::json()};
    return {true, std::move(value)};
}

std::optional<std::string> CSupportServerManager::answeredBody(const e2d::network::HttpResponse* response)
{
    if (response == nullptr || !response->isSucceed())
        return std::nullopt;
    const long code = response->getResponseCode();
    // 200 and 299 pass, 199 and 300 do not, so a redirect status counts as no answer.
    if (code < 200 || code > 299)
        return std::nullopt;
    const std::vector<char>& data = response->getResponseData();
    // Copied by range because the data need not end in a zero byte. An empty 2xx body still comes
    // back as a value, and parseReply decides on it.
    return std::string(data.begin(), data.end());
}

void CSupportServerManager::onHttpRequestCompleted(e2d::network::HttpClient*, e2d::network::HttpResponse* response)
{
    // Cleared first, so that the handler may send the next request.
    busy_ = false;
    // Copied to locals because a handler that sends the next request overwrites the members;
    // clearing them after the call would wipe out that new request's target.
    e2d::Ref* target = mpTarget;
    const Handler handler = mHandler;
    mpTarget = nullptr;
    mHandler = nullptr;
    // This is the case after forgetTarget: the reply is dropped, but the busy flag is already
    // down.
    if (target == nullptr || handler == nullptr)
        return;
    // A failed transfer, an error status and unreadable JSON all reach the handler as false with a
    // null value, so it cannot tell them apart.
    if (const std::optional<std::string> body = answeredBody(response))
    {
        const auto [parsed, value] = parseReply(*body);
        (target->*handler)(parsed, value);
        return;
    }
    (target->*handler)(false, nlohmann::json());
}
