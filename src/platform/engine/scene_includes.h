#pragma once
// Scene files may place another scene file's object in their tree, so that each section of
// the app lives in a file of its own. An object entry
//
//   {"include": "sections/album.json", "name": "Album", "active": false}
//
// is replaced by the single root object of that file (its path taken from the including
// file's folder, and kept inside the scenes folder); "name", "active", "layer" and "tag"
// beside "include" override the root's own. Included files may include further files, up
// to a small depth that also stops cycles. Expansion happens right after parsing, before
// anything is built, so references resolve against objects as placed.
//
//   Result<json::value> root = ParseSceneText(text, file.string(), storage);
//   if (root) status = ExpandSceneIncludes(*root, scenesFolder, file, storage);

#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>
#include <filesystem>

#include "platform/engine/result.h"

namespace pelko {

// `scenesFolder` bounds every included path; `file` is the file `root` was read from (its
// folder is where relative includes start). Messages name the including file and object.
[[nodiscard]] Status ExpandSceneIncludes(boost::json::value& root,
                                         const std::filesystem::path& scenesFolder,
                                         const std::filesystem::path& file,
                                         boost::json::storage_ptr storage = {});

}  // namespace pelko
