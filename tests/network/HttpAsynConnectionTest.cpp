/*
 * Feeds status lines, header lines and body chunks to a connection by hand and checks the parsed
 * state through its getters, so four of the five tests need no socket. The feed helpers pass on
 * what the connection answers: true means the bytes were taken, false that the reply is refused,
 * with getAbortReason saying why. A status line has to come before any field, and it also resets
 * what an earlier reply left behind. The last test runs startRequest against a local server, so
 * that whole replies go through the same rules.
 */
#include "network/HttpAsynConnection.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using e2d::network::HttpAsynConnection;

bool feedHeader(HttpAsynConnection& connection, const std::string& line)
{
    return connection.onHeaderLine(line.data(), line.size());
}

bool feedBody(HttpAsynConnection& connection, const std::string& bytes)
{
    return connection.onBodyData(bytes.data(), bytes.size());
}

// Building from iterators keeps a NUL inside the body. The two iterators come from two calls, so
// this relies on getResponseData returning a reference to one container, not a copy.
std::string bodyOf(const HttpAsynConnection& connection)
{
    return std::string(connection.getResponseData().begin(), connection.getResponseData().end());
}

TEST(HttpAsynConnection, StatusOutside2xxIsABackendError)
{
    struct Case
    {
        const char* statusLine;
        long code;
        const char* statusString;
        bool error;
    };
    // The code alone decides the status string: 404 arrives as Gone Fishing and reads back as Not
    // Found. 299 has no name of its own and gets a general one. 199 and 300 sit just outside the
    // range 200 to 299 that counts as success.
    const Case kCases[] = {
        {"HTTP/1.1 200 Fine\r\n", 200, "OK", false},
        {"HTTP/1.1 299 Whatever\r\n", 299, "Success", false},
        {"HTTP/1.1 199 Early\r\n", 199, "Informational", true},
        {"HTTP/1.1 300 Choices\r\n", 300, "Multiple Choices", true},
        {"HTTP/1.0 404 Gone Fishing\r\n", 404, "Not Found", true},
        {"HTTP/2 503\r\n", 503, "Service Unavailable", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.statusLine);
        HttpAsynConnection connection;
        ASSERT_TRUE(feedHeader(connection, c.statusLine));
        EXPECT_EQ(connection.getResponseCode(), c.code);
        EXPECT_EQ(connection.getStatusString(), c.statusString);
        // This must be an ASSERT, because the checks below dereference the optional.
        ASSERT_EQ(connection.getResponseError().has_value(), c.error);
        if (c.error)
        {
            EXPECT_EQ(connection.getResponseError()->domain, "E2DBackendDomain");
            EXPECT_EQ(connection.getResponseError()->code, c.code);
            EXPECT_EQ(connection.getResponseError()->description, "Bad HTTP Response Code");
        }
    }
}

TEST(HttpAsynConnection, EachStatusLineStartsTheResponseAnew)
{
    HttpAsynConnection connection;
    ASSERT_TRUE(feedHeader(connection, "HTTP/1.1 301 Moved\r\n"));
    ASSERT_TRUE(feedHeader(connection, "Location: /next\r\n"));
    ASSERT_TRUE(feedHeader(connection, "\r\n"));
    // By now the 301 has left an error, a Location field and these bytes; the next status line has
    // to drop all three.
    ASSERT_TRUE(feedBody(connection, "old body"));
    ASSERT_TRUE(feedHeader(connection, "HTTP/1.1 200 OK\r\n"));
    ASSERT_TRUE(feedHeader(connection, "X-Final:   spaced value \t\r\n"));
    ASSERT_TRUE(feedHeader(connection, "X-Folded: one\r\n"));
    // A line that starts with a blank continues the field before it. Its indent shrinks to one
    // space, so one and two join as "one two".
    ASSERT_TRUE(feedHeader(connection, "  two\r\n"));
    ASSERT_TRUE(feedHeader(connection, "\r\n"));
    // The length 4 keeps the NUL; from the literal alone the string would end after "ne".
    ASSERT_TRUE(feedBody(connection, std::string("ne\0w", 4)));

    EXPECT_EQ(connection.getResponseCode(), 200);
    EXPECT_FALSE(connection.getResponseError().has_value());
    EXPECT_EQ(bodyOf(connection), std::string("ne\0w", 4));
    const std::vector<std::pair<std::string, std::string>> expected = {{"X-Final", "spaced value"},
                                                                       {"X-Folded", "one two"}};
    EXPECT_EQ(connection.getResponseHeader(), expected);
}

TEST(HttpAsynConnection, MalformedRepliesAbortWithAReason)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        const char* reason;
    };
    const Case kCases[] = {
        {"colonless", {"HTTP/1.1 200 OK\r\n", "no colon here\r\n"}, "malformed header line"},
        {"empty name", {"HTTP/1.1 200 OK\r\n", ": value\r\n"}, "malformed header line"},
        {"no status", {"Server: x\r\n"}, "before any status line"},
        {"bad code", {"HTTP/1.1 2x0 OK\r\n"}, "malformed status line"},
        {"long code", {"HTTP/1.1 2000 OK\r\n"}, "malformed status line"},
        {"fold first", {"HTTP/1.1 200 OK\r\n", " folded\r\n"}, "malformed header line"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        HttpAsynConnection connection;
        bool accepted = true;
        // After the first refusal the && stops feeding, so the reason checked below is the one
        // that refusal left.
        for (const std::string& line : c.lines)
            accepted = accepted && feedHeader(connection, line);
        EXPECT_FALSE(accepted);
        EXPECT_NE(connection.getAbortReason().find(c.reason), std::string::npos) << connection.getAbortReason();
    }

    HttpAsynConnection huge;
    ASSERT_TRUE(feedHeader(huge, "HTTP/1.1 200 OK\r\n"));
    // One filler line is 10 + 1000 + 2 = 1012 bytes, so 300 of them offer 303,600 bytes and the
    // limit on headers has to strike before that.
    const std::string filler = "X-Filler: " + std::string(1000, 'y') + "\r\n";
    bool accepted = true;
    for (int i = 0; i < 300 && accepted; ++i)
        accepted = feedHeader(huge, filler);
    EXPECT_FALSE(accepted);
    EXPECT_NE(huge.getAbortReason().find("response headers larger than"), std::string::npos);
}

TEST(HttpAsynConnection, BodyOverTheLimitAborts)
{
    HttpAsynConnection connection;
    // The limit is inclusive: eight bytes fill it and pass, the ninth is refused.
    connection.setMaxResponseSize(8);
    ASSERT_TRUE(feedHeader(connection, "HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(feedBody(connection, "12345678"));
    EXPECT_FALSE(feedBody(connection, "9"));
    EXPECT_EQ(connection.getAbortReason(), "response body larger than 8 bytes");
    // Two chunks were fed, but the refused one is not counted.
    EXPECT_EQ(connection.getDataTime(), 1);
}

TEST(HttpAsynConnection, InterimAndNonSuccessRepliesOverTheWire)
{
    arbor::test::LocalHttpServer server;
    ASSERT_TRUE(server.ok()) << server.error();

    HttpAsynConnection::Request request;
    request.method = "GET";
    request.timeoutSeconds = 5;

    // A 300 without a location is the final response: an error, yet the body arrives.
    HttpAsynConnection multi;
    request.url = server.url("/raw?name=status300");
    multi.setSrcURL(request.url);
    multi.startRequest(request);
    // Nothing waits between the call and this check, so startRequest has to return only when the
    // transfer is over.
    EXPECT_TRUE(multi.isFinish());
    ASSERT_FALSE(multi.getConnError().has_value()) << multi.getConnError()->description;
    EXPECT_EQ(multi.getResponseCode(), 300);
    // A bad status is kept apart from a failed connection: here the response error is set while
    // the connection error is empty.
    ASSERT_TRUE(multi.getResponseError().has_value());
    EXPECT_EQ(multi.getResponseError()->code, 300);
    EXPECT_EQ(bodyOf(multi), "multi");

    // A 1xx is interim: the response after it wins, and with it the error clears.
    HttpAsynConnection early;
    request.url = server.url("/raw?name=status199");
    early.startRequest(request);
    ASSERT_FALSE(early.getConnError().has_value()) << early.getConnError()->description;
    EXPECT_EQ(early.getResponseCode(), 200);
    EXPECT_EQ(early.getStatusString(), "OK");
    EXPECT_FALSE(early.getResponseError().has_value());
    EXPECT_EQ(bodyOf(early), "late");
}

} // namespace
