/*
 * Turns folder and file names into paths under the platform's base folders, then reads or writes
 * JSON text, JPEG photos and resource files there. JSON saves and loads share
 * CurrentSaveAndLoadState and currentJsonStringLoaded, and set the final state before they invoke
 * their callbacks, so a listener can read the outcome. SaveDefaultJsonIfNotExistData saves
 * whatever text currentJsonStringLoaded already holds, so that field must be filled first. Image
 * saves report through their own callback and leave the JSON fields alone; album listings and
 * resource lookups answer by return value.
 */
#include "services/save_and_load_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "platform/engine/local_time.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/media/texture_io.h"
#include "platform/native/gallery.h"
#include "platform/store/atomic_file.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/file_listing.h"
#include "platform/store/path_guard.h"
#include "platform/store/preferences.h"
#include "shell/debug_log_manager.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

// Data files are the app's own small records; a bigger file is not one of them.
constexpr std::uintmax_t kMaxJsonFileBytes = std::uintmax_t{64} << 20;

// Compared exactly, including case: ".jpg" matches and ".JPG" does not.
constexpr std::string_view kAcceptedImageExtensions[] = {".png", ".jpg",  ".jpeg",
                                                         ".psd", ".tiff", ".dds"};

bool IsAcceptedImageExtension(const fs::path& file) {
  const std::string extension = file.extension().string();
  return std::find(std::begin(kAcceptedImageExtensions), std::end(kAcceptedImageExtensions),
                   extension) != std::end(kAcceptedImageExtensions);
}

// The error_code form makes a missing or unreadable path count as "not a folder" instead of
// throwing.
bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Failures reach the console (when there is one) and, with their reason, the platform log.
void ReportFailure(std::string_view text) {
  LogToConsole(text);
  Log::Warning("{}", text);
}

// Joins the names before the check, so PathInside judges the whole relative path: "leaderboard"
// and "data.json" are tested as "leaderboard/data.json". The caller adds the extension.
Result<fs::path> JsonFile(std::string_view folderUrl, std::string_view fileName,
                          AssetsFolderType where = AssetsFolderType::StreamingAssets) {
  const PlatformInfo& info = PlatformInfo::Current();
  std::optional<fs::path> base = AssetsFolder(info.platform, where, info.folders);
  if (!base) {
    return Error{std::string(PlatformName(info.platform)) + " keeps no JSON data folder"};
  }
  std::string relative(folderUrl);
  relative += '/';
  relative += fileName;
  return PathInside(*base, relative);
}

// A stand-in for a picture whose bytes do not decode, so the listing can still show it.
TexturePtr PlaceholderTexture(std::string name) {
  auto texture = std::make_shared<Texture>(2, 2, PixelFormat::RGB24);
  texture->name = std::move(name);
  return texture;
}

}  // namespace

// Only logs the two folders; no operation here depends on Start having run.
void SaveAndLoadManager::Start() {
  const AppFolders& folders = PlatformInfo::Current().folders;
  LogToConsole("Path: " + (folders.data / "StreamingAssets").string());
  LogToConsole("Path: " + folders.streamingAssets.string());
}

void SaveAndLoadManager::SaveJson(std::string_view folderUrl, std::string_view fileUrl,
                                  std::string json, bool createFolderIfNotExist,
                                  AssetsFolderType where) {
  // SaveDefaultJsonIfNotExistData sets this state before it calls here. It is kept, not
  // overwritten with Saving, because it selects which success state the save ends in.
  const bool savingDefaults = CurrentSaveAndLoadState == SaveAndLoadState::SavingDefaultData;
  if (!savingDefaults) CurrentSaveAndLoadState = SaveAndLoadState::Saving;
  // A provisional form such as "/leaderboard/"; once the path is resolved, a save replaces it with
  // the real folder. A save refused before that keeps this form.
  currentFolderURL = "/" + std::string(folderUrl) + "/";
  currentFileURL = std::string(fileUrl) + ".json";
  // Stored before the checks, so the text is still in the field after a failed save.
  currentJsonStringLoaded = std::move(json);

  if (where == AssetsFolderType::Resources) {
    return FailSave("SaveJson " + currentFileURL + ": the built-in resources are read-only");
  }
  Result<fs::path> file = JsonFile(folderUrl, currentFileURL, where);
  if (!file) return FailSave("SaveJson " + currentFileURL + ": " + file.error());
  const fs::path folder = file->parent_path();
  currentFolderURL = folder.string() + "/";
  if (!IsFolder(folder)) {
    if (!createFolderIfNotExist) {
      return FailSave("SaveJson: folder " + folder.string() + " does not exist");
    }
    if (Status made = CreateFolders(folder); !made) return FailSave("SaveJson: " + made.error());
  }

  LogToConsole("Writting Data in: " + file->string());
  RemoveStaleTemporaries(*file);
  if (Status written = WriteFileAtomically(*file, currentJsonStringLoaded); !written) {
    return FailSave("SaveJson: " + written.error());
  }
  LogToConsole("------------------------");
  LogToConsole("Data Saved");
  // Set before the callbacks run, so that they see the final state; a callback that starts another
  // operation then overwrites it.
  CurrentSaveAndLoadState =
      savingDefaults ? SaveAndLoadState::SavingDefaultDataSuccess : SaveAndLoadState::Success;
  OnSaveJsonComplete.Invoke(true);
}

void SaveAndLoadManager::FailSave(std::string_view reason) {
  ReportFailure(reason);
  CurrentSaveAndLoadState = SaveAndLoadState::Fail;
  OnSaveJsonComplete.Invoke(false);
}

// Leaves currentJsonStringLoaded untouched: after a failed load it still holds the earlier text,
// so callers must check the state before they use it.
void SaveAndLoadManager::FailLoad(std::string_view consoleText, std::string_view reason) {
  LogToConsole(consoleText);
  Log::Warning("{}", reason);
  CurrentSaveAndLoadState = SaveAndLoadState::Fail;
  OnLoadJsonComplete.Invoke(false);
}

void SaveAndLoadManager::LoadJson(std::string_view folderUrl, std::string_view fileUrl,
                                  AssetsFolderType assetsFolder) {
  // Recorded here alone; calling one of the specific loaders directly leaves useAssetsFolder as it
  // was.
  useAssetsFolder = assetsFolder;
  if (assetsFolder == AssetsFolderType::Resources) {
    LoadJsonFromResources(folderUrl, fileUrl);
  } else {
    LoadJsonFromDataFile(folderUrl, fileUrl, assetsFolder);
  }
}

void SaveAndLoadManager::LoadJsonFromStreamingAssets(std::string_view folderUrl,
                                                     std::string_view fileUrl) {
  LoadJsonFromDataFile(folderUrl, fileUrl, AssetsFolderType::StreamingAssets);
}

void SaveAndLoadManager::LoadJsonFromDataFile(std::string_view folderUrl, std::string_view fileUrl,
                                              AssetsFolderType where) {
  CurrentSaveAndLoadState = SaveAndLoadState::Loading;
  currentFolderURL = "/" + std::string(folderUrl) + "/";
  currentFileURL = std::string(fileUrl) + ".json";

  Result<fs::path> file = JsonFile(folderUrl, currentFileURL, where);
  // A refused name, a missing file and a failed read give the same console text; the platform log
  // carries the reason that tells them apart.
  if (!file) return FailLoad("Data Not Exist", "LoadJson " + currentFileURL + ": " + file.error());
  std::error_code error;
  if (!fs::is_regular_file(*file, error)) {
    return FailLoad("Data Not Exist", "LoadJson: no file " + file->string());
  }
  Result<std::string> text = ReadTextFile(*file, kMaxJsonFileBytes);
  if (!text) return FailLoad("Data Not Exist", "LoadJson: " + text.error());

  currentJsonStringLoaded = std::move(*text);
  LogToConsole("------------------------");
  LogToConsole("Data Loaded");
  CurrentSaveAndLoadState = SaveAndLoadState::Success;
  OnLoadJsonComplete.Invoke(true);
}

void SaveAndLoadManager::LoadJsonFromResources(std::string_view folderUrl,
                                               std::string_view fileUrl) {
  // Unlike the data file loader, this one leaves currentFolderURL and currentFileURL as they were
  // and passes fileUrl on without adding ".json".
  CurrentSaveAndLoadState = SaveAndLoadState::Loading;
  Result<std::string> text = LoadTextResource(PlatformInfo::Current().folders.resources,
                                              std::string(folderUrl) + "/" + std::string(fileUrl));
  if (!text) return FailLoad("Load Fail!", "LoadJson: " + text.error());

  currentJsonStringLoaded = std::move(*text);
  CurrentSaveAndLoadState = SaveAndLoadState::Success;
  OnLoadJsonComplete.Invoke(true);
  LogToConsole("Load Success!");
  LogToConsole("json: " + currentJsonStringLoaded);
}

// The names are taken by value because the routine uses them again after it has been suspended,
// when a caller's views could have expired.
Routine SaveAndLoadManager::SaveDefaultJsonIfNotExistData(std::string folderUrl,
                                                          std::string fileUrl,
                                                          bool createFolderIfNotExist) {
  // Checked after the frame's wait, since the manager may be destroyed meanwhile; members must not
  // be touched before that check.
  Ref<SaveAndLoadManager> self(this);
  // Must come before SaveJson, which would otherwise end in plain Success and make the test below
  // stop the routine without reloading.
  CurrentSaveAndLoadState = SaveAndLoadState::SavingDefaultData;
  SaveJson(folderUrl, fileUrl, currentJsonStringLoaded, createFolderIfNotExist);
  // The save has ended by now; the reload follows on the next frame. Waiting on the shared
  // state instead could wait for ever if another operation overwrote it meanwhile.
  if (CurrentSaveAndLoadState != SaveAndLoadState::SavingDefaultDataSuccess) co_return;
  co_await NextFrame();
  if (!self) co_return;
  // Reload the file just written. The last LoadJson usually read the defaults from the
  // built-in resources, where the data file's name does not exist.
  LoadJson(folderUrl, fileUrl, AssetsFolderType::StreamingAssets);
}

// Answers by return value alone and leaves CurrentSaveAndLoadState as it was, so it can be called
// between a load and the reading of its outcome.
bool SaveAndLoadManager::CheckIfDirectoryExist(std::string_view folderUrl,
                                               bool createFolderIfNotExist) {
  // With an empty file name the path is the folder itself.
  Result<fs::path> folder = JsonFile(folderUrl, "");
  if (!folder) {
    ReportFailure("CheckIfDirectoryExist: " + folder.error());
    return false;
  }
  if (IsFolder(*folder)) return true;
  // A missing folder is a normal answer here, so it is not reported as a failure.
  if (!createFolderIfNotExist) return false;
  if (Status made = CreateFolders(*folder); !made) {
    ReportFailure("CheckIfDirectoryExist: " + made.error());
    return false;
  }
  return true;
}

// Plain text joining: "scores" and [1,2] give {"scores":[1,2]}. Nothing is escaped or parsed, so
// the name must need no escaping and the value must be complete JSON; an empty value gives invalid
// JSON.
std::string SaveAndLoadManager::FixJsonMainArray(std::string_view containerName,
                                                 std::string_view value) {
  std::string key = containerName.empty() ? "\"Items\"" : "\"" + std::string(containerName) + "\"";
  return "{" + key + ":" + std::string(value) + "}";
}

void SaveAndLoadManager::SavePrefsStringData(std::string_view id, std::string data) {
  Preferences::Shared().SetString(id, std::move(data));
}

std::optional<std::string> SaveAndLoadManager::LoadPrefsStringData(std::string_view id) const {
  const Preferences& prefs = Preferences::Shared();
  // Tells a key that was never stored from one stored with an empty string.
  if (!prefs.HasKey(id)) return std::nullopt;
  return prefs.GetString(id);
}

// The clock is read once, so all seven parts belong to the same moment. Without padding, stamps do
// not sort by time as text: one starting "10_" comes before one starting "9_".
std::string SaveAndLoadManager::DateStamp() {
  const LocalDateTime now = LocalNow();
  return fmt::format("{}_{}_{}_{}_{}_{}_{}", now.month, now.day, now.year, now.hour, now.minute,
                     now.second, now.millisecond);
}

void SaveAndLoadManager::FinishImageSave(bool success) {
  OnSaveImageToFolderCallback.Invoke(success);
}

// Each way out goes through FinishImageSave exactly once, so a listener gets one result per call.
void SaveAndLoadManager::SaveImageToFolder(bool saveToLocal, bool saveToGallery,
                                           std::string_view album, std::string_view imageName,
                                           bool addDateTime, const TexturePtr& currentScreenshot) {
  // Taken once, so the gallery copy and a dated album file carry the same stamp.
  const std::string stamp = DateStamp();
  const PlatformInfo& info = PlatformInfo::Current();
  const bool keepsAlbums = IsPhone(info.platform) || info.platform == RuntimePlatform::LinuxPlayer;
  // Other platforms store nothing and report true. This comes before the picture check, so a null
  // picture also reports true there.
  if (!IsWindowsOrMac(info.platform) && !keepsAlbums) return FinishImageSave(true);
  if (!currentScreenshot) {
    ReportFailure("SaveImageToFolder: no picture to save in " + std::string(album));
    return FinishImageSave(false);
  }
  Result<std::vector<std::uint8_t>> jpeg = EncodeJpeg(*currentScreenshot);
  if (!jpeg) {
    ReportFailure("SaveImageToFolder: " + jpeg.error());
    return FinishImageSave(false);
  }

  std::string fileName(imageName);
  // Without the stamp, a second save under the same name replaces the first file.
  if (addDateTime) fileName += "_" + stamp;
  // On Windows and Mac this stays the base, and saveToLocal and saveToGallery are not consulted.
  fs::path base = info.folders.streamingAssets;
  if (keepsAlbums) {
    // Phones (and this desktop, whose gallery is the pictures folder) save to the device
    // gallery on request, and to the album only when asked to.
    if (saveToGallery) {
      const std::string galleryName = std::string(imageName) + "_" + stamp + ".jpg";
      // The gallery copy is dated even when addDateTime is false. Its permission answer is logged
      // but does not change the reported result.
      GalleryPermission answer = Gallery::Current().SaveImage(*jpeg, album, galleryName);
      LogToConsole("Permission result: " + std::string(GalleryPermissionName(answer)));
    }
    if (!saveToLocal) return FinishImageSave(true);
    // Relies on ImageFolder giving a folder for each platform in keepsAlbums; a platform added
    // there needs one too.
    base = *ImageFolder(info.platform, info.folders);
  }

  Result<fs::path> folder = PathInside(base, album);
  // From here `saved` carries the first failure: later steps are skipped once it is set, and its
  // error is the one reported. A good `saved` also means `folder` holds a path, which is why the
  // lines below may dereference it.
  Status saved = folder ? CheckPlainName(fileName + ".jpg") : Status(folder.failure());
  if (saved && IsWindowsOrMac(info.platform)) {
    LogToConsole("fullPath: " + (*folder / fileName).string());
  }
  if (saved && !IsFolder(*folder)) saved = CreateFolders(*folder);
  if (saved) saved = WriteFileAtomically(*folder / (fileName + ".jpg"), *jpeg);
  if (!saved) {
    ReportFailure("SaveImageToFolder: " + saved.error());
    return FinishImageSave(false);
  }
  FinishImageSave(true);
}

// An empty album name stands for the image folder itself; DeleteImageFile uses that to get its
// base.
Result<fs::path> SaveAndLoadManager::AlbumFolder(std::string_view album) {
  const PlatformInfo& info = PlatformInfo::Current();
  std::optional<fs::path> base = ImageFolder(info.platform, info.folders);
  if (!base) return Error{std::string(PlatformName(info.platform)) + " keeps no album folders"};
  return PathInside(*base, album);
}

// Rebuilds the path from the base folder instead of deleting the one given, so the same PathInside
// rule applies as for album names.
Status SaveAndLoadManager::DeleteImageFile(const fs::path& path) {
  Result<fs::path> base = AlbumFolder("");
  if (!base) return base.failure();
  // Resolves dots by text alone: with base /pics, /pics/trip/../a.jpg becomes a.jpg, while
  // /pics/../other/a.jpg becomes ../other/a.jpg.
  const fs::path relative = path.lexically_normal().lexically_relative(*base);
  // Empty means that no relative path exists, as between different roots. It is turned into an
  // error because an empty name would otherwise mean the base folder.
  Result<fs::path> inside =
      relative.empty() ? Result<fs::path>(Error{"empty"}) : PathInside(*base, relative.string());
  // The second test refuses the image folder itself, which does lie "inside" by the path rule.
  if (!inside || *inside == *base) {
    return Error{"cannot delete " + path.string() + ": not inside " + base->string()};
  }
  return DeleteFile(*inside);
}

// A caller cannot tell an empty album from a failed listing, since both give "0".
std::string SaveAndLoadManager::GetScreenshotsCountInFolder(std::string_view path) {
  Result<fs::path> folder = AlbumFolder(path);
  if (!folder) return "0";
  Result<std::vector<ListedFile>> files = ListFilesByCreation(*folder, "*.jpg");
  if (!files) return "0";
  for (const ListedFile& file : *files) LogToConsole("File Loaded: " + file.path.string());
  return std::to_string(files->size());
}

std::optional<std::vector<ImageFile>> SaveAndLoadManager::GetTexturesInFolder(
    std::string_view folder, int limitCount, bool inverseOrder) {
  const PlatformInfo& info = PlatformInfo::Current();
  // Needed for the messages only; AlbumFolder below works out and checks the path that is read.
  const std::optional<fs::path> base = ImageFolder(info.platform, info.folders);
  const std::string shown = (base ? base->string() : std::string()) + "/" + std::string(folder);
  LogToConsole(shown);
  Result<fs::path> album = AlbumFolder(folder);
  if (!album || !IsFolder(*album)) {
    LogToConsole("The Path: " + shown + " Not Exist");
    if (!album) Log::Warning("GetTexturesInFolder: {}", album.error());
    return std::nullopt;
  }
  Result<std::vector<ListedFile>> files = ListFilesByCreation(*album, "*.jpg");
  if (!files) {
    ReportFailure("GetTexturesInFolder: " + files.error());
    return std::nullopt;
  }
  // Reversed before the limit applies, so the limit keeps the newest: files A, B, C with a limit
  // of 2 give C, B.
  if (inverseOrder) std::reverse(files->begin(), files->end());

  // Raised to 1 before the cast, since a negative number would become a huge unsigned limit. Both
  // 0 and -5 give one image.
  const std::size_t limit = static_cast<std::size_t>(std::max(limitCount, 1));
  std::vector<ImageFile> images;
  for (const ListedFile& file : *files) {
    LogToConsole("File in Folder: " + file.path.string());
    // Skipped files use up neither the limit nor an id.
    if (!IsAcceptedImageExtension(file.path)) continue;
    Result<std::vector<std::uint8_t>> bytes = ReadImageFileBytes(file.path);
    if (!bytes) {
      ReportFailure("GetTexturesInFolder: " + bytes.error());
      // Drops the images already loaded as well, so a caller never gets a list cut short by a read
      // error.
      return std::nullopt;
    }
    ImageFile image;
    // The position in this result, counted from 0. The same file can get another id when the order
    // or the album's content changes.
    image.id = static_cast<int>(images.size());
    image.name = file.name;
    image.path = file.path.string();
    if (Result<TexturePtr> texture = DecodeImage(*bytes, image.path)) {
      image.texture = std::move(*texture);
      image.texture->name = file.name;
    } else {
      ReportFailure("GetTexturesInFolder: " + texture.error());
      image.texture = PlaceholderTexture(file.name);
    }
    images.push_back(std::move(image));
    // Tested after adding, so files beyond the limit are not read or decoded. An album without
    // matching files gives an empty list, not nullopt.
    if (images.size() >= limit) break;
  }
  return images;
}

SpritePtr SaveAndLoadManager::GetSpriteImageFromResourcers(std::string_view path) {
  Result<fs::path> file =
      FindResource(PlatformInfo::Current().folders.resources, path, kImageResourceExtensions);
  // A failed lookup is carried on as a failed texture, so the one check below handles both a
  // missing file and one that does not load.
  Result<TexturePtr> texture = file ? LoadTexture(*file) : Result<TexturePtr>(file.failure());
  if (!texture) {
    Log::Warning("GetSpriteImageFromResourcers: {}", texture.error());
    return nullptr;
  }
  return Sprite::Whole(std::move(*texture));
}

VideoClipPtr SaveAndLoadManager::GetVideoClipFromResourcers(std::string_view path) {
  Result<fs::path> file =
      FindResource(PlatformInfo::Current().folders.resources, path, kVideoResourceExtensions);
  if (!file) {
    Log::Warning("GetVideoClipFromResourcers: {}", file.error());
    return nullptr;
  }
  // The clip gets the file's name without its extension, "intro" for intro.mp4, and its path. The
  // file is not opened here, so a damaged video does not show up at this point.
  return std::make_shared<VideoClip>(VideoClip{file->stem().string(), *file});
}

}  // namespace pelko
