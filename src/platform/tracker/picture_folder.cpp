#include "platform/tracker/picture_folder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace pelko {

namespace fs = std::filesystem;

bool IsPictureFile(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

Result<std::vector<fs::path>> ListPictureFiles(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && IsPictureFile(entry.path())) files.push_back(entry.path());
  }
  if (error) return Fail("cannot list the pictures in " + folder.string() + ": " + error.message());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace pelko
