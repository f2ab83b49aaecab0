#pragma once

#include "Classes/data/SaveFixture.h"
#include "app/CServiceSettings.h"
#include "support/LocalHttpServer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// A save-backed test with the support services pointed at one TLS server on 127.0.0.1, whose
// certificate is signed by a CA made for the run and trusted only through the settings' CA file.
// Each test scripts the server's replies (see support/http_test_server.py, "/svc/").
class ServiceServerTest : public SaveDataTest
{
protected:
    // The hash text both sides share in these tests.
    static constexpr const char* kHashText = "ArborTestHash15";

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Points both services at a server script: path ("/main/login", "/arbor/parameters.txt") →
    // {"code": N, "body": text} or "@echo", "@silent", "@drop". The server checks the hash.
    void useScript(const nlohmann::json& script);
    // The settings file's text for a script.
    static std::string settingsFor(const nlohmann::json& script);
    static std::string scriptBase(const nlohmann::json& script);

    // Steps frames until done says so or the time is up.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 15);
    // Waits until every request sent so far has been answered and delivered.
    static void drain();

    static arbor::test::LocalHttpServer* server_;
};
