#pragma once
// The pictures of a folder the tracker reads: its regular PNG and JPEG files (any case of
// extension), in name order. Frame folders play in that order; target databases name their
// pages after the files.
//
//   Result<std::vector<std::filesystem::path>> frames = ListPictureFiles("recording/");
//   for (const std::filesystem::path& frame : *frames) ...

#include <filesystem>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

// True for a name ending in .png, .jpg or .jpeg, whatever the case.
[[nodiscard]] bool IsPictureFile(const std::filesystem::path& file);

// The folder's pictures in name order; a failure names the folder when it cannot be listed.
[[nodiscard]] Result<std::vector<std::filesystem::path>> ListPictureFiles(
    const std::filesystem::path& folder);

}  // namespace pelko
