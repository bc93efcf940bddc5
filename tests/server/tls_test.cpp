#include "platform/net/beast_connection.hpp"
#include "platform/services/connection.hpp"
#include "support/scratch_folder.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// A server given a certificate speaks TLS only, and the game's connection refuses a server
/// whose certificate no authority of the system vouches for (here one made for the test), and
/// reaches it once that certificate is trusted.
TEST(ServerTls, AServerWithACertificateSpeaksTlsAndAnUntrustedOneIsRefused) {
    testsupport::ScratchFolder scratch("tls");
    const std::string cert = (scratch.path() / "cert.pem").string();
    const std::string key = (scratch.path() / "key.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" + key +
                             "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl makes a certificate for the test";
    testsupport::ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--cert", cert, "--key", key});
    ASSERT_NE(server.Port(), 0);
    platform::UseBeastConnections();
    const std::string port = std::to_string(server.Port());

    auto plain = platform::Connection::Open("ws://127.0.0.1:" + port + "/");
    auto secure = platform::Connection::Open("wss://127.0.0.1:" + port + "/");
    for (int i = 0; i < 200 && (plain->State() != platform::Connection::Status::Closed ||
                                secure->State() != platform::Connection::Status::Closed); ++i) {
        plain->Wait(0.05);
        secure->Wait(0.05);
    }
    EXPECT_EQ(plain->State(), platform::Connection::Status::Closed) << "no plain WebSocket on a TLS port";
    ASSERT_EQ(secure->State(), platform::Connection::Status::Closed);
    EXPECT_NE(secure->Error().find("certificate verify failed"), std::string::npos) << secure->Error();

    // Trusted (OpenSSL's SSL_CERT_FILE names the system's authorities), the same server is reached.
    ::setenv("SSL_CERT_FILE", cert.c_str(), 1);
    auto trusted = platform::Connection::Open("wss://127.0.0.1:" + port + "/");
    trusted->Send(R"({"v":1,"type":"hello","name":"Ann"})");
    std::vector<std::string> received;
    for (int i = 0; i < 200 && received.empty() && trusted->State() != platform::Connection::Status::Closed; ++i) {
        trusted->Wait(0.05);
        received = trusted->Poll();
    }
    ::unsetenv("SSL_CERT_FILE");
    ASSERT_EQ(received.size(), 1u) << trusted->Error();
    EXPECT_NE(received[0].find("\"welcome\""), std::string::npos);
}

}  // namespace
