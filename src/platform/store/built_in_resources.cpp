/*
 * Turns a resource name into a file under a root folder. FindResource passes the name through
 * PathInside, then tries the extensions in the caller's order; LoadTextResource reads the file it
 * finds, up to a size limit.
 */
#include "platform/store/built_in_resources.h"

#include <system_error>

#include "platform/store/atomic_file.h"
#include "platform/store/path_guard.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxTextResourceBytes = std::uintmax_t{64} << 20;

}  // namespace

Result<fs::path> FindResource(const fs::path& root, std::string_view name,
                              std::span<const std::string_view> extensions) {
  if (name.empty()) return Fail("built-in resource: empty name");
  Result<fs::path> base = PathInside(root, name);
  if (!base) return Fail("built-in resource: " + base.error());
  std::error_code error;
  for (const std::string_view extension : extensions) {
    fs::path candidate = *base;
    // Appended, not replaced, so a dot in the name survives: "quiz.v2" becomes "quiz.v2.json".
    candidate += std::string(extension);
    // A candidate that cannot be examined counts as absent, and the next extension is tried.
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return Fail("built-in resource \"" + std::string(name) + "\" not found in " + root.string());
}

Result<std::string> LoadTextResource(const fs::path& root, std::string_view name) {
  Result<fs::path> file = FindResource(root, name, kTextResourceExtensions);
  if (!file) return file.failure();
  return ReadTextFile(*file, kMaxTextResourceBytes);
}

}  // namespace pelko
