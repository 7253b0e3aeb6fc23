/*
 * Exercises SaveAndLoadManager on real files inside a temporary folder, with the platform swapped
 * by the tests. JSON goes from SaveJson to a file in a folder chosen by platform and folder type,
 * and LoadJson brings it back into currentJsonStringLoaded, which a failed load leaves as it was.
 * Images take a similar path into albums and, on phones, to the gallery. Each operation reports
 * through a state, a return value or a callback, and the fixture collects the callback results in
 * order. Names that lead out of their folder must be refused.
 */
#include "services/save_and_load_manager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/local_time.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/media/texture_io.h"
#include "platform/native/gallery.h"
#include "platform/store/atomic_file.h"
#include "platform/store/file_listing.h"
#include "platform/store/preferences.h"
#include "platform/store/record_json.h"
#include "shell/debug_log_manager.h"
#include "support/album_files.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::JpegOf;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteInCreationOrder;

// The member is called Items because FixJsonMainArray wraps an array under that key when no name
// is given, and FromJson matches keys to member names.
struct ScoreList {
  std::vector<int> Items;
};
BOOST_DESCRIBE_STRUCT(ScoreList, (), (Items))

std::string ReadText(const fs::path& path) {
  Result<std::string> text = ReadTextFile(path);
  return text ? *text : "<unreadable: " + text.error() + ">";
}

std::vector<std::string> Names(const std::vector<ImageFile>& images) {
  std::vector<std::string> names;
  for (const ImageFile& image : images) names.push_back(image.name);
  return names;
}

// The temporary folder is declared first and so removed last, after the engine and its components.
// The three result vectors get one entry per callback, which lets tests check how many times each
// was raised as well as its value.
struct SaveAndLoadTest : ::testing::Test {
  TempFolder temp;
  Engine engine;
  AppFolders folders;
  DebugLogManager* console = nullptr;
  SaveAndLoadManager* store = nullptr;
  std::vector<bool> saveResults, loadResults, imageResults;

  SaveAndLoadTest() {
    // These are paths only; nothing is created here. Several tests rely on that when they check
    // that a refused or failed call made no folder.
    folders.persistentData = temp.path() / "persistent";
    folders.data = temp.path() / "app";
    // Named differently from data / "StreamingAssets", the folder expected for OSXPlayer, so the
    // two cannot be mistaken for each other.
    folders.streamingAssets = temp.path() / "app" / "Streaming";
    folders.resources = temp.path() / "resources";
    folders.temporaryCache = temp.path() / "cache";
    folders.config = temp.path() / "config";
    // Set before the components are created, so a platform and its folders are already in place
    // for them.
    Use(RuntimePlatform::Android);
    Preferences::UseSharedFolder(folders.config);

    console = &GameObject::Create("Console").AddComponent<DebugLogManager>();
    console->useDebugLog = true;
    store = &GameObject::Create("Store").AddComponent<SaveAndLoadManager>();
    store->OnSaveJsonComplete.Add([this](bool ok) { saveResults.push_back(ok); });
    store->OnLoadJsonComplete.Add([this](bool ok) { loadResults.push_back(ok); });
    store->OnSaveImageToFolderCallback.Add([this](bool ok) { imageResults.push_back(ok); });
  }

  // Replaces the whole platform record. Tests call it between operations on the same store, which
  // must therefore look the platform up on each call rather than keep the one it started with.
  void Use(RuntimePlatform platform) {
    PlatformInfo info;
    info.platform = platform;
    info.version = "1.2.3";
    info.folders = folders;
    PlatformInfo::SetCurrent(info);
  }

  void WriteResource(const std::string& relative, const std::string& text) {
    const fs::path path = folders.resources / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // Matches a whole console entry: "] - " closes the prefix and the blank line ends the message. A
  // longer message that merely begins with the same text does not count.
  [[nodiscard]] bool ConsoleSaid(std::string_view text) const {
    return console->logText().find("] - " + std::string(text) + "\n\n") != std::string::npos;
  }

  // Lists regular files anywhere under the temporary folder; empty directories do not show. The
  // order is unspecified, so comparing the result with a list is only sound for one file or none.
  [[nodiscard]] std::vector<fs::path> AllFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
  }
};

TEST_F(SaveAndLoadTest, ThePersistentDataFolderTakesJsonOnEveryPlatform) {
  for (RuntimePlatform platform :
       {RuntimePlatform::Android, RuntimePlatform::WindowsPlayer, RuntimePlatform::OSXPlayer,
        RuntimePlatform::OSXEditor, RuntimePlatform::LinuxEditor, RuntimePlatform::WebGLPlayer}) {
    SCOPED_TRACE(std::string(PlatformName(platform)));
    Use(platform);
    // Naming PersistentData goes round the platform's own choice of folder, so it also works on
    // OSXEditor, LinuxEditor and WebGLPlayer, which have no JSON data folder of their own.
    store->SaveJson("leaderboard", "data", R"({"n":1})", true, AssetsFolderType::PersistentData);
    EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
    EXPECT_EQ(ReadText(folders.persistentData / "leaderboard" / "data.json"), R"({"n":1})");
    // Emptied so that the text checked below can only come from the load.
    store->currentJsonStringLoaded.clear();
    store->LoadJson("leaderboard", "data", AssetsFolderType::PersistentData);
    EXPECT_EQ(store->currentJsonStringLoaded, R"({"n":1})");
  }
  // The built-in resources are read-only.
  store->SaveJson("Json", "TestQuestionsJson", "{}", true, AssetsFolderType::Resources);
  // Refused even though creating the folder was allowed, and the resources folder must not appear
  // as a side effect.
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_FALSE(fs::exists(folders.resources));
}

TEST_F(SaveAndLoadTest, JsonRoundTripsInEachPlatformsDataFolder) {
  struct Row {
    RuntimePlatform platform;
    fs::path base;
  };
  const Row rows[] = {
      {RuntimePlatform::Android, folders.persistentData},
      {RuntimePlatform::IPhonePlayer, folders.persistentData},
      {RuntimePlatform::WindowsPlayer, folders.streamingAssets},
      {RuntimePlatform::WindowsEditor, folders.streamingAssets},
      {RuntimePlatform::OSXPlayer, folders.data / "StreamingAssets"},
      {RuntimePlatform::LinuxPlayer, folders.persistentData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(PlatformName(row.platform)));
    Use(row.platform);
    // The platform number makes each row's text different. Android, iPhone and LinuxPlayer share
    // one folder, so a file left by an earlier row would not pass for the new one.
    const std::string json = R"({"score":)" + std::to_string(static_cast<int>(row.platform)) + "}";
    // Without a folder type the save goes to the platform's data folder, the same one LoadJson
    // reaches below through StreamingAssets.
    store->SaveJson("leaderboard", "data", json, true);
    EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
    EXPECT_EQ(ReadText(row.base / "leaderboard" / "data.json"), json);
    EXPECT_EQ(store->currentFileURL, "data.json");

    store->currentJsonStringLoaded = "stale";
    store->LoadJson("leaderboard", "data", AssetsFolderType::StreamingAssets);
    EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
    EXPECT_EQ(store->currentJsonStringLoaded, json);
    EXPECT_EQ(store->useAssetsFolder, AssetsFolderType::StreamingAssets);
  }
  // One result per row: each save and load raises its callback exactly once.
  EXPECT_EQ(saveResults, std::vector<bool>(std::size(rows), true));
  EXPECT_EQ(loadResults, std::vector<bool>(std::size(rows), true));
  EXPECT_TRUE(ConsoleSaid("Data Saved"));
  EXPECT_TRUE(ConsoleSaid("Data Loaded"));
}

TEST_F(SaveAndLoadTest, PlatformWithoutDataFolderFailsSavesAndLoadsVisibly) {
  for (RuntimePlatform platform :
       {RuntimePlatform::OSXEditor, RuntimePlatform::WebGLPlayer, RuntimePlatform::LinuxEditor}) {
    SCOPED_TRACE(std::string(PlatformName(platform)));
    Use(platform);
    Log::Capture log;
    store->currentJsonStringLoaded = "previous";
    store->LoadJson("leaderboard", "data", AssetsFolderType::StreamingAssets);
    EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
    // A failed load must not clear or replace the text, since callers may still be using it.
    EXPECT_EQ(store->currentJsonStringLoaded, "previous");
    store->SaveJson("leaderboard", "data", "{}", true);
    EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
    EXPECT_TRUE(log.Contains(std::string(PlatformName(platform)) + " keeps no JSON data folder"));
  }
  EXPECT_EQ(saveResults, std::vector<bool>(3, false));
  EXPECT_EQ(loadResults, std::vector<bool>(3, false));
  EXPECT_TRUE(ConsoleSaid("Data Not Exist"));
  // The saves were allowed to create folders, yet no file may turn up anywhere.
  EXPECT_TRUE(AllFiles().empty());
}

TEST_F(SaveAndLoadTest, SaveIntoMissingFolderWritesNothingUnlessAskedToCreateIt) {
  store->SaveJson("Scores/Weekly", "best", "[1]", false);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_EQ(saveResults, std::vector<bool>{false});
  EXPECT_FALSE(fs::exists(folders.persistentData / "Scores"));

  // With false this only looks; with true it creates the missing folders and reports that they
  // exist. The same save that failed above then succeeds without being allowed to create anything.
  EXPECT_FALSE(store->CheckIfDirectoryExist("Scores/Weekly", false));
  EXPECT_TRUE(store->CheckIfDirectoryExist("Scores/Weekly", true));
  store->SaveJson("Scores/Weekly", "best", "[1]", false);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
  EXPECT_EQ(ReadText(folders.persistentData / "Scores" / "Weekly" / "best.json"), "[1]");
  // The recorded folder ends in a slash, so a file name can be appended directly.
  EXPECT_EQ(store->currentFolderURL, (folders.persistentData / "Scores" / "Weekly").string() + "/");
}

TEST_F(SaveAndLoadTest, LoadOfMissingFileFailsAndKeepsThePreviousText) {
  store->currentJsonStringLoaded = R"({"kept":true})";
  store->LoadJson("leaderboard", "absent", AssetsFolderType::StreamingAssets);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_EQ(store->currentJsonStringLoaded, R"({"kept":true})");
  EXPECT_EQ(loadResults, std::vector<bool>{false});
  EXPECT_TRUE(ConsoleSaid("Data Not Exist"));
}

TEST_F(SaveAndLoadTest, BuiltInResourceLoadsByNameWithoutExtension) {
  WriteResource("Json/TestQuestionsJson.json", R"({"Items":[3]})");
  store->LoadJson("Json", "TestQuestionsJson", AssetsFolderType::Resources);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
  EXPECT_EQ(store->currentJsonStringLoaded, R"({"Items":[3]})");
  EXPECT_TRUE(ConsoleSaid("Load Success!"));
  EXPECT_TRUE(ConsoleSaid(R"(json: {"Items":[3]})"));

  // A missing resource fails like a missing file and leaves the JSON of the earlier load in place.
  store->LoadJson("Json", "Missing", AssetsFolderType::Resources);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_EQ(store->currentJsonStringLoaded, R"({"Items":[3]})");
  EXPECT_TRUE(ConsoleSaid("Load Fail!"));
  EXPECT_EQ(loadResults, (std::vector<bool>{true, false}));
}

TEST_F(SaveAndLoadTest, DefaultDataIsSavedAsTheDataFileAndLoadedAgainTheNextFrame) {
  WriteResource("Defaults/Scores.json", R"({"Items":[10,20]})");
  // Loaded first because SaveDefaultJsonIfNotExistData takes no text: what it writes is whatever
  // currentJsonStringLoaded holds at that moment.
  store->LoadJson("Defaults", "Scores", AssetsFolderType::Resources);
  ASSERT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);

  RoutineHandle routine =
      store->StartRoutine(store->SaveDefaultJsonIfNotExistData("leaderboard", "data", true));
  // The routine runs up to its first wait inside StartRoutine, so the file is written before a
  // frame has passed. Only the load waits for the next frame, which is why there is still one load
  // result here and two after the step.
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::SavingDefaultDataSuccess);
  EXPECT_EQ(ReadText(folders.persistentData / "leaderboard" / "data.json"), R"({"Items":[10,20]})");
  EXPECT_EQ(loadResults.size(), 1u);
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
  EXPECT_EQ(loadResults.size(), 2u);
  EXPECT_FALSE(store->IsRunning(routine));
  EXPECT_EQ(FromJson<ScoreList>(store->currentJsonStringLoaded)->Items, (std::vector<int>{10, 20}));
}

TEST_F(SaveAndLoadTest, DefaultDataWhoseSaveFailsIsNotLoaded) {
  store->currentJsonStringLoaded = "{}";
  // The folder does not exist and false forbids creating it, so the save fails. The three frames
  // below give a wrongly continued routine time to load, which would add a load result.
  RoutineHandle routine =
      store->StartRoutine(store->SaveDefaultJsonIfNotExistData("missing", "data", false));
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  engine.StepFrames(3);
  EXPECT_FALSE(store->IsRunning(routine));
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_TRUE(loadResults.empty());
}

TEST_F(SaveAndLoadTest, FixJsonMainArrayWrapsAValueUnderItemsOrTheGivenName) {
  // An empty name falls back to Items. The value is inserted as it stands, without parsing, as the
  // space kept in "[1, 2]" shows.
  EXPECT_EQ(SaveAndLoadManager::FixJsonMainArray("", "[]"), R"({"Items":[]})");
  EXPECT_EQ(SaveAndLoadManager::FixJsonMainArray("Rows", "[1, 2]"), R"({"Rows":[1, 2]})");
  Result<ScoreList> read = FromJson<ScoreList>(SaveAndLoadManager::FixJsonMainArray("", "[4,5]"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->Items, (std::vector<int>{4, 5}));
}

TEST_F(SaveAndLoadTest, FailedReplaceAndCrashLeftoversNeverLoseTheGoodFile) {
  const fs::path file = folders.persistentData / "leaderboard" / "data.json";
  store->SaveJson("leaderboard", "data", R"({"good":1})", true);
  ASSERT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Success);
  // What a crash in the middle of an earlier save leaves behind.
  const fs::path leftover = file.parent_path() / ".data.json.tmp-Ab12Cd";
  std::ofstream(leftover) << R"({"half)";
  // Makes sure the invented name is one that counts as a temporary of data.json; otherwise its
  // removal below would not be a fair thing to ask for.
  ASSERT_TRUE(IsTemporaryFor(file, leftover));
  {
    // Lives in its own block so that the limit is lifted before the load. The text is 4098 bytes,
    // far beyond 64, so the write breaks off partway.
    testing::FileSizeLimit limit(64);  // a full disk: this write is cut short
    store->SaveJson("leaderboard", "data", std::string(4096, ' ') + "{}", true);
  }
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_EQ(saveResults, (std::vector<bool>{true, false}));

  store->LoadJson("leaderboard", "data", AssetsFolderType::StreamingAssets);
  EXPECT_EQ(store->currentJsonStringLoaded, R"({"good":1})");
  // By now the old leftover has been cleared, and the file list below shows that the failed save
  // left no temporary of its own either.
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(AllFiles(), std::vector<fs::path>{file});
}

TEST_F(SaveAndLoadTest, NamesThatClimbOutOfTheirFolderAreRefused) {
  fs::create_directories(folders.persistentData);
  // Placed where LoadJson("..", "secret") would find it, so the failure below has to come from
  // refusing the name and not from a missing file.
  std::ofstream(temp.path() / "secret.json") << "{}";
  store->SaveJson("..", "escaped", "{}", true);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  // Both parts of the path are checked: here the folder is fine and the file name climbs out,
  // while above it was the folder.
  store->SaveJson("leaderboard", "../../escaped", "{}", true);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  store->LoadJson("..", "secret", AssetsFolderType::StreamingAssets);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  store->LoadJson("../..", "secret", AssetsFolderType::Resources);
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_FALSE(store->CheckIfDirectoryExist("../made", true));

  const auto shot = std::make_shared<Texture>(2, 2, PixelFormat::RGB24);
  store->SaveImageToFolder(true, false, "../album", "shot", false, shot);
  store->SaveImageToFolder(true, false, "album", "../shot", false, shot);
  EXPECT_EQ(imageResults, (std::vector<bool>{false, false}));
  EXPECT_EQ(store->GetTexturesInFolder("..", 10, false), std::nullopt);
  // The one file written by the test is still the only one, so none of the refused calls wrote
  // anything, inside or outside the folder.
  EXPECT_EQ(AllFiles(), std::vector<fs::path>{temp.path() / "secret.json"});
}

TEST_F(SaveAndLoadTest, AlbumListsJpegsInCreationOrderWithIdsAndLimit) {
  const fs::path album = folders.persistentData / "album";
  fs::create_directories(album);
  // b is made first: name order and creation order disagree.
  WriteInCreationOrder(album, {"b.jpg", "a.jpg", "c.JPG", "d.png"});

  // Four files were written but two are listed: c.JPG and d.png are left out, so the extension
  // must be .jpg in lower case.
  auto images = store->GetTexturesInFolder("album", 10, false);
  ASSERT_TRUE(images);
  EXPECT_EQ(Names(*images), (std::vector<std::string>{"b.jpg", "a.jpg"}));
  EXPECT_EQ((*images)[0].id, 0);
  EXPECT_EQ((*images)[1].id, 1);
  EXPECT_EQ((*images)[1].path, (album / "a.jpg").string());
  ASSERT_TRUE((*images)[0].texture);
  EXPECT_EQ((*images)[0].texture->width(), 4);  // b.jpg was written 4 wide, a.jpg 5
  EXPECT_EQ((*images)[1].texture->width(), 5);

  // The last argument turns the order round to a, b. Ids are given by position in the returned
  // list, so a.jpg, which had id 1 above, now has 0.
  images = store->GetTexturesInFolder("album", 10, true);
  ASSERT_TRUE(images);
  EXPECT_EQ(Names(*images), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ((*images)[0].id, 0);

  // The limit cuts the list after sorting, and values below 1 act like 1, so zero does not mean
  // "no limit" or "no images".
  for (int limit : {1, 0, -3}) {
    images = store->GetTexturesInFolder("album", limit, false);
    ASSERT_TRUE(images);
    EXPECT_EQ(Names(*images), std::vector<std::string>{"b.jpg"}) << "limit " << limit;
  }
  EXPECT_TRUE(ConsoleSaid("File in Folder: " + (album / "b.jpg").string()));
  // The count comes back as text and leaves out the same two files as the listing.
  EXPECT_EQ(store->GetScreenshotsCountInFolder("album"), "2");
}

TEST_F(SaveAndLoadTest, MissingAlbumGivesNoneAndCountZero) {
  // A missing folder gives no list at all, while an existing empty one gives an empty list;
  // callers can tell the two apart. The count does not make that difference visible for a missing
  // folder: it reads "0".
  EXPECT_EQ(store->GetTexturesInFolder("nowhere", 5, false), std::nullopt);
  EXPECT_TRUE(
      ConsoleSaid("The Path: " + (folders.persistentData / "nowhere").string() + " Not Exist"));
  EXPECT_EQ(store->GetScreenshotsCountInFolder("nowhere"), "0");
  fs::create_directories(folders.persistentData / "empty");
  auto images = store->GetTexturesInFolder("empty", 5, false);
  ASSERT_TRUE(images);
  EXPECT_TRUE(images->empty());
}

TEST_F(SaveAndLoadTest, UndecodableImageIsListedWithAPlaceholderAndReported) {
  const fs::path album = folders.persistentData / "album";
  fs::create_directories(album);
  WriteInCreationOrder(album, {"good.jpg"});
  std::ofstream(album / "zbroken.jpg") << "not a picture at all";
  Log::Capture log;
  auto images = store->GetTexturesInFolder("album", 10, false);
  ASSERT_TRUE(images);
  ASSERT_EQ(Names(*images), (std::vector<std::string>{"good.jpg", "zbroken.jpg"}));
  ASSERT_TRUE((*images)[1].texture);
  // A file that can be read but not decoded keeps its place and gets a placeholder 2 pixels wide,
  // so the rest of the album stays usable.
  EXPECT_EQ((*images)[1].texture->width(), 2);
  EXPECT_TRUE(log.Contains((album / "zbroken.jpg").string()));
}

TEST_F(SaveAndLoadTest, UnreadableImageEndsTheListingWithNoImages) {
  const fs::path album = folders.persistentData / "album";
  fs::create_directories(album);
  WriteInCreationOrder(album, {"good.jpg", "huge.jpg"});
  // A (sparse) file beyond the image size limit cannot be read.
  fs::resize_file(album / "huge.jpg", kMaxImageFileBytes + 1);
  Log::Capture log;
  // A file that cannot be read is treated more strictly than one that cannot be decoded: the whole
  // listing is given up, good.jpg included.
  EXPECT_EQ(store->GetTexturesInFolder("album", 10, false), std::nullopt);
  EXPECT_TRUE(log.Contains((album / "huge.jpg").string()));
}

TEST_F(SaveAndLoadTest, ImageSavesFollowEachPlatformsRules) {
  // Holds the clock for the whole test, because each stamped save asks for the time again. The
  // stamp is month, day, year, hour, minute, second and a last field, unpadded: the fifth minute
  // is written 5, not 05.
  ScopedLocalTime fixed(LocalDateTime{2026, 3, 7, 14, 5, 9, 42});
  const std::string stamp = "3_7_2026_14_5_9_42";
  EXPECT_EQ(SaveAndLoadManager::DateStamp(), stamp);
  const auto shot = std::make_shared<Texture>(6, 4, PixelFormat::RGB24);

  struct Row {
    RuntimePlatform platform;
    bool saveToLocal, saveToGallery, addDateTime;
    std::optional<fs::path> localFile;  // none: nothing written locally
    bool toGallery;
  };
  const fs::path persistent = folders.persistentData / "A";
  const fs::path streaming = folders.streamingAssets / "A";
  const std::string stamped = "screenshot_" + stamp + ".jpg";
  // On the phones the two flags decide where the picture goes. WindowsPlayer and OSXEditor write
  // to the streaming folder with saveToLocal false, and WebGLPlayer and LinuxEditor write nowhere
  // even with both flags set.
  const Row rows[] = {
      {RuntimePlatform::Android, true, false, true, persistent / stamped, false},
      {RuntimePlatform::IPhonePlayer, true, true, false, persistent / "screenshot.jpg", true},
      {RuntimePlatform::Android, false, true, false, std::nullopt, true},
      {RuntimePlatform::LinuxPlayer, true, false, false, persistent / "screenshot.jpg", false},
      {RuntimePlatform::WindowsPlayer, false, true, false, streaming / "screenshot.jpg", false},
      {RuntimePlatform::OSXEditor, false, false, true, streaming / stamped, false},
      {RuntimePlatform::WebGLPlayer, true, true, true, std::nullopt, false},
      {RuntimePlatform::LinuxEditor, true, true, true, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(PlatformName(row.platform)) + (row.saveToLocal ? " local" : "") +
                 (row.saveToGallery ? " gallery" : ""));
    Use(row.platform);
    // Both folders are emptied for each row, so the album count below sees only what this row
    // wrote.
    fs::remove_all(folders.persistentData);
    fs::remove_all(folders.streamingAssets);
    // Collects gallery saves for this row in memory, so the test can look at the album, name and
    // bytes that were handed over.
    Gallery::Recorder gallery;
    imageResults.clear();
    store->SaveImageToFolder(row.saveToLocal, row.saveToGallery, "A", "screenshot", row.addDateTime,
                             shot);
    // Success is reported on the platforms that write nothing as well, so true does not prove that
    // a file exists.
    EXPECT_EQ(imageResults, std::vector<bool>{true});
    if (row.localFile) {
      Result<TexturePtr> saved = LoadTexture(*row.localFile);
      ASSERT_TRUE(saved) << saved.error();
      EXPECT_EQ((*saved)->width(), 6);
      EXPECT_EQ(testing::ModeOf(*row.localFile), 0600u) << "the reader's photo is hers alone";
    }
    // Counts album folders over both possible places, so a picture saved to the right one and also
    // to the other would be noticed.
    const int albums = (fs::exists(persistent) ? 1 : 0) + (fs::exists(streaming) ? 1 : 0);
    EXPECT_EQ(albums, row.localFile ? 1 : 0);
    ASSERT_EQ(gallery.saved.size(), row.toGallery ? 1u : 0u);
    if (row.toGallery) {
      EXPECT_EQ(gallery.saved[0].album, "A");
      // The gallery name carries the stamp even in the rows where addDateTime is false; that flag
      // affects only the local file.
      EXPECT_EQ(gallery.saved[0].fileName, stamped);
      EXPECT_EQ(SniffImageFormat(gallery.saved[0].jpeg), ImageFormat::Jpeg);
    }
  }
  EXPECT_TRUE(ConsoleSaid("Permission result: Granted"));
  // Comes from the OSXEditor row. The logged path stops before the .jpg extension.
  EXPECT_TRUE(ConsoleSaid("fullPath: " + (streaming / ("screenshot_" + stamp)).string()));
}

TEST_F(SaveAndLoadTest, ImageSaveReplacesAnEarlierPhotoAndReportsAMissingPicture) {
  store->SaveImageToFolder(true, false, "album", "screenshot", false,
                           std::make_shared<Texture>(3, 3, PixelFormat::RGB24));
  store->SaveImageToFolder(true, false, "album", "screenshot", false,
                           std::make_shared<Texture>(8, 2, PixelFormat::RGB24));
  // Both saves used the same name, so one image remains, and its width of 8 shows that it is the
  // second.
  auto images = store->GetTexturesInFolder("album", 10, false);
  ASSERT_TRUE(images);
  ASSERT_EQ(images->size(), 1u);
  EXPECT_EQ((*images)[0].texture->width(), 8);

  Log::Capture log;
  // A null picture must still raise the callback, with false, so whoever waits for the result is
  // not left hanging.
  store->SaveImageToFolder(true, false, "album", "none", false, nullptr);
  EXPECT_EQ(imageResults, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(log.Contains("no picture"));
}

TEST_F(SaveAndLoadTest, DeletesOnlyFilesInsideTheImageFolder) {
  store->SaveImageToFolder(true, false, "album", "one", false,
                           std::make_shared<Texture>(2, 2, PixelFormat::RGB24));
  const fs::path photo = *SaveAndLoadManager::AlbumFolder("album") / "one.jpg";
  ASSERT_TRUE(fs::exists(photo));
  const fs::path outside = temp.path() / "keep.jpg";
  std::ofstream(outside) << "x";

  EXPECT_FALSE(SaveAndLoadManager::DeleteImageFile(outside));
  // Starts inside the image folder but resolves to keep.jpg outside it. Comparing only the
  // beginning of the path would accept it, so the dots have to be resolved first.
  EXPECT_FALSE(SaveAndLoadManager::DeleteImageFile(folders.persistentData / "album" / ".." / ".." /
                                                   "keep.jpg"));
  // The image folder itself is refused too; only something within it may be deleted.
  EXPECT_FALSE(SaveAndLoadManager::DeleteImageFile(folders.persistentData));
  EXPECT_TRUE(fs::exists(outside));
  Status deleted = SaveAndLoadManager::DeleteImageFile(photo);
  EXPECT_TRUE(deleted) << deleted.error();
  EXPECT_FALSE(fs::exists(photo));
  // Deleting a file that is no longer there counts as a failure, not as already done.
  EXPECT_FALSE(SaveAndLoadManager::DeleteImageFile(photo));  // already gone
}

TEST_F(SaveAndLoadTest, PrefsStringsRoundTripAndAnAbsentKeyReadsNone) {
  EXPECT_EQ(store->LoadPrefsStringData("greeting"), std::nullopt);
  store->SavePrefsStringData("greeting", "hola");
  EXPECT_EQ(store->LoadPrefsStringData("greeting"), "hola");
  // A separate Preferences object on the same folder finds the value, so the save went to that
  // folder and not just into the store's memory.
  Preferences reopened(folders.config);
  EXPECT_EQ(reopened.GetString("greeting"), "hola");
}

TEST_F(SaveAndLoadTest, SpritesAndClipsComeFromTheBuiltInResources) {
  fs::create_directories(folders.resources / "Images");
  WriteBytes(folders.resources / "Images" / "Cover.jpg", JpegOf(7, 5));
  // Plain text is enough here, since the clip only carries the path of the file and the content is
  // not decoded. The sprite above needs a real JPEG, because its width is read from the picture.
  WriteResource("Clips/Intro.mp4", "video bytes");
  SpritePtr sprite = store->GetSpriteImageFromResourcers("Images/Cover");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect.width, 7);
  EXPECT_EQ(store->GetSpriteImageFromResourcers("Images/Missing"), nullptr);
  VideoClipPtr clip = store->GetVideoClipFromResourcers("Clips/Intro");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->path, folders.resources / "Clips" / "Intro.mp4");
  // This would resolve to a folder beside resources, so the name is refused like the climbing
  // names for JSON and images.
  EXPECT_EQ(store->GetVideoClipFromResourcers("../Clips/Intro"), nullptr);
}

}  // namespace
}  // namespace pelko
