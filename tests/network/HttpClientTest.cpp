/*
 * Sends requests through the shared client to a local server and checks what the callbacks
 * receive. A request is handed over with send, and its response is delivered while the scheduler
 * is stepped, so a test has to pump frames or no callback comes. The callbacks copy the response
 * into an Outcome, and the checks read that copy afterwards. The fixture destroys the client after
 * each test, so limits, CA file and cookies set in one test do not carry over to the next.
 */
#include "network/HttpClient.h"

#include "core/Director.h"
#include "core/Scheduler.h"
#include "network/HttpCookie.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2d::network::HttpClient;
using e2d::network::HttpRequest;
using e2d::network::HttpResponse;
using Clock = std::chrono::steady_clock;

// What a callback saw, copied out on the main thread.
struct Outcome
{
    // Stays false until a callback has run, which tells a failed response from none at all.
    bool called = false;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    std::thread::id thread;
};

// Copies by value, so the Outcome holds nothing that points into the response and can be read once
// the callback has returned. Body and header are copied by range, which keeps any NUL.
Outcome outcomeOf(HttpResponse* response)
{
    Outcome o;
    o.called = true;
    o.succeed = response->isSucceed();
    o.code = response->getResponseCode();
    o.body.assign(response->getResponseData().begin(), response->getResponseData().end());
    o.header.assign(response->getResponseHeader().begin(), response->getResponseHeader().end());
    o.error = response->getErrorBuffer();
    o.thread = std::this_thread::get_id();
    return o;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// getline removes the newline but would leave a carriage return, so an exact match on a line also
// shows that it ended in a bare newline.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A request that says when it dies.
class ProbeRequest : public HttpRequest
{
public:
    // The flag is held by reference and written in the destructor, so it has to outlive the last
    // reference to the request, which may be the client's and not the test's.
    explicit ProbeRequest(bool& destroyed) : destroyed_(destroyed) {}
    ~ProbeRequest() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

// A callback target that records its responses and says when it dies.
class Listener : public e2d::Ref
{
public:
    Listener(std::vector<Outcome>& outcomes, bool& destroyed) : outcomes_(outcomes), destroyed_(destroyed) {}
    ~Listener() override { destroyed_ = true; }
    void onResponse(HttpClient*, HttpResponse* response) { outcomes_.push_back(outcomeOf(response)); }

private:
    std::vector<Outcome>& outcomes_;
    bool& destroyed_;
};

// googletest builds a new fixture for each test, so each has its own server. TearDown runs before
// the members are destroyed, which means the client is gone before the server it talks to.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.ok()) << server_.error();
        client_ = HttpClient::getInstance();
        ASSERT_NE(client_, nullptr);
        // Well below the 15 seconds that perform waits by default, so a stalled transfer can
        // report its own error before the wait gives up.
        client_->setConnectTimeout(5);
    }

    void TearDown() override { HttpClient::destroyInstance(); }

    // Advances the scheduler by one frame of 1/60 s on the calling thread; response callbacks run
    // inside this call.
    static void pump() { e2d::Director::getInstance()->getScheduler()->update(1.0f / 60); }

    // Steps frames until done says so or the time is up; the result is done's last answer.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 15)
    {
        // A steady clock is not moved by changes to the system time. The deadline is looked at
        // only after done has said no, so done is asked at least once even with zero seconds.
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done())
        {
            if (Clock::now() > deadline)
                return false;
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Sends request, drops the caller's reference and waits for the callback.
    Outcome perform(HttpRequest* request, double seconds = 15)
    {
        Outcome outcome;
        HttpResponseCallbackSwap swap(request, outcome);
        client_->send(request);
        // The caller's reference ends here, and request must not be touched afterwards: the client
        // may drop the last one at any frame.
        request->release();
        EXPECT_TRUE(pumpUntil([&] { return outcome.called; }, seconds)) << "no response in time";
        return outcome;
    }

    Outcome get(const std::string& path, std::vector<std::string> headers = {})
    {
        // A new request starts with one reference, which perform gives up; that is why there is no
        // release here.
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server_.url(path));
        request->setHeaders(headers);
        return perform(request);
    }

    // Points the request's callback at outcome.
    struct HttpResponseCallbackSwap
    {
        // The constructor does all the work and the object may go at once, since the request keeps
        // the lambda. The lambda refers to outcome, which therefore has to live until the callback
        // has run.
        HttpResponseCallbackSwap(HttpRequest* request, Outcome& outcome)
        {
            request->setCallback([&outcome](HttpClient*, HttpResponse* response) { outcome = outcomeOf(response); });
        }
    };

    arbor::test::LocalHttpServer server_;
    HttpClient* client_ = nullptr;
};

TEST_F(HttpClientTest, PostAnswered404IsStillASuccessWithBody)
{
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::POST);
    request->setUrl(server_.url("/status?code=404&body=missing"));
    request->setRequestData("a=1", 3);
    const Outcome o = perform(request);
    // Success means that a complete reply came back, whatever its status. A 404 therefore
    // succeeds, keeps its body and leaves the error text empty; a failed transfer is told by the
    // code -1.
    EXPECT_TRUE(o.succeed);
    EXPECT_EQ(o.code, 404);
    EXPECT_EQ(o.body, "missing");
    EXPECT_EQ(linesOf(o.header).at(0), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(o.error, "");
}

TEST_F(HttpClientTest, HeaderTextHasOurStatusLineAndTheFieldsInWireOrder)
{
    const Outcome fine = get("/status?code=200&reason=Fine&body=x");
    EXPECT_TRUE(fine.succeed);
    const std::vector<std::string> lines = linesOf(fine.header);
    ASSERT_GE(lines.size(), 3u);
    // The server was asked to answer with the reason Fine, yet OK is expected: the status line is
    // written anew from the code.
    EXPECT_EQ(lines[0], "HTTP/1.1 200 OK");
    // The pattern begins with a newline and spans two fields, so it checks their order as well as
    // the bare newline between them. The last line has no newline after it.
    EXPECT_TRUE(contains(fine.header, "\nContent-Length: 1\nConnection: close")) << fine.header;
    EXPECT_NE(fine.header.back(), '\n');

    const Outcome multi = get("/raw?name=status300");
    EXPECT_TRUE(multi.succeed);
    EXPECT_EQ(multi.code, 300);
    EXPECT_EQ(linesOf(multi.header).at(0), "HTTP/1.1 300 Multiple Choices");
    EXPECT_EQ(multi.body, "multi");
    EXPECT_EQ(multi.error, "");
}

TEST_F(HttpClientTest, RedirectKeepsOnlyTheFinalResponse)
{
    // The target is percent-encoded so that its own ?, = and & stay inside the "to" parameter. It
    // decodes to /status?code=200&body=final.
    const Outcome o = get("/redirect?to=/status%3Fcode%3D200%26body%3Dfinal");
    EXPECT_TRUE(o.succeed);
    EXPECT_EQ(o.code, 200);
    EXPECT_EQ(o.body, "final");
    EXPECT_FALSE(contains(o.header, "X-Hop")) << o.header;
    EXPECT_FALSE(contains(o.header, "Location")) << o.header;
}

TEST_F(HttpClientTest, HeaderLinesAreSentAsGiven)
{
    // Three shapes are tried: no blank after the colon, one blank, and no colon at all. The first
    // two come back unchanged, while the bare Token comes back with its own name as the value.
    const Outcome o = get("/echo", {"X-A:b", "X-B: c", "Token"});
    ASSERT_TRUE(o.succeed) << o.error;
    const std::vector<std::string> lines = linesOf(o.body);
    for (const char* expected : {"X-A:b", "X-B: c", "Token:Token"})
    {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << o.body;
    }
}

TEST_F(HttpClientTest, LineBreakInAHeaderFailsBeforeSending)
{
    // On the wire a CR LF ends a field, so this one string would become two headers. The client
    // has to refuse the request instead.
    const Outcome o = get("/echo", {"X-A: b\r\nX-Injected: 1"});
    EXPECT_FALSE(o.succeed);
    EXPECT_EQ(o.code, -1);
    EXPECT_TRUE(contains(o.error, "line break")) << o.error;
}

TEST_F(HttpClientTest, MethodsAndBodies)
{
    struct Case
    {
        const char* name;
        HttpRequest::Type type;
        std::string body;
        std::vector<std::string> headers;
        std::vector<std::string> has;    // lines the echo must show
        std::vector<std::string> hasNot; // text it must not show
        std::string received;            // the body the server read
    };
    // PUT replaces the Content-Type the caller gave with the form type. An empty POST still has to
    // announce a length of 0, while GET and DELETE drop the body they were given and announce no
    // length. An unspecified type goes out as GET.
    const Case kCases[] = {
        {"put takes the form type",
         HttpRequest::Type::PUT,
         "a=1&b=2",
         {"Content-Type: text/plain"},
         {"PUT", "Content-Type: application/x-www-form-urlencoded", "Content-Length: 7"},
         {"text/plain"},
         "a=1&b=2"},
        {"empty post", HttpRequest::Type::POST, "", {}, {"POST", "Content-Length: 0"}, {}, ""},
        {"post with NUL",
         HttpRequest::Type::POST,
         std::string("a\0b", 3),
         {},
         {"POST", "Content-Length: 3"},
         {},
         std::string("a\0b", 3)},
        {"get ignores the body", HttpRequest::Type::GET, "ignored", {}, {"GET"}, {"Content-Length"}, ""},
        {"delete", HttpRequest::Type::DELETE, "ignored", {}, {"DELETE"}, {"Content-Length"}, ""},
        {"unspecified is a get", HttpRequest::Type::UNSPECIFIED, "", {}, {"GET"}, {}, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto* request = new HttpRequest();
        request->setRequestType(c.type);
        request->setUrl(server_.url("/echo"));
        request->setRequestData(c.body.data(), c.body.size());
        request->setHeaders(c.headers);
        const Outcome o = perform(request);
        ASSERT_TRUE(o.succeed) << o.error;
        // The echo answers with the request's head, a blank line and the body it read. The first
        // blank line is the split, and the + 2 further down skips its two newlines.
        const size_t split = o.body.find("\n\n");
        ASSERT_NE(split, std::string::npos);
        const std::string head = o.body.substr(0, split);
        const std::vector<std::string> lines = linesOf(head);
        for (const std::string& line : c.has)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n" << head;
        // The wanted entries must match whole lines, but these are searched for anywhere in the
        // head, so a field name alone is enough to rule the field out.
        for (const std::string& text : c.hasNot)
            EXPECT_FALSE(contains(head, text)) << text << " in\n" << head;
        EXPECT_EQ(o.body.substr(split + 2), c.received);
    }
}

TEST_F(HttpClientTest, FailedTransfersReportMinusOneAndAReason)
{
    client_->setConnectTimeout(2);
    // 1 << 20 is 1,048,576 bytes; the size case below asks for 1,048,577, one too many.
    client_->setMaxResponseSize(1 << 20);
    const std::string refused = "http://127.0.0.1:" + std::to_string(arbor::test::closedPort()) + "/";
    struct Case
    {
        const char* name;
        std::string url;
        const char* reason; // part of the error text, or null for any
    };
    // "onnect" leaves out the first letter so that both Connect and connect match. The other cases
    // only need some reason, since null skips the text check.
    const Case kCases[] = {
        {"refused", refused, "onnect"},
        {"short body", server_.url("/raw?name=short"), nullptr},
        {"not http", server_.url("/raw?name=nonhttp"), nullptr},
        {"colonless header", server_.url("/raw?name=colonless"), nullptr},
        {"bad status", server_.url("/raw?name=badstatus"), nullptr},
        {"huge headers", server_.url("/raw?name=hugeheaders"), nullptr},
        {"over the size limit", server_.url("/big?size=1048577"), nullptr},
        {"unsupported scheme", "ftp://127.0.0.1/", nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(c.url);
        const Outcome o = perform(request);
        EXPECT_FALSE(o.succeed);
        EXPECT_EQ(o.code, -1);
        EXPECT_FALSE(o.error.empty());
        EXPECT_LT(o.error.size(), 256u);
        if (c.reason)
        {
            EXPECT_TRUE(contains(o.error, c.reason)) << o.error;
        }
        // A failed transfer hands over neither body nor header, so a caller can't mistake part of
        // a reply for a whole one.
        EXPECT_TRUE(o.body.empty());
        EXPECT_TRUE(o.header.empty());
    }
}

TEST_F(HttpClientTest, TimeoutIsAnIdleLimitNotATotalOne)
{
    client_->setConnectTimeout(1);
    const auto start = Clock::now();
    const Outcome silent = get("/raw?name=silent");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(silent.succeed);
    EXPECT_EQ(silent.code, -1);
    // The client's own idle limit ended it, not the server, which holds the line for 30 s; the
    // wall-clock bound sits between the two so a busy machine passes.
    EXPECT_TRUE(contains(silent.error, "no byte received or sent for 1 seconds")) << silent.error;
    EXPECT_LT(seconds, 20.0);

    // A byte every half second takes three seconds in all, longer than the limit, and completes.
    client_->setConnectTimeout(2);
    const Outcome trickle = get("/raw?name=trickle");
    EXPECT_TRUE(trickle.succeed) << trickle.error;
    // Six letters at half a second each make the three seconds; each arrives well inside the
    // two-second limit, which starts afresh with it.
    EXPECT_EQ(trickle.body, "slowly");
}

TEST_F(HttpClientTest, BodiesArriveIntactUpToTheLimit)
{
    client_->setMaxResponseSize(1 << 20);
    // Exactly at the limit the body passes; further down, 1001 bytes against a limit of 1000 fail.
    const Outcome big = get("/big?size=1048576");
    ASSERT_TRUE(big.succeed) << big.error;
    ASSERT_EQ(big.body.size(), 1048576u);
    // Byte i of the body is i mod 256, so 255 is followed by 0. The cast matters where char is
    // signed: bytes from 128 up would compare as negative numbers. The loop stops at the first
    // mismatch, which gives one failure and not a million.
    bool intact = true;
    for (size_t i = 0; i < big.body.size() && intact; ++i)
        intact = static_cast<unsigned char>(big.body[i]) == i % 256;
    EXPECT_TRUE(intact);

    const Outcome nul = get("/raw?name=nul");
    EXPECT_EQ(nul.body, std::string("a\0b\0c", 5));

    client_->setMaxResponseSize(1000);
    const Outcome over = get("/big?size=1001");
    EXPECT_FALSE(over.succeed);
    EXPECT_EQ(over.code, -1);
}

TEST_F(HttpClientTest, TlsPeersAreVerified)
{
    const arbor::test::TestCertificates& certs = arbor::test::testCertificates();
    ASSERT_TRUE(certs.ok) << "openssl could not make the test certificates";
    arbor::test::LocalHttpServer good(certs.serverCert, certs.serverKey);
    arbor::test::LocalHttpServer wrong(certs.wrongCert, certs.wrongKey);
    ASSERT_TRUE(good.ok()) << good.error();
    ASSERT_TRUE(wrong.ok()) << wrong.error();

    struct Case
    {
        const char* name;
        std::string caFile; // "" for the system's store
        std::string url;
        long code;
    };
    // A peer needs both a known issuer and the right name: the right CA with a wrong name fails,
    // and so does the right name with another CA. The third case swaps the last four characters of
    // the CA's path for .cer and must still connect. A missing file has to fail the request and
    // not fall back to the system's store.
    const Case kCases[] = {
        {"untrusted", "", good.url("/status?code=200&body=secret"), -1},
        {"our CA", certs.caDer, good.url("/status?code=200&body=secret"), 200},
        {"our CA named with another extension", certs.caDer.substr(0, certs.caDer.size() - 4) + ".cer",
         good.url("/status?code=200&body=secret"), 200},
        {"wrong name", certs.caDer, wrong.url("/status?code=200&body=secret"), -1},
        {"another CA only", certs.otherCaDer, good.url("/status?code=200&body=secret"), -1},
        {"missing certificate", "/nonexistent/none.der", good.url("/status?code=200&body=secret"), -1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Set for each case, the empty name included, because the client is shared by the loop and
        // would keep the CA of the case before.
        client_->setCaFileName(c.caFile);
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(c.url);
        const Outcome o = perform(request);
        EXPECT_EQ(o.code, c.code) << o.error;
        EXPECT_EQ(o.succeed, c.code == 200);
        EXPECT_EQ(o.body, c.code == 200 ? "secret" : "");
    }
}

TEST_F(HttpClientTest, RequestsRunInOrderAndCallBackOnTheMainThread)
{
    std::vector<Outcome> outcomes;
    // The first reply is held for 300 ms and the second not at all, so if the two ran side by side
    // the second would start before the first had ended.
    for (const char* path : {"/hold?ms=300&body=first", "/hold?ms=0&body=second"})
    {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server_.url(path));
        request->setCallback([&outcomes](HttpClient*, HttpResponse* r) { outcomes.push_back(outcomeOf(r)); });
        client_->send(request);
        request->release();
    }
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 2; }));
    long long firstEnd = 0;
    long long secondStart = 0;
    char name[16] = {};
    // The body holds a name, a start and an end. %*s skips the start and isn't counted, hence 2
    // conversions; %15s leaves room for the closing NUL in the 16 characters of name.
    ASSERT_EQ(std::sscanf(outcomes[0].body.c_str(), "%15s %*s %lld", name, &firstEnd), 2);
    EXPECT_STREQ(name, "first");
    ASSERT_EQ(std::sscanf(outcomes[1].body.c_str(), "%15s %lld", name, &secondStart), 2);
    EXPECT_STREQ(name, "second");
    // Equal stamps are allowed, as one request may end and the next start within the same tick.
    EXPECT_GE(secondStart, firstEnd);
    for (const Outcome& o : outcomes)
        EXPECT_EQ(o.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ReleasingRightAfterSendLeaksNothing)
{
    // No callback at all: performed, then dropped.
    bool requestGone = false;
    auto* silent = new ProbeRequest(requestGone);
    silent->setRequestType(HttpRequest::Type::GET);
    silent->setUrl(server_.url("/status?code=200"));
    client_->send(silent);
    silent->release();
    // Without a callback, the request's destructor is the only sign that the client has finished
    // with it.
    EXPECT_TRUE(pumpUntil([&] { return requestGone; }));

    // A target the request alone keeps alive.
    std::vector<Outcome> outcomes;
    bool listenerGone = false;
    bool targetRequestGone = false;
    auto* listener = new Listener(outcomes, listenerGone);
    auto* request = new ProbeRequest(targetRequestGone);
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server_.url("/status?code=200&body=hi"));
    // The request has to take its own reference to the listener, because the test gives up its
    // reference on the next line.
    request->setTarget(listener, e2d::network::asHttpResponseSelector(&Listener::onResponse));
    listener->release();
    client_->send(request);
    request->release();
    // No frame has been stepped since send, so no response can have been delivered yet and the
    // listener must still be there for it.
    EXPECT_FALSE(listenerGone);
    // Waits for the request's end and not for the callback, since it is the dying request that has
    // to let go of the listener.
    ASSERT_TRUE(pumpUntil([&] { return targetRequestGone; }));
    EXPECT_TRUE(listenerGone);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].body, "hi");
}

TEST_F(HttpClientTest, DestroyingTheClientDropsUndeliveredResponses)
{
    bool gone[2] = {false, false};
    int calls = 0;
    for (bool& flag : gone)
    {
        auto* request = new ProbeRequest(flag);
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server_.url("/hold?ms=50"));
        request->setCallback([&calls](HttpClient*, HttpResponse*) { ++calls; });
        client_->send(request);
        request->release();
    }
    // No frame is stepped between the sends and this call, so neither response can have reached
    // its callback. Both requests have to be released by the time it returns, whether waiting,
    // running or answered.
    HttpClient::destroyInstance();
    EXPECT_TRUE(gone[0]);
    EXPECT_TRUE(gone[1]);
    // The deliveries already queued find no client and do nothing.
    for (int i = 0; i < 3; ++i)
        pump();
    EXPECT_EQ(calls, 0);

    // A new client works as the first did.
    client_ = HttpClient::getInstance();
    Outcome o = get("/status?code=200&body=again");
    EXPECT_EQ(o.body, "again");
}

TEST_F(HttpClientTest, CookiesAreKeptSentToTheirHostAndSaved)
{
    arbor::test::TempFolder folder;
    // The line has seven fields parted by tabs: domain, subdomain flag, path, secure flag, expiry,
    // name and value. It belongs to another host, so it must never show up in a request here, yet
    // it has to survive the saving.
    const std::string file = folder.write("cookies.txt", "# Netscape HTTP Cookie File\n"
                                                         "other.test\tFALSE\t/\tFALSE\t0\tforeign\tno\n");
    client_->setCookieFileName(file);

    // The parameter decodes to sid=abc; Path=/. The body shows the cookies that came with this
    // request, which are none, as the cookie is only being set by the reply.
    const Outcome none = get("/cookie?set=sid%3Dabc%3B%20Path%3D%2F");
    ASSERT_TRUE(none.succeed) << none.error;
    EXPECT_EQ(none.body, "");
    const Outcome sent = get("/cookie");
    EXPECT_EQ(sent.body, "sid=abc");
    const Outcome sameHost = get("/redirect?to=/cookie");
    EXPECT_EQ(sameHost.body, "sid=abc");
    // A redirect to another host never carries the cookie along.
    const Outcome otherHost = get("/redirect?to=http://localhost:" + std::to_string(server_.port()) + "/cookie");
    ASSERT_TRUE(otherHost.succeed) << otherHost.error;
    EXPECT_EQ(otherHost.body, "");

    // The client is destroyed before the file is read, so the cookies must be on disk by the time
    // this returns.
    HttpClient::destroyInstance();
    e2d::network::HttpCookie saved(file);
    ASSERT_TRUE(saved.readFile());
    // The cookie read from the file stays first and the new one follows it.
    ASSERT_EQ(saved.getCookies().size(), 2u);
    EXPECT_EQ(saved.getCookies()[0].name, "foreign");
    const e2d::network::CookieRecord& kept = saved.getCookies()[1];
    EXPECT_EQ(kept.domain, "127.0.0.1");
    EXPECT_EQ(kept.path, "/");
    EXPECT_EQ(kept.name, "sid");
    EXPECT_EQ(kept.value, "abc");
    // The cookie was set without a lifetime, which makes it a session cookie; it is saved all the
    // same, with 0 as its expiry.
    EXPECT_EQ(kept.expires, "0");
    EXPECT_FALSE(kept.secure);
}

} // namespace
