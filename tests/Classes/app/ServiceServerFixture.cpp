/*
 * Gives tests a local TLS server that plays the support services. One server lives for the whole
 * suite, while the HTTP client and the service settings are destroyed after each test. A test's
 * reply script is dumped to JSON, encoded into the base URL and loaded into CServiceSettings, so
 * the requests themselves carry the script to the server. The test then steps the scheduler
 * through pumpUntil or drain until the replies have been delivered.
 */
#include "Classes/app/ServiceServerFixture.h"

#include "core/Director.h"
#include "core/Scheduler.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/MessageBox.h"

#include <chrono>
#include <thread>

arbor::test::LocalHttpServer* ServiceServerTest::server_ = nullptr;

namespace {

// Packs three bytes into four characters and writes no '=' padding: a tail of one byte gives two
// characters, a tail of two gives three. The single byte "a" (0x61) becomes "YQ".
std::string base64Url(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t left = bytes.size() - i;
        // Going through unsigned char keeps bytes from 0x80 up, such as UTF-8 text, from
        // sign-extending into the other bits of the group.
        const auto byte = [&](size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
        const std::uint32_t group = (byte(0) << 16) | (left > 1 ? byte(1) << 8 : 0u) | (left > 2 ? byte(2) : 0u);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        if (left > 1)
            out += kAlphabet[(group >> 6) & 63];
        if (left > 2)
            out += kAlphabet[group & 63];
    }
    return out;
}

} // namespace

void ServiceServerTest::SetUpTestSuite()
{
    // Without certificates server_ stays null, and SetUp then fails the test with the reason.
    const arbor::test::TestCertificates& certs = arbor::test::testCertificates();
    if (certs.ok)
        server_ = new arbor::test::LocalHttpServer(certs.serverCert, certs.serverKey);
}

void ServiceServerTest::TearDownTestSuite()
{
    delete server_;
    server_ = nullptr;
}

void ServiceServerTest::SetUp()
{
    SaveDataTest::SetUp();
    ASSERT_TRUE(arbor::test::testCertificates().ok) << "openssl could not make the test certificates";
    ASSERT_NE(server_, nullptr);
    ASSERT_TRUE(server_->ok()) << server_->error();
    e2d::clearShownMessageBoxes();
    ASSERT_NE(e2d::network::HttpClient::getInstance(), nullptr);
    e2d::network::HttpClient::getInstance()->setConnectTimeout(5);
}

void ServiceServerTest::TearDown()
{
    e2d::network::HttpClient::destroyInstance();
    CServiceSettings::destroyInstanceForTest();
    e2d::clearShownMessageBoxes();
    SaveDataTest::TearDown();
}

std::string ServiceServerTest::scriptBase(const nlohmann::json& script)
{
    nlohmann::json withSecret = script;
    withSecret["#secret"] = kHashText;
    return server_->url("/svc/" + base64Url(withSecret.dump()));
}

std::string ServiceServerTest::settingsFor(const nlohmann::json& script)
{
    const std::string base = scriptBase(script);
    return nlohmann::json{{"support_base_url", base},
                          {"config_base_url", base},
                          {"hash_text", kHashText},
                          {"ca_file", arbor::test::testCertificates().caDer}}
        .dump();
}

void ServiceServerTest::useScript(const nlohmann::json& script)
{
    // A failed assertion leaves only this helper; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(settingsFor(script)));
}

bool ServiceServerTest::pumpUntil(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds succeeds even with no
    // time left.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Scheduler time advances 1/60 s per turn however little real time passes, while the
        // deadline counts real seconds.
        e2d::Director::getInstance()->getScheduler()->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ServiceServerTest::drain()
{
    // The client performs and delivers in the order sent: a marker's answer comes after the rest.
    bool answered = false;
    auto* marker = new e2d::network::HttpRequest();
    marker->setRequestType(e2d::network::HttpRequest::Type::GET);
    marker->setUrl(server_->url("/status?code=200"));
    marker->setCallback([&answered](e2d::network::HttpClient*, e2d::network::HttpResponse*) { answered = true; });
    e2d::network::HttpClient::getInstance()->send(marker);
    marker->release();
    EXPECT_TRUE(pumpUntil([&] { return answered; })) << "the server did not answer in time";
}
