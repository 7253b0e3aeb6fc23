#pragma once
// A throw-away CA and a server certificate for localhost, 127.0.0.1 and ::1, made by
// scripts/make-test-certificates (openssl) in a folder of the caller's, for TLS test servers.
//
//   TestCertificates tls = MakeTestCertificates(folder);
//   HttpTestServer server(routes, tls);
//   HttpClient client({.caFile = tls.caFile});

#include <filesystem>
#include <string>

namespace pelko::testing {

struct TestCertificates {
  std::string caFile;    // PEM, the trust anchor
  std::string certFile;  // PEM, the server's certificate
  std::string keyFile;   // PEM, the server's key
};

// Fails the test (and leaves the fields empty) when openssl does not succeed.
TestCertificates MakeTestCertificates(const std::filesystem::path& folder);

}  // namespace pelko::testing
