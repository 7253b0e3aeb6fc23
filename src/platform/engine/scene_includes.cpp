/*
 * Walks a parsed scene's object tree and swaps each include entry, in place, for the root object
 * of the file it names. Children are walked at the same depth, while an include reads its file,
 * applies the overrides and walks the new root one level deeper. One Expander serves the whole
 * walk, so its two counters add up over all the files of a load. A failure ends the walk and
 * leaves the entries swapped so far in the tree.
 */
#include "platform/engine/scene_includes.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/scene_builder.h"
#include "platform/store/atomic_file.h"
#include "platform/store/path_guard.h"

namespace pelko {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// The scene's own entries are at depth 0, so includes at depths 0 to 7 pass and a chain's ninth
// include is refused.
constexpr int kMaxIncludeDepth = 8;
// Bounds on one scene load, whatever its files: a few files that include each other many
// times over would otherwise multiply into millions of objects. The app's own scenes place
// a few dozen includes and a few thousand objects.
constexpr int kMaxIncludesPerLoad = 1000;
// An include counts twice, as the entry and as the root that replaces it: one whose root has three
// plain children adds 1 + 1 + 3 = 5.
constexpr int kMaxObjectsPerLoad = 50'000;
constexpr std::uintmax_t kMaxSceneFileBytes = std::uintmax_t{16} << 20;
constexpr std::array<std::string_view, 4> kOverridableKeys = {"name", "active", "layer", "tag"};

struct Expander {
  const fs::path& scenesFolder;
  json::storage_ptr storage;
  int includes = 0;
  int objects = 0;

  Status ExpandObjects(json::value& list, const fs::path& file, int depth) {
    json::array* objects = list.if_array();
    if (!objects) return Ok();  // the scene builder reports the wrong shape
    for (json::value& entry : *objects) {
      if (Status status = ExpandObject(entry, file, depth); !status) return status;
    }
    return Ok();
  }

  Status ExpandObject(json::value& entry, const fs::path& file, int depth) {
    json::object* object = entry.if_object();
    if (!object) return Ok();
    if (++objects > kMaxObjectsPerLoad) {
      return Fail(file.string() + ": the scene grows past " + std::to_string(kMaxObjectsPerLoad) +
                  " objects");
    }
    if (const json::value* include = object->if_contains("include")) {
      Result<json::value> placed = Included(*object, *include, file, depth);
      if (!placed) return placed.failure();
      // The assignment destroys the old entry, and with it what object and include point into, so
      // neither may be used afterwards.
      entry = std::move(*placed);
      return Ok();
    }
    if (json::value* children = object->if_contains("children")) {
      return ExpandObjects(*children, file, depth);
    }
    return Ok();
  }

  Result<json::value> Included(const json::object& entry, const json::value& include,
                               const fs::path& file, int depth) {
    const std::string where = file.string() + ": include";
    const json::string* name = include.if_string();
    if (!name) return Fail(where + ": \"include\" is a file name");
    const std::string target(name->data(), name->size());
    // Another key beside "include" fails instead of being dropped, so "children" or "components"
    // can't be added to a placed object here.
    for (const auto& [key, value] : entry) {
      if (key != "include" && std::find(kOverridableKeys.begin(), kOverridableKeys.end(), key) ==
                                  kOverridableKeys.end()) {
        return Fail(where + " \"" + target + "\": unknown key \"" + std::string(key) + "\"");
      }
    }
    if (depth >= kMaxIncludeDepth) {
      return Fail(where + " \"" + target + "\": includes nested too deep (a cycle?)");
    }
    if (++includes > kMaxIncludesPerLoad) {
      return Fail(where + " \"" + target + "\": more than " + std::to_string(kMaxIncludesPerLoad) +
                  " includes in one scene");
    }
    Result<fs::path> path = IncludedPath(file, target);
    if (!path) return Fail(where + " \"" + target + "\": " + path.error());
    Result<json::value> root = ReadRootObject(*path);
    if (!root) return Fail(where + " \"" + target + "\": " + root.error());
    // Overrides go in before the new root is expanded. If that root is itself an include entry,
    // they land beside its "include" and pass on to the next file: "name": "X" here replaces
    // "name": "Y" there, and the object finally placed is called X.
    for (const auto& [key, value] : entry) {
      if (key != "include") root->as_object()[key] = value;
    }
    if (Status nested = ExpandObject(*root, *path, depth + 1); !nested) {
      return Fail(where + " \"" + target + "\": " + nested.error());
    }
    return root;
  }

  // The include's path from the including file's folder, which must stay inside the
  // scenes folder.
  Result<fs::path> IncludedPath(const fs::path& file, const std::string& target) const {
    // Compares path text only, without asking the file system. With the folder scenes, the file
    // scenes/sections/album.json and the target photo.json give sections/photo.json. The empty
    // check must come first, as an empty path has no first part to look at.
    const fs::path from = file.parent_path().lexically_normal();
    const fs::path relativeFolder = from.lexically_relative(scenesFolder.lexically_normal());
    if (relativeFolder.empty() || *relativeFolder.begin() == "..") {
      return Fail("the including file is outside the scenes folder");
    }
    std::string relative = relativeFolder == "." ? std::string() : relativeFolder.generic_string();
    if (!relative.empty()) relative += '/';
    return PathInside(scenesFolder, relative + target);
  }

  Result<json::value> ReadRootObject(const fs::path& path) {
    Result<std::string> text = ReadTextFile(path, kMaxSceneFileBytes);
    if (!text) return text.failure();
    Result<json::value> parsed = ParseSceneText(*text, path.string(), storage);
    if (!parsed) return parsed.failure();
    const json::object* top = parsed->if_object();
    const json::value* objects = top ? top->if_contains("objects") : nullptr;
    const json::array* list = objects ? objects->if_array() : nullptr;
    if (!list || list->size() != 1 || !list->front().is_object()) {
      return Fail(path.string() + " must hold exactly one root object");
    }
    // A deep copy, because list points into parsed, which ends with this call.
    return json::value(list->front(), storage);
  }
};

}  // namespace

Status ExpandSceneIncludes(json::value& root, const fs::path& scenesFolder, const fs::path& file,
                           json::storage_ptr storage) {
  json::object* top = root.if_object();
  if (!top) return Ok();
  json::value* objects = top->if_contains("objects");
  if (!objects) return Ok();
  Expander expander{scenesFolder, std::move(storage)};
  return expander.ExpandObjects(*objects, file, 0);
}

}  // namespace pelko
