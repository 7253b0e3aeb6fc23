#include "support/test_certificates.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/child_process.h"

namespace pelko::testing {

namespace {

bool OpenSsl(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/openssl");
  ChildProcess openssl(args);
  return openssl.started() && openssl.Wait() == 0;
}

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  const auto at = [&](const char* name) { return (folder / name).string(); };
  const std::vector<std::string> curve = {"-newkey", "ec", "-pkeyopt",
                                          "ec_paramgen_curve:prime256v1", "-nodes"};
  std::vector<std::string> ca = {"req", "-x509"};
  ca.insert(ca.end(), curve.begin(), curve.end());
  ca.insert(ca.end(), {"-keyout", at("ca.key"), "-out", at("ca.pem"), "-days", "2", "-subj",
                       "/CN=Pelko test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                       "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  std::vector<std::string> request = {"req"};
  request.insert(request.end(), curve.begin(), curve.end());
  request.insert(request.end(),
                 {"-keyout", at("server.key"), "-out", at("server.csr"), "-subj", "/CN=localhost"});
  std::ofstream(at("server.ext")) << "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n"
                                  << "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n";
  const std::vector<std::string> sign = {
      "x509",           "-req",   "-in",        at("server.csr"),  "-CA",
      at("ca.pem"),     "-CAkey", at("ca.key"), "-CAcreateserial", "-out",
      at("server.pem"), "-days",  "2",          "-extfile",        at("server.ext")};
  if (!OpenSsl(ca) || !OpenSsl(request) || !OpenSsl(sign)) {
    ADD_FAILURE() << "openssl could not make the test certificates in " << folder;
    return {};
  }
  return {at("ca.pem"), at("server.pem"), at("server.key")};
}

}  // namespace pelko::testing
