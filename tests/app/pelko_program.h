#pragma once
// Runs the built pelko program the way the demo and a user do: no shell, the arguments as
// given, extra environment variables in front, and everything it prints (stdout and stderr)
// collected for the test's messages.
//
//   PelkoRun run = RunPelko({"--headless", "--scene", scene, "--tour", tour, "--out", out},
//                           {"PELKO_SITE_BASE_URL=" + site.Url()});
//   ASSERT_EQ(run.exitCode, 0) << run.output;

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace pelko::testing {

struct PelkoRun {
  int exitCode = -1;
  std::string output;
};

// `silence` bounds how long the program may print nothing before it counts as hung.
inline PelkoRun RunPelko(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {},
                         std::chrono::seconds silence = std::chrono::seconds(240)) {
  std::vector<std::string> command = {"/usr/bin/env"};
  command.insert(command.end(), environment.begin(), environment.end());
  command.emplace_back(PELKO_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProcess pelko(command, /*withStderr=*/true);
  if (!pelko.started()) return {-1, "pelko did not start"};
  PelkoRun run;
  while (auto line = pelko.ReadLine(silence)) run.output += *line + "\n";
  run.exitCode = pelko.Wait();
  return run;
}

// The [folders] table of a settings file that keeps every folder the program writes under
// `root`, so a run never touches the user's own preferences or data.
inline std::string FoldersUnder(const std::filesystem::path& root) {
  return "[folders]\npersistent_data = \"" + (root / "data").string() + "\"\nconfig = \"" +
         (root / "config").string() + "\"\ntemporary = \"" + (root / "cache").string() + "\"\n";
}

}  // namespace pelko::testing
