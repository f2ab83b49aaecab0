/*
 * Runs the server client against a scripted local service and checks what its replies do to the
 * save data, the alerts and the callbacks. A login starts a chain: the reply's support id leads to
 * an event check, gift eggs found there are stored as pending, and an answered report turns them
 * into owned eggs. Pending eggs survive a failed report and are picked up by a later login. The
 * parameter and information files are separate requests outside that chain. Requests are
 * asynchronous, so a test has to pump or drain before it looks at results.
 */
#include "app/CArborServerSystem.h"

#include "Classes/app/ServiceServerFixture.h"
#include "app/CSupportServerManager.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUser.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The body is passed as text and not as JSON, so a case can script a reply that does not parse.
// Strings such as "@drop" take the place of this object where no normal reply is wanted.
nlohmann::json reply(int code, const std::string& body)
{
    return {{"code", code}, {"body", body}};
}

// The accessors are static so that the lambdas given to pumpUntil can use them without capturing
// anything.
class CArborServerSystemTest : public ServiceServerTest
{
protected:
    static CArborServerSystem* server() { return CArborServerSystem::getInstance(); }
    static CSavedataUser* user() { return CSavedataUtility::getSavedataUser(); }
    static CSavedataConfig* config() { return CSavedataUtility::getSavedataConfig(); }

    void SetUp() override
    {
        ServiceServerTest::SetUp();
        (void)CSavedataUtility::getInstance()->load();
        // Saves are written once the opening tutorial is over.
        user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    }

    // Logs in and waits for the whole chain to end.
    void loginAndWait()
    {
        server()->login();
        // login() returns before the replies arrive. The manager counts as busy across the steps
        // of the chain, so this waits for the last one and not just for the login reply.
        EXPECT_TRUE(pumpUntil([] { return !server()->getServerManager()->isBusy(); }));
    }

    static std::vector<std::string> alerts()
    {
        std::vector<std::string> shown;
        for (const e2d::MessageBoxRecord& alert : e2d::shownMessageBoxes())
            shown.push_back(alert.title + ": " + alert.message);
        return shown;
    }
};

// Each case scripts one full chain and states where the eggs end up: pending if the report got no
// usable answer, granted if it did. A grant also turns ads off, forces a save and shows one alert
// for the total.
TEST_F(CArborServerSystemTest, GiftEventsAreStoredReportedAndGrantedOnce)
{
    struct Case
    {
        const char* name;
        std::string check; // the event check's reply body
        nlohmann::json report;
        std::uint32_t pending; // after the chain
        std::uint32_t granted;
    };
    // In the first case 5 + 3 gives 8, as the stamina event and the bare 7 are skipped. A value of
    // 2.9 is cut to 2; -4 counts as 0, and the text "5" is not taken as a number. In the last case
    // the sum saturates at 32 bits and the grant is then capped at 99999.
    const Case cases[] = {
        {"two gifts and another event",
         R"([{"event":"add_egg","value":5},{"event":"add_egg","value":3},{"event":"stamina","value":9},7])",
         reply(200, "{}"), 0, 8},
        {"one event object", R"({"event":"add_egg","value":2.9})", reply(200, "[]"), 0, 2},
        {"a report reply that is not JSON", R"({"event":"add_egg","value":2})", reply(200, "ok"), 2, 0},
        {"a failed report keeps them pending", R"([{"event":"add_egg","value":5},{"event":"add_egg","value":3}])",
         "@drop", 8, 0},
        {"no gift", R"([{"event":"add_egg","value":-4},{"event":"add_egg","value":"5"}])", reply(200, "{}"), 0, 0},
        {"a gift beyond 32 bits", R"([{"event":"add_egg","value":1e12},{"event":"add_egg","value":4294967295}])",
         reply(200, "{}"), 0, 99999},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one save, so pending eggs, the ad flag, the files and the alerts are put
        // back before each. Eggs left by a failed report would otherwise be granted in the next
        // case.
        user()->setSupportEgg(0);
        config()->setAd(true);
        // With the files removed, finding both after the chain proves that this case wrote them.
        for (const char* part : {"user.dat", "config.dat"})
            std::filesystem::remove(writable_.path() + part);
        e2d::clearShownMessageBoxes();
        useScript({{"/main/login", reply(200, R"({"support_id":"AB-12"})")},
                   {"/main/check/event", reply(200, c.check)},
                   {"/main/report/event", c.report}});
        // Owned eggs are not reset between cases, so the check below works from the count before
        // the login.
        const std::uint32_t eggsBefore = user()->getEgg();
        ASSERT_TRUE(config()->isAd());
        loginAndWait();
        drain();
        EXPECT_EQ(user()->getSupportId(), "AB-12");
        EXPECT_EQ(user()->getSupportEgg(), c.pending);
        // The owned count has the same ceiling of 99999, so a large gift fills it up and does not
        // go past it.
        EXPECT_EQ(user()->getEgg(), std::min<std::uint32_t>(eggsBefore + c.granted, 99999));
        EXPECT_EQ(config()->isAd(), c.granted == 0);
        EXPECT_EQ(fileExists("user.dat") && fileExists("config.dat"), c.granted > 0) << "the grant forces a save";
        if (c.granted > 0)
        {
            const std::string expected = "Arbor Support: Arbor赠送了" + std::to_string(c.granted) +
                                         "个金蛋。在切换画面之后将会有反应。";
            // The alert names the total: two gifts of 5 and 3 give one message with 8.
            EXPECT_EQ(alerts(), std::vector<std::string>{expected});
        }
        else
        {
            EXPECT_TRUE(alerts().empty());
        }
    }
}

// Covers a report that reached the server while its reply did not come back. The eggs must be
// neither lost nor granted twice.
TEST_F(CArborServerSystemTest, EggsWhoseReportReplyWasLostAreGrantedAtTheNextLogin)
{
    const nlohmann::json login = reply(200, R"({"support_id":"AB-12"})");
    useScript({{"/main/login", login},
               {"/main/check/event", reply(200, R"([{"event":"add_egg","value":5},{"event":"add_egg","value":3}])")},
               {"/main/report/event", "@drop"}});
    const std::uint32_t eggsBefore = user()->getEgg();
    loginAndWait();
    ASSERT_EQ(user()->getSupportEgg(), 8u);
    ASSERT_EQ(user()->getEgg(), eggsBefore);

    // The server counted the gift as delivered: its next check has nothing new.
    useScript({{"/main/login", login}, {"/main/check/event", reply(200, "[]")}, {"/main/report/event", reply(200, "{}")}});
    // The empty check does not wipe the 8 pending eggs. They are enough to send a report, and its
    // answer grants them.
    loginAndWait();
    EXPECT_EQ(user()->getSupportEgg(), 0u);
    EXPECT_EQ(user()->getEgg(), eggsBefore + 8);
    EXPECT_EQ(alerts().size(), 1u);

    // Nothing pending and nothing new: no report, no alert.
    e2d::clearShownMessageBoxes();
    // The same script still runs, but with nothing pending the owned count must stay where the
    // previous login left it.
    loginAndWait();
    EXPECT_EQ(user()->getEgg(), eggsBefore + 8);
    EXPECT_TRUE(alerts().empty());
}

// A 500 reply is no answer, even though its body is valid JSON. The eggs stay pending, ads stay on
// and no alert is shown.
TEST_F(CArborServerSystemTest, AReportAnsweredWithAnErrorStatusKeepsTheEggsPendingUntilAnAnswer)
{
    const nlohmann::json login = reply(200, R"({"support_id":"AB-12"})");
    const nlohmann::json check = reply(200, R"({"event":"add_egg","value":5})");
    useScript({{"/main/login", login}, {"/main/check/event", check}, {"/main/report/event", reply(500, R"({"ok":true})")}});
    config()->setAd(true);
    const std::uint32_t eggsBefore = user()->getEgg();
    loginAndWait();
    drain();
    EXPECT_EQ(user()->getSupportEgg(), 5u);
    EXPECT_EQ(user()->getEgg(), eggsBefore);
    EXPECT_TRUE(config()->isAd());
    EXPECT_TRUE(alerts().empty());

    // The server recorded nothing, so its next check offers the same gift; this report is answered.
    useScript({{"/main/login", login}, {"/main/check/event", check}, {"/main/report/event", reply(200, "{}")}});
    // The same 5 eggs are offered while 5 are pending. The outcome is 5 and not 10, so a repeated
    // offer must not be added to the pending count.
    loginAndWait();
    drain();
    EXPECT_EQ(user()->getSupportEgg(), 0u);
    EXPECT_EQ(user()->getEgg(), eggsBefore + 5);
    EXPECT_EQ(alerts().size(), 1u);
}

// Logins made during a chain are ignored. A second chain would show up as 8 eggs instead of 4, or
// as a second alert.
TEST_F(CArborServerSystemTest, ALoginWhileAChainRunsStartsNoSecondChain)
{
    useScript({{"/main/login", reply(200, R"({"support_id":"AB-12"})")},
               {"/main/check/event", reply(200, R"({"event":"add_egg","value":4})")},
               {"/main/report/event", reply(200, "{}")}});
    const std::uint32_t eggsBefore = user()->getEgg();
    server()->login();
    server()->login();
    // The foreground again, between two steps of the chain.
    ASSERT_TRUE(pumpUntil([] { return user()->getSupportId() == "AB-12"; }));
    // Makes sure that the next login really falls between two steps. If the chain had already
    // ended, that login would rightly start a new one and the test would prove nothing.
    ASSERT_TRUE(server()->getServerManager()->isBusy()) << "the event check runs";
    server()->login();
    ASSERT_TRUE(pumpUntil([] { return !server()->getServerManager()->isBusy(); }));
    drain();
    EXPECT_EQ(user()->getEgg(), eggsBefore + 4);
    EXPECT_EQ(alerts().size(), 1u);
}

// An id of the wrong type, a reply that is not an object and a reply that is not JSON are treated
// alike: the id stays "-". The later steps have replies scripted, so the chain ends because of the
// login reply and not for want of an answer.
TEST_F(CArborServerSystemTest, ALoginReplyWithoutASupportIdEndsTheChain)
{
    for (const char* body : {R"({"support_id":42})", "[]", "not json"})
    {
        SCOPED_TRACE(body);
        useScript({{"/main/login", reply(200, body)},
                   {"/main/check/event", reply(200, R"({"event":"add_egg","value":4})")},
                   {"/main/report/event", reply(200, "{}")}});
        loginAndWait();
        EXPECT_EQ(user()->getSupportId(), "-");
        EXPECT_EQ(user()->getSupportEgg(), 0u);
    }
}

TEST_F(CArborServerSystemTest, LoadErrorsAreReportedUnlessARequestRuns)
{
    useScript({{"/main/login", "@silent"}, {"/main/report/error", "@echo"}});
    server()->reportLoadError("1");
    ASSERT_TRUE(server()->getServerManager()->isBusy());
    // Made while the first report is still in flight. The list checked below holds both texts, so
    // it records this call too.
    server()->reportLoadError("2");
    ASSERT_TRUE(pumpUntil([] { return !server()->getServerManager()->isBusy(); }));
    EXPECT_EQ(server()->getLoadErrorReports(), (std::vector<std::string>{"1", "2"}));
}

// A key changes its setting if the reply has status 200 and an object at the top. Keys that are
// absent leave the stored value alone, which is why 7, 9 and the old message reappear in the
// table.
TEST_F(CArborServerSystemTest, TheParametersFileSetsWhatItNames)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::string share;
        std::uint32_t popup;
        std::uint32_t video;
    };
    // Stored before each case, so an absent key shows.
    const std::string storedShare = "旧的";
    // Text is read up to its first non-digit, so "4x" gives 4 and "abc" gives 0. A number used as
    // the message is written with six decimals, and 123456789012 is clamped to 99999999.
    const Case cases[] = {
        {"line breaks", R"({"share_message":"第一行<br>第二行<br>"})", "第一行\n第二行\n", 7, 9},
        {"frequency as a number", R"({"interstitial_frequency":4,"video_frequency":0})", storedShare, 4, 0},
        {"frequency as a text", R"({"interstitial_frequency":"4x","video_frequency":"abc"})", storedShare, 4, 0},
        {"a number as the message", R"({"share_message":3})", "3.000000", 7, 9},
        {"top value not an object", R"([{"interstitial_frequency":4}])", storedShare, 7, 9},
        {"not JSON", "<html></html>", storedShare, 7, 9},
        {"an error status with JSON", R"({"video_frequency":2,"share_message":"新的"})", storedShare, 7, 9},
        {"a frequency beyond the clamp", R"({"interstitial_frequency":123456789012})", storedShare, 99999999, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        config()->setShareMessage(storedShare);
        config()->setPopupFrequency(7);
        config()->setVideoFrequency(9);
        // The status is taken from the case's name, so renaming a case can change what it tests:
        // "error status" in the name gives 404, anything else 200.
        const int code = std::string(c.name).find("error status") != std::string::npos ? 404 : 200;
        useScript({{"/arbor/parameters.txt", reply(code, c.body)}});
        server()->updateParameters();
        drain();
        EXPECT_EQ(config()->getShareMessage(), c.share);
        EXPECT_EQ(config()->getPopupFrequency(), c.popup);
        EXPECT_EQ(config()->getVideoFrequency(), c.video);
    }
}

// The callback runs once for a reply whose top value is an object, even if fields are missing or
// of the wrong type. Other replies and error statuses make no call.
TEST_F(CArborServerSystemTest, TheInformationFileReachesTheCallbackOnce)
{
    struct Seen
    {
        std::uint32_t no;
        std::string title;
        std::vector<std::string> messages;
        std::string action;
        std::string url;
    };
    struct Case
    {
        const char* name;
        std::string body;
        // An empty list and no value mean different things here: the first expects a call without
        // messages, the second expects no call.
        std::optional<std::vector<std::string>> messages; // nothing: no call
        std::uint32_t no;
    };
    // The number may come as text, so "5" is read as 5, and it is 0 when absent. The numeric
    // message 2 arrives as "2.000000".
    const Case cases[] = {
        {"full", R"({"no":"5","title":"新闻","messages":["一",2],"action":"去看看","url":"https://example.org/n"})",
         std::vector<std::string>{"一", "2.000000"}, 5},
        {"without messages", R"({"no":6,"title":"新闻"})", std::vector<std::string>{}, 6},
        {"messages not a list", R"({"messages":"一"})", std::vector<std::string>{}, 0},
        {"top value not an object", R"("news")", std::nullopt, 0},
        {"an error status with JSON", R"({"no":7,"title":"新闻"})", std::nullopt, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // As with the parameters, the words "error status" in the case's name select the failing
        // status.
        const int code = std::string(c.name).find("error status") != std::string::npos ? 500 : 200;
        useScript({{"/arbor/information_ios.txt", reply(code, c.body)}});
        std::vector<Seen> seen;
        // The callback keeps a reference to seen, so drain() has to finish the request before this
        // loop turn ends.
        server()->checkInformation([&seen](std::uint32_t no, const std::string& title,
                                           const std::vector<std::string>& messages, const std::string& action,
                                           const std::string& url) { seen.push_back({no, title, messages, action, url}); });
        drain();
        ASSERT_EQ(seen.size(), c.messages ? 1u : 0u);
        if (!c.messages)
            continue;
        EXPECT_EQ(seen[0].no, c.no);
        EXPECT_EQ(seen[0].messages, *c.messages);
        // Number 5 belongs to the full case alone, the one that has an action and a link to
        // compare.
        if (c.no == 5)
        {
            EXPECT_EQ(seen[0].title, "新闻");
            EXPECT_EQ(seen[0].action, "去看看");
            EXPECT_EQ(seen[0].url, "https://example.org/n");
        }
    }
}

// Calls the static sum directly, without fixture or server, to pin down its limits. Each value is
// clamped to 0..4294967295 before it is added, and the total stops at the same maximum.
TEST(CArborServerSystemReaders, GiftSumsClampEachValueAndSaturate)
{
    struct Case
    {
        const char* json;
        std::uint32_t sum;
    };
    // 4294967295 + 1 stays at the maximum instead of wrapping to 0. -1e300 becomes 0, so the 3
    // beside it still counts in full. An event without a value, a value without an event and a
    // name in capitals add nothing, and neither do null or an empty list.
    const Case cases[] = {
        {R"([{"event":"add_egg","value":4294967295},{"event":"add_egg","value":1}])", 4294967295u},
        {R"([{"event":"add_egg","value":18446744073709551615}])", 4294967295u},
        {R"([{"event":"add_egg","value":-1e300},{"event":"add_egg","value":3}])", 3},
        {R"([{"event":"add_egg"},{"value":3},{"event":"ADD_EGG","value":3},null,[]])", 0},
        {R"("add_egg")", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(CArborServerSystem::sumGiftEggs(nlohmann::json::parse(c.json)), c.sum);
    }
}

} // namespace
