#pragma once
// Keeps names that come from scenes, callers or outside input inside the folder they are
// meant for. Every file and folder name that reaches a path goes through one of these:
// a plain name ("Data.json", an album) may not hold a separator, and a relative path
// ("Data/Scores") may not be absolute or climb out with "..". The check is lexical: the
// folders it guards are the app's own, which nothing else writes symlinks into.
//
//   if (Status ok = CheckPlainName(album); !ok) return ok;
//   Result<std::filesystem::path> file = PathInside(base, folderUrl + "/" + fileUrl);

#include <filesystem>
#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

// A single name: not empty, not "." or "..", no '/', '\\' or NUL.
[[nodiscard]] Status CheckPlainName(std::string_view name);

// `base` joined with a relative path of plain names separated by '/'. Empty components
// ("a//b", a trailing '/') are skipped; an empty path gives `base` itself.
[[nodiscard]] Result<std::filesystem::path> PathInside(const std::filesystem::path& base,
                                                       std::string_view relative);

}  // namespace pelko
