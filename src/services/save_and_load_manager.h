#pragma once
// The app's local file store: JSON text files in the platform's data folder, JSON text
// from the built-in resources, JPEG photos in album folders (and, on phones, the device
// gallery), album listings as loaded textures in creation order, and plain strings in the
// preferences store.
//
// Every operation but SaveDefaultJsonIfNotExistData runs to its end before it returns and
// leaves its outcome in `CurrentSaveAndLoadState` (the image operations leave it alone),
// so a caller that reads the state right after the call sees the final one. The field
// tells only the latest outcome: don't start a second operation while waiting on one.
//
// Folders come from the running platform (platform_info.h): JsonDataFolder for JSON,
// ImageFolder for albums. Folder, file and album names are kept inside their base folder;
// a refused name fails the operation like a missing file. Every write replaces its file
// atomically, so a crash mid-save leaves the previous content.
//
// Lines for the user go to the log console when one exists (LogToConsole); failures also
// go to the platform log with the reason, so they are never silent.
//
//   auto* store = SaveAndLoadManager::Instance.Get();
//   store->SaveJson("leaderboard", "data", json, true);
//   store->LoadJson("leaderboard", "data", AssetsFolderType::StreamingAssets);
//   if (store->CurrentSaveAndLoadState == SaveAndLoadState::Success)
//   Parse(store->currentJsonStringLoaded); std::optional<std::vector<ImageFile>> shots =
//   store->GetTexturesInFolder("album", 1, false);

#include <boost/describe.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/result.h"
#include "platform/media/texture.h"
#include "platform/media/video_clip.h"
#include "platform/store/platform_info.h"
#include "services/image_file.h"
#include "shell/manager_singleton.h"

namespace pelko {

enum class SaveAndLoadState {
  Unknown = 0,
  Saving = 1,
  Loading = 2,
  Success = 3,
  Fail = 4,
  NoDataForLoad = 5,  // set by no operation; callers treat it as an end state
  SavingDefaultData = 6,
  SavingDefaultDataSuccess = 7,
};
BOOST_DESCRIBE_ENUM(SaveAndLoadState, Unknown, Saving, Loading, Success, Fail, NoDataForLoad,
                    SavingDefaultData, SavingDefaultDataSuccess)

using LoadJsonCallback = CallbackList<bool>;
using SaveJsonCallback = CallbackList<bool>;
using SaveImageToFolderCallback = CallbackList<bool>;

class SaveAndLoadManager : public Manager<SaveAndLoadManager> {
 public:
  AssetsFolderType useAssetsFolder = AssetsFolderType::Resources;
  SaveAndLoadState CurrentSaveAndLoadState = SaveAndLoadState::Unknown;
  LoadJsonCallback OnLoadJsonComplete;
  SaveJsonCallback OnSaveJsonComplete;
  std::string currentFolderURL = "Data";
  std::string currentFileURL = "Data.json";
  std::string currentJsonStringLoaded;
  bool saveDefaultJsonIfNotExistData = false;
  bool useDebugLog = false;
  SaveImageToFolderCallback OnSaveImageToFolderCallback;

  // JSON files: <data folder>/<folderUrl>/<fileUrl>.json, or with `where` PersistentData
  // the same under the persistent data folder, which every platform lets the app write
  // (load those with LoadJson(..., PersistentData)). The resources are read-only: Fail.
  void SaveJson(std::string_view folderUrl, std::string_view fileUrl, std::string json,
                bool createFolderIfNotExist,
                AssetsFolderType where = AssetsFolderType::StreamingAssets);
  void LoadJson(std::string_view folderUrl, std::string_view fileUrl,
                AssetsFolderType assetsFolder);
  void LoadJsonFromStreamingAssets(std::string_view folderUrl, std::string_view fileUrl);
  // The data file in the folder of `where` (StreamingAssets or PersistentData).
  void LoadJsonFromDataFile(std::string_view folderUrl, std::string_view fileUrl,
                            AssetsFolderType where);
  // The built-in text resource <folderUrl>/<fileUrl> (any text extension).
  void LoadJsonFromResources(std::string_view folderUrl, std::string_view fileUrl);
  // Step routine: saves `currentJsonStringLoaded` (say, defaults just read from the
  // resources) as the data file and, the next frame, loads that file again. Ends without
  // loading when the save failed. Start it on any behaviour, or co_await it in a routine.
  [[nodiscard]] Routine SaveDefaultJsonIfNotExistData(std::string folderUrl, std::string fileUrl,
                                                      bool createFolderIfNotExist);
  // `folderUrl` inside the data folder; true when it exists or was created now.
  [[nodiscard]] bool CheckIfDirectoryExist(std::string_view folderUrl, bool createFolderIfNotExist);
  // {"Items":<value>} (or {"<containerName>":<value>}): a top-level JSON array made
  // readable by the record serialiser.
  [[nodiscard]] static std::string FixJsonMainArray(std::string_view containerName,
                                                    std::string_view value);

  void SavePrefsStringData(std::string_view id, std::string data);
  [[nodiscard]] std::optional<std::string> LoadPrefsStringData(std::string_view id) const;

  // Stores a JPEG of the texture: in the album folder, and on phones in the device
  // gallery. Reports through OnSaveImageToFolderCallback (false when the picture could
  // not be encoded or written).
  void SaveImageToFolder(bool saveToLocal, bool saveToGallery, std::string_view album,
                         std::string_view imageName, bool addDateTime,
                         const TexturePtr& currentScreenshot);
  // The number of ".jpg" files in the album folder, as decimal text; "0" on any failure.
  [[nodiscard]] std::string GetScreenshotsCountInFolder(std::string_view path);
  // The album's images in creation order (newest first with `inverseOrder`), at most
  // `limitCount` (at least one). None when the album does not exist or a file cannot be
  // read; a file that does not decode is listed with a placeholder texture.
  [[nodiscard]] std::optional<std::vector<ImageFile>> GetTexturesInFolder(std::string_view folder,
                                                                          int limitCount,
                                                                          bool inverseOrder);
  [[nodiscard]] SpritePtr GetSpriteImageFromResourcers(std::string_view path);
  [[nodiscard]] VideoClipPtr GetVideoClipFromResourcers(std::string_view path);

  // The album folder <image folder>/<album> of the running platform (none: the platform
  // keeps no albums, or the name was refused). For callers that act on album files.
  [[nodiscard]] static Result<std::filesystem::path> AlbumFolder(std::string_view album);
  // Deletes an image file that lies inside the running platform's image folder; paths
  // anywhere else are refused.
  [[nodiscard]] static Status DeleteImageFile(const std::filesystem::path& path);

  // The date stamp of photo names: month, day, year, hour, minute, second and millisecond
  // without leading zeros, joined by "_" ("3_7_2026_14_5_9_42").
  [[nodiscard]] static std::string DateStamp();

  BOOST_DESCRIBE_CLASS(SaveAndLoadManager, (),
                       (dontDestroyOnLoad, useAssetsFolder, CurrentSaveAndLoadState,
                        currentFolderURL, currentFileURL, currentJsonStringLoaded,
                        saveDefaultJsonIfNotExistData, useDebugLog),
                       (), ())

 protected:
  void Start() override;  // InitTest

 private:
  void FailSave(std::string_view reason);
  void FailLoad(std::string_view consoleText, std::string_view reason);
  void FinishImageSave(bool success);
};

}  // namespace pelko
