/*
 * Picks a folder's picture files by extension and sorts them by path, as a directory is listed in
 * no set order.
 */
#include "platform/tracker/picture_folder.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/engine/ascii_text.h"

namespace pelko {

namespace fs = std::filesystem;

bool IsPictureFile(const fs::path& file) {
  const std::string extension = AsciiLower(file.extension().string());
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

Result<std::vector<fs::path>> ListPictureFiles(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> files;
  // A folder that cannot be opened sets error and gives no entries, so the failure is reported
  // after the loop.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && IsPictureFile(entry.path())) files.push_back(entry.path());
  }
  if (error) return Fail("cannot list the pictures in " + folder.string() + ": " + error.message());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace pelko
