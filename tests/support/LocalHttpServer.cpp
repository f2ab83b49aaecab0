/*
 * Starts and stops a Python HTTP server for tests, and provides an unused port and throwaway
 * certificates. The constructor spawns the script with its standard output on a pipe and waits for
 * the line that names the port; port_ stays 0 if that fails, and error_ holds the reason. The
 * destructor ends the child and reaps it. testCertificates builds its files by running openssl
 * through runQuietly, which shares argvOf with the constructor.
 */
#include "support/LocalHttpServer.h"

#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace arbor::test {

namespace {

// The result points into the strings of args, so args must outlive the spawn call and stay
// unchanged until then. The closing null marks the end of the list for the new program.
std::vector<char*> argvOf(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace

LocalHttpServer::LocalHttpServer(const std::string& certFile, const std::string& keyFile)
{
    tls_ = !certFile.empty();
    // The system's interpreter when there is one: wrappers in PATH can take a second to start.
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args = {python, "-u", ARBOR_TEST_SUPPORT_DIR "/http_test_server.py"};
    if (tls_)
        args.insert(args.end(), {"--tls", certFile, keyFile});

    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made on its standard
    // output by the dup2 action survives.
    if (pipe2(out, O_CLOEXEC) != 0)
    {
        error_ = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv = argvOf(args);
    const int spawned = posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never report end of file when the child
    // exits early, and the loop below would run to its deadline.
    close(out[1]);
    if (spawned != 0)
    {
        // Keeps the destructor from signalling: kill with -1 would reach every process this user
        // may signal.
        pid_ = -1;
        close(out[0]);
        error_ = std::string("cannot start python3: ") + strerror(spawned);
        return;
    }
    // The first line is "PORT <n>"; a busy machine may take a while to start the interpreter.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd fd{out[0], POLLIN, 0};
        // The short timeout lets the loop check the deadline again while the child is silent.
        if (poll(&fd, 1, 200) <= 0)
            continue;
        char buffer[64];
        const ssize_t got = read(out[0], buffer, sizeof(buffer));
        if (got <= 0)
            break;
        // The line may arrive in several pieces, so they are joined until a newline shows up.
        line.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    if (line.compare(0, 5, "PORT ") == 0)
        port_ = std::atoi(line.c_str() + 5);
    if (port_ <= 0)
        error_ = "the server printed no port: " + line;
}

LocalHttpServer::~LocalHttpServer()
{
    // A server that started but printed no port still has a valid pid_, so it is stopped here as
    // well.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits until the child is gone, so it leaves no zombie; a signal that interrupts the wait
    // only restarts it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR)
    {
    }
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // sin_port is 0, so bind lets the system choose a free port and getsockname reads it back. The
    // socket never listens. If either call fails, the result is 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// args must not be empty, since args[0] names the program and is looked up in PATH.
bool runQuietly(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = argvOf(args);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    // A child killed by a signal has no exit code and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const TestCertificates& testCertificates()
{
    // Declared before made, so the folder exists when the lambda runs and is destroyed after the
    // paths that point into it.
    static TempFolder folder;
    static const TestCertificates made = [] {
        TestCertificates certs;
        // File names are joined to dir without a separator, so the folder's path has to end in a
        // slash.
        const std::string dir = folder.path();
        // With -nodes the keys are written without a passphrase, so no later step stops to ask for
        // one.
        const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        auto makeCa = [&](const std::string& name) {
            std::vector<std::string> args = {"openssl", "req", "-x509"};
            args.insert(args.end(), ecKey.begin(), ecKey.end());
            args.insert(args.end(), {"-keyout", dir + name + ".key", "-out", dir + name + ".pem", "-days", "2", "-subj",
                                     "/CN=Arbor " + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                     "keyUsage=critical,keyCertSign,cRLSign"});
            return runQuietly(args) && runQuietly({"openssl", "x509", "-in", dir + name + ".pem", "-outform", "DER",
                                                   "-out", dir + name + ".der"});
        };
        auto makeServer = [&](const std::string& name, const std::string& subject, const std::string& altNames) {
            std::vector<std::string> args = {"openssl", "req"};
            args.insert(args.end(), ecKey.begin(), ecKey.end());
            args.insert(args.end(),
                        {"-keyout", dir + name + ".key", "-out", dir + name + ".csr", "-subj", "/CN=" + subject});
            // openssl x509 takes the extensions from this file, so the alternative names have to
            // be given here and not in the request.
            folder.write(name + ".ext",
                         "subjectAltName=" + altNames + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
            return runQuietly(args) && runQuietly({"openssl", "x509", "-req", "-in", dir + name + ".csr", "-CA",
                                                   dir + "ca.pem", "-CAkey", dir + "ca.key", "-CAcreateserial", "-out",
                                                   dir + name + ".pem", "-days", "2", "-extfile", dir + name + ".ext"});
        };
        // The order matters: both server certificates are signed with ca.pem and ca.key, and the
        // first failure skips the rest. The wrong certificate has a valid chain but names only
        // wrong.test, so it fails on the host name alone.
        certs.ok = makeCa("ca") && makeCa("other") && makeServer("server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost") &&
                   makeServer("wrong", "wrong.test", "DNS:wrong.test");
        // The paths are filled in even after a failure, so callers must check ok before using
        // them.
        certs.caDer = dir + "ca.der";
        certs.otherCaDer = dir + "other.der";
        certs.serverCert = dir + "server.pem";
        certs.serverKey = dir + "server.key";
        certs.wrongCert = dir + "wrong.pem";
        certs.wrongKey = dir + "wrong.key";
        return certs;
    }();
    return made;
}

} // namespace arbor::test
