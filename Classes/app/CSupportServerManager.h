#pragma once

#include "core/Ref.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <type_traits>

namespace e2d::network {
class HttpClient;
class HttpResponse;
} // namespace e2d::network

// The client of the game's support server: one POST at a time, each carrying the caller's
// parameters and the common ones that identify the installation and the device, with the JSON
// reply handed to a member function of the caller on the main thread. Main thread only.
class CSupportServerManager : public e2d::Ref
{
public:
    // Called with (true, the parsed reply), or (false, null) when there is no usable reply.
    using Handler = void (e2d::Ref::*)(bool, const nlohmann::json&);
    // Parameter name → value; the body lists them in this (byte-wise ascending) order.
    using Parameters = std::map<std::string, std::string>;

    // The game's title as the server knows it.
    static constexpr const char* kApplication = "世界树市集";

    template <class T> static Handler asHandler(void (T::*handler)(bool, const nlohmann::json&))
    {
        static_assert(std::is_base_of_v<e2d::Ref, T>, "handlers belong to Ref classes");
        return static_cast<Handler>(handler);
    }

    CSupportServerManager() = default;
    ~CSupportServerManager() override = default;
    CSupportServerManager(const CSupportServerManager&) = delete;
    CSupportServerManager& operator=(const CSupportServerManager&) = delete;

    virtual void login(e2d::Ref* target, Handler handler, const std::string& info);
    virtual void checkEvent(e2d::Ref* target, Handler handler);
    virtual void reportEvent(e2d::Ref* target, Handler handler);
    virtual void reportError(const std::string& errorType, const std::string& value, e2d::Ref* target,
                             Handler handler);

    // Sends one POST to the support server's base address + path, or nothing while a request runs
    // or when the settings do not allow the server. The handler is called exactly once for every
    // request sent, never for one that was not. target is not retained.
    void sendRequest(const char* path, Parameters& parameters, e2d::Ref* target, Handler handler);

    bool isBusy() const { return busy_; }
    // Forgets the target of the running request (its owner is going away); the reply then only
    // clears the busy flag.
    void forgetTarget()
    {
        mpTarget = nullptr;
        mHandler = nullptr;
    }

    // Adds the common parameters; a key the map holds already keeps the caller's value.
    void addCommonParameters(Parameters& parameters);
    // "key=value" pairs in key order joined by "&", keys and values percent-encoded.
    static std::string buildQuery(const Parameters& parameters);
    // Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX".
    static std::string percentEncode(const std::string& text);
    // The installation id stored under "UUID"; made, stored and flushed when there is none.
    static std::string getUserId();
    // 40 lower-case hexadecimal digits of the text's SHA-1.
    static std::string toSha1Hex(const std::string& text);
    // A reply body as the handlers receive it: (true, value) when it parses as JSON (text after the
    // first value ignored), else (false, null).
    static std::pair<bool, nlohmann::json> parseReply(const std::string& body);
    // The body of a reply that counts as an answer: a finished transfer with a 2xx status. An error
    // status means the server did nothing, whatever its body says.
    static std::optional<std::string> answeredBody(const e2d::network::HttpResponse* response);

    void onHttpRequestCompleted(e2d::network::HttpClient* client, e2d::network::HttpResponse* response);

private:
    e2d::Ref* mpTarget = nullptr; // not retained: its only user lives for the whole run
    Handler mHandler = nullptr;
    bool busy_ = false;
};
