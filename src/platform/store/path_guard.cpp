/*
 * Checks names and relative paths as text, without touching the disk. PathInside splits its input
 * at '/' and passes each non-empty part through CheckPlainName, so both apply the same rules.
 */
#include "platform/store/path_guard.h"

#include <string>

namespace pelko {

namespace {

std::string Quoted(std::string_view name) {
  std::string shown;
  // Writes a NUL as a visible backslash and zero, so that it cannot cut the message short where it
  // is printed.
  for (const char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return "\"" + shown + "\"";
}

}  // namespace

Status CheckPlainName(std::string_view name) {
  if (name.empty()) return Error{"empty file name"};
  if (name == "." || name == "..") return Error{"file name " + Quoted(name) + " is not a name"};
  // The explicit length of 3 keeps the NUL in the set; a plain literal would end before it.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return Error{"file name " + Quoted(name) + " holds a separator or NUL"};
  }
  return {};
}

Result<std::filesystem::path> PathInside(const std::filesystem::path& base,
                                         std::string_view relative) {
  // Without this check the empty part before the slash would be skipped and "/etc" would quietly
  // become base/etc.
  if (!relative.empty() && relative.front() == '/') {
    return Error{"path " + Quoted(relative) + " is absolute"};
  }
  std::filesystem::path joined = base;
  std::size_t start = 0;
  // For "a/b" the parts start at 0 and 2, then start becomes 4, past the size of 3, and the loop
  // ends.
  while (start <= relative.size()) {
    const std::size_t slash = std::min(relative.find('/', start), relative.size());
    const std::string_view part = relative.substr(start, slash - start);
    if (!part.empty()) {
      if (Status ok = CheckPlainName(part); !ok) {
        return Error{"path " + Quoted(relative) + ": " + ok.error()};
      }
      joined /= std::string(part);
    }
    start = slash + 1;
  }
  return joined;
}

}  // namespace pelko
