#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace arbor::test {

// The scripted server of support/http_test_server.py, started on 127.0.0.1 at a free port and
// stopped when the object dies. With a certificate and key it speaks TLS.
class LocalHttpServer
{
public:
    LocalHttpServer() : LocalHttpServer("", "") {}
    LocalHttpServer(const std::string& certFile, const std::string& keyFile);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when the server did not come up; `error` says why.
    bool ok() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by path.
    std::string url(const std::string& path) const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
    std::string error_;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

// Runs a program quietly; true when it exits with 0.
bool runQuietly(const std::vector<std::string>& argv);

// A throwaway CA and certificates made with openssl, once per process.
struct TestCertificates
{
    bool ok = false;
    std::string caDer;      // the test CA, as "<dir>/ca.der"
    std::string otherCaDer; // a CA that signed nothing the servers use
    std::string serverCert; // for 127.0.0.1, signed by the test CA
    std::string serverKey;
    std::string wrongCert; // for "wrong.test" only, signed by the test CA
    std::string wrongKey;
};
const TestCertificates& testCertificates();

} // namespace arbor::test
