#pragma once
// Builds a scene from a scene file (JSON; // comments and trailing commas allowed). The
// format:
//
//   {
//     "name": "Main",                                 // optional: the file's name otherwise
//     "objects": [
//       {
//         "name": "Canvas", "active": true, "layer": 5, "tag": "",   // all optional
//         "components": [
//           {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 1, "z": 0},
//                                            "localScale": [2, 2, 1]}},  // fields in order
//           {"type": "Door", "enabled": true,
//            "fields": {
//              "speed": 2.5, "state": "Closed",                   // enums by name or number
//              "handle": {"ref": "Canvas/Door/Handle"},           // the handle's Door field type
//              "label": {"ref": "Canvas/Title", "component": "Label"},
//              "panel": {"ref": "Canvas/Panel"},                  // a Ref<GameObject>
//              "icon": "images/door.png",                         // an asset, by resource path
//              "onOpened": [
//                {"target": "Canvas/Panel", "operation": "SetActive", "argument": false},
//                {"target": "Canvas/Panel", "component": "Animator",
//                 "operation": "SetTrigger", "argument": "Hide"},
//                {"target": "Canvas/Log", "component": "Console", "operation": "Clear"}
//              ]}}
//         ],
//         "children": [ ... objects ... ]
//       }
//     ]
//   }
//
// An object entry {"include": "sections/album.json", "name": ...} places another file's
// root object there (scene_includes.h; the scene loader expands includes after parsing).
//
// References name objects by their path from the scene's roots; "component" picks a
// component by registered type name, otherwise the field's own type is looked up on the
// object. A binding without "component" calls a GameObject operation (SetActive). A
// binding without "argument" calls an operation that takes none, or else passes the
// event's own argument on. Unknown keys, component types and fields are errors, as are
// bad values and broken references: the message names the file, the object path and the
// field, and nothing of the scene is left behind.
//
// Objects are built inside a ConstructionBatch, so Awake and OnEnable run only after every
// field and reference of the whole scene is in place. In single mode the other loaded
// scenes (not the survivors of DontDestroyOnLoad) are unloaded once the new scene is built
// and before it wakes; the new scene becomes the active one.

#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/result.h"

namespace pelko {

enum class LoadSceneMode { Single, Additive };

// Parses scene file text; the message names the file and the line and column of a fault.
// `progress`, when given, hears the share of the text parsed so far.
[[nodiscard]] Result<boost::json::value> ParseSceneText(
    std::string_view text, std::string_view fileName, boost::json::storage_ptr storage = {},
    const std::function<void(float parsedShare)>& progress = {});

// Builds the parsed scene into `engine`. `defaultName` names the scene when the file does
// not; `fileName` is used in messages.
[[nodiscard]] Result<Scene*> BuildScene(Engine& engine, const boost::json::value& root,
                                        std::string_view fileName, std::string_view defaultName,
                                        LoadSceneMode mode);

}  // namespace pelko
