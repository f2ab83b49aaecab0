/*
 * Exercises the support server manager against a scripted local server, from the form it builds to
 * the reply it hands to a target's handler. A test usually scripts an answer per path, sends a
 * request, pumps until the manager is idle and then reads the replies kept by the probe. The
 * echoing answer returns the request itself, which lets the encoded body and the decoded form both
 * be checked. Other tests cover the cases where no request may leave, the lifetime of the stored
 * installation id, and what may appear in the log.
 */
#include "app/CSupportServerManager.h"

#include "Classes/app/ServiceServerFixture.h"
#include "app/CServiceSettings.h"
#include "app/PlatformBridge.h"
#include "core/UserDefault.h"
#include "network/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A reply target that keeps what it was handed.
class ReplyProbe : public e2d::Ref
{
public:
    void onReply(bool success, const nlohmann::json& reply) { replies.emplace_back(success, reply); }
    std::vector<std::pair<bool, nlohmann::json>> replies;
};

// The handler is made from a ReplyProbe member function, so the target passed along with it must
// be a ReplyProbe as well.
const CSupportServerManager::Handler kProbeHandler = CSupportServerManager::asHandler(&ReplyProbe::onReply);

// Gives each test its own manager and reply target on top of the server fixture.
class CSupportServerManagerTest : public ServiceServerTest
{
protected:
    void TearDown() override
    {
        // The target is dropped before the release: probe_ goes away with the fixture, and a
        // manager still retained elsewhere must not answer into it.
        manager_->forgetTarget();
        manager_->release();
        ServiceServerTest::TearDown();
    }

    // The form the echoing server decoded, as (key, value) pairs in body order.
    static std::vector<std::pair<std::string, std::string>> formOf(const nlohmann::json& echo)
    {
        // A vector of pairs keeps both the order and any repeated key, which a map would hide; the
        // tests check both.
        std::vector<std::pair<std::string, std::string>> form;
        for (const auto& pair : echo.at("form"))
            form.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
        return form;
    }

    // The tests read the probe directly after this, so a reply must have been handed over by the
    // time the manager stops being busy.
    bool waitIdle() { return pumpUntil([this] { return !manager_->isBusy(); }); }

    // Starts with the one reference that TearDown gives back through release().
    CSupportServerManager* manager_ = new CSupportServerManager();
    ReplyProbe probe_;
};

TEST_F(CSupportServerManagerTest, BodiesListTheirKeysInOrderPercentEncodedWithTheInstallationsHash)
{
    useScript({{"/main/login", "@echo"},
               {"/main/check/event", "@echo"},
               {"/main/report/event", "@echo"},
               {"/main/report/error", "@echo"}});
    const std::string info = "等级: 3 鸡蛋购入: 0";
    struct Case
    {
        const char* path;
        std::function<void(CSupportServerManager*, ReplyProbe*)> send;
        std::vector<std::string> keys;
    };
    // The expected keys are in alphabetical order, and a request's own keys are sorted in among
    // the common ones: "info" falls between "hash" and "system", "error_type" between "device" and
    // "hash".
    const Case cases[] = {
        {"/main/login", [&](CSupportServerManager* m, ReplyProbe* p) { m->login(p, kProbeHandler, info); },
         {"application", "device", "hash", "info", "system", "user_id", "version"}},
        {"/main/check/event", [](CSupportServerManager* m, ReplyProbe* p) { m->checkEvent(p, kProbeHandler); },
         {"application", "device", "hash", "system", "user_id", "version"}},
        {"/main/report/event", [](CSupportServerManager* m, ReplyProbe* p) { m->reportEvent(p, kProbeHandler); },
         {"application", "device", "hash", "system", "user_id", "version"}},
        {"/main/report/error",
         [](CSupportServerManager* m, ReplyProbe* p) { m->reportError("load_error", "1 & 2=3", p, kProbeHandler); },
         {"application", "device", "error_type", "hash", "system", "user_id", "value", "version"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The probe serves all cases, so it is emptied first; otherwise the count of exactly one
        // reply would fail from the second case on.
        probe_.replies.clear();
        c.send(manager_, &probe_);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(probe_.replies.size(), 1u);
        ASSERT_TRUE(probe_.replies[0].first) << "the server refused the hash or the request";
        const nlohmann::json& echo = probe_.replies[0].second;
        EXPECT_EQ(echo.at("path"), c.path);
        std::vector<std::string> keys;
        std::map<std::string, std::string> values;
        for (const auto& [key, value] : formOf(echo))
        {
            keys.push_back(key);
            values[key] = value;
        }
        EXPECT_EQ(keys, c.keys);
        // Read after the request, because the manager creates the id when none is stored and saves
        // it under this key.
        const std::string userId = e2d::UserDefault::getInstance()->getStringForKey("UUID", "");
        EXPECT_EQ(values["user_id"], userId);
        // The hash is the SHA-1 of the id directly followed by the hash text, with no separator
        // between them.
        EXPECT_EQ(values["hash"], CSupportServerManager::toSha1Hex(userId + kHashText));
        EXPECT_EQ(values["application"], "世界树市集");
        EXPECT_EQ(values["version"], getAppVersion());
        EXPECT_EQ(values["device"], getDeviceModelName());
        EXPECT_EQ(values["system"], getSystemInfo());
        const std::string body = echo.at("body");
        // Nothing the form's syntax uses stands unencoded inside a value.
        EXPECT_EQ(body.find(' '), std::string::npos) << body;
        // count() does not insert a key, so these blocks run just for the forms that really carry
        // it.
        if (values.count("info"))
        {
            EXPECT_EQ(values["info"], info);
            // Encoding works on UTF-8 bytes: 等 is E7 AD 89 and 级 is E7 BA A7, then the colon
            // becomes %3A and the space %20 rather than a plus sign.
            EXPECT_NE(body.find("info=%E7%AD%89%E7%BA%A7%3A%203%20"), std::string::npos) << body;
        }
        if (values.count("value"))
        {
            EXPECT_EQ(values["value"], "1 & 2=3");
            // Left as they are, the "&" and "=" of this value would split it into a second pair.
            // The "&" at the end of the searched text is the real separator before "version".
            EXPECT_NE(body.find("value=1%20%26%202%3D3&"), std::string::npos) << body;
        }
    }
}

TEST_F(CSupportServerManagerTest, ACallersKeyWinsAndABusyManagerDropsTheSecondRequestUnanswered)
{
    useScript({{"/main/login", "@echo"}, {"/main/check/event", {{"code", 200}, {"body", "{}"}}}});
    // "version" is also one of the common keys, so this shows whether adding those overwrites what
    // the caller set.
    CSupportServerManager::Parameters parameters{{"version", "9.9"}};
    manager_->sendRequest("/main/login", parameters, &probe_, kProbeHandler);
    ASSERT_TRUE(manager_->isBusy());
    ReplyProbe second;
    manager_->checkEvent(&second, kProbeHandler);
    ASSERT_TRUE(waitIdle());
    // Pumps on after the manager is idle, so that a late answer to the second request would still
    // be caught while its probe exists.
    drain();
    ASSERT_EQ(probe_.replies.size(), 1u);
    EXPECT_TRUE(second.replies.empty()) << "a request refused while busy is never answered";
    const auto form = formOf(probe_.replies[0].second);
    const auto version =
        std::find_if(form.begin(), form.end(), [](const auto& pair) { return pair.first == "version"; });
    ASSERT_NE(version, form.end());
    EXPECT_EQ(version->second, "9.9");
    // Finding the caller's value first is not enough: a second "version" further back would pass
    // the check above, so the key is counted too.
    EXPECT_EQ(std::count_if(form.begin(), form.end(), [](const auto& pair) { return pair.first == "version"; }), 1);
}

TEST_F(CSupportServerManagerTest, RepliesReachTheHandlerAsSuccessAndJson)
{
    struct Case
    {
        const char* name;
        nlohmann::json answer;
        bool success;
        nlohmann::json value;
    };
    // Success needs both a 2xx status and a body that parses as JSON: 201 with an object passes,
    // while 500 with an equally valid object does not. Every failure hands over JSON null, which
    // keeps it apart from a successful empty object.
    const Case cases[] = {
        {"empty object", {{"code", 200}, {"body", "{}"}}, true, nlohmann::json::object()},
        {"not JSON", {{"code", 200}, {"body", "<html>maintenance</html>"}}, false, nullptr},
        {"created", {{"code", 201}, {"body", "{\"id\":1}"}}, true, {{"id", 1}}},
        // The server recorded nothing, whatever its body says.
        {"error status with JSON", {{"code", 500}, {"body", "{\"error\":\"busy\"}"}}, false, nullptr},
        {"not found with JSON", {{"code", 404}, {"body", "{}"}}, false, nullptr},
        {"error page", {{"code", 500}, {"body", "Internal Server Error"}}, false, nullptr},
        {"no reply", "@drop", false, nullptr},
        {"time-out", "@silent", false, nullptr},
    };
    // Set ahead of the loop because the last case is meant to end by a time-out.
    e2d::network::HttpClient::getInstance()->setConnectTimeout(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        useScript({{"/main/check/event", c.answer}});
        probe_.replies.clear();
        manager_->checkEvent(&probe_, kProbeHandler);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(probe_.replies.size(), 1u);
        EXPECT_EQ(probe_.replies[0].first, c.success);
        EXPECT_EQ(probe_.replies[0].second, c.value);
    }
}

TEST_F(CSupportServerManagerTest, NothingIsSentWithoutUsableSettings)
{
    struct Case
    {
        const char* name;
        std::string settings; // "" for no file at all
    };
    // Each of the two altered settings starts from this working text and changes one field, so
    // only that field can be the reason for not sending.
    const std::string good = settingsFor({{"/main/login", "@echo"}});
    nlohmann::json plainHttp = nlohmann::json::parse(good);
    plainHttp["support_base_url"] = server_->url("/svc/x");
    plainHttp["support_base_url"] = "http" + plainHttp["support_base_url"].get<std::string>().substr(5);
    nlohmann::json shortHash = nlohmann::json::parse(good);
    shortHash["hash_text"] = "short";
    const Case cases[] = {
        {"no settings file", ""},
        {"not an object", "[1, 2]"},
        {"plain http support address", plainHttp.dump()},
        {"hash text not 15 characters", shortHash.dump()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The manager is the same for all cases, yet each case expects the log line again. Its
        // memory of having logged must therefore not outlast the settings instance that is
        // replaced here.
        CServiceSettings::destroyInstanceForTest();
        // The load's result is left unchecked, since what counts is that nothing is sent whether
        // or not the text is accepted.
        if (!c.settings.empty())
            (void)CServiceSettings::getInstance()->loadFromText(c.settings);
        testing::internal::CaptureStdout();
        // Called twice so that the second call shows the line is not repeated.
        manager_->checkEvent(&probe_, kProbeHandler);
        manager_->checkEvent(&probe_, kProbeHandler);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(manager_->isBusy());
        const std::string line = "nothing is sent to the support server";
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        // The search resumes one character after the first hit. If there was no hit, first is npos
        // and first + 1 wraps to 0, so the whole log is searched again without harm.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once: " << log;
    }
    // The probe is not cleared between the cases, so one check after the last of them covers every
    // call made above.
    drain();
    EXPECT_TRUE(probe_.replies.empty());
}

TEST_F(CSupportServerManagerTest, TheInstallationKeepsItsIdAndHashUntilTheStoredIdIsDeleted)
{
    // Known SHA-1 results fix the output as 40 lower-case hex digits, two for each of the 20
    // bytes.
    EXPECT_EQ(CSupportServerManager::toSha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(CSupportServerManager::toSha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // No request is made in this test, so no path is scripted; the settings are loaded for the
    // hash text that addCommonParameters needs.
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(settingsFor({})));
    CSupportServerManager::Parameters first;
    manager_->addCommonParameters(first);
    // A UUID in text form has 32 hex digits and 4 hyphens.
    EXPECT_EQ(first["user_id"].size(), 36u);
    // A new run: the store is read again from its file.
    e2d::UserDefault::destroyInstance();
    CSupportServerManager::Parameters again;
    manager_->addCommonParameters(again);
    EXPECT_EQ(again["user_id"], first["user_id"]);
    EXPECT_EQ(again["hash"], first["hash"]);

    // A store that was cleared reads as empty.
    e2d::UserDefault::getInstance()->setStringForKey("UUID", "");
    // Dropping the instance makes the next read come from the file, so the new id below follows
    // from the stored value and not from one kept in memory.
    e2d::UserDefault::destroyInstance();
    CSupportServerManager::Parameters fresh;
    manager_->addCommonParameters(fresh);
    EXPECT_NE(fresh["user_id"], first["user_id"]);
    EXPECT_NE(fresh["hash"], first["hash"]);
    // The replacement id has to be stored too, or the following run would make yet another one.
    EXPECT_EQ(e2d::UserDefault::getInstance()->getStringForKey("UUID", ""), fresh["user_id"]);
}

TEST_F(CSupportServerManagerTest, TheHashTextAndTheAddressesAreNeverLogged)
{
    // One request succeeds and one fails, so the log lines of both outcomes are searched.
    useScript({{"/main/login", "@echo"}, {"/main/check/event", {{"code", 500}, {"body", "oops"}}}});
    testing::internal::CaptureStdout();
    manager_->login(&probe_, kProbeHandler, "info");
    EXPECT_TRUE(waitIdle());
    manager_->checkEvent(&probe_, kProbeHandler);
    EXPECT_TRUE(waitIdle());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find(kHashText), std::string::npos) << log;
    EXPECT_EQ(log.find("127.0.0.1"), std::string::npos) << log;
    // The port is searched with its colon, so the same digits inside another number do not count
    // as a hit.
    EXPECT_EQ(log.find(":" + std::to_string(server_->port())), std::string::npos) << log;
}

} // namespace
