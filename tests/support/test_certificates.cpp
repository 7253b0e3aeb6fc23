/*
 * Runs the certificate script to its end in a child process and, if it exited with 0, returns the
 * paths of three fixed file names in the caller's folder.
 */
#include "support/test_certificates.h"

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace pelko::testing {

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  ChildProcess make({"/bin/bash", std::string(PELKO_SOURCE_DIR) + "/scripts/make-test-certificates",
                     folder.string()});
  if (!make.started() || make.Wait() != 0) {
    ADD_FAILURE() << "scripts/make-test-certificates failed in " << folder;
    return {};
  }
  return {(folder / "ca.pem").string(), (folder / "server.pem").string(),
          (folder / "server.key").string()};
}

}  // namespace pelko::testing
