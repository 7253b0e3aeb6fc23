#pragma once
// What the quest, quiz and leaderboard views share when they rebuild: clear a container,
// put a shown copy of a row template under it, show a picture or hide its image.
//
//   DestroyChildren(list);
//   GameObject& row = AddRowCopy(rowTemplate, list, 2);   // "QuestRow2", at 0, scale 1
//   ShowPictureOrHide(icon.Get(), LoadQuestPicture(quest.icon));

#include <string>

#include "platform/engine/game_object.h"
#include "platform/media/texture.h"

namespace pelko {

class Image;
class Label;

// Destroys every child of `container` (deferred to the end of the frame, as always).
void DestroyChildren(GameObject& container);

// A shown copy of `rowTemplate` under `container`, keeping its world pose, then placed at
// local position (0, 0, 0) with local scale (1, 1, 1). It is named after the template and
// its index in the list, so that tours and tests can tell rows apart.
GameObject& AddRowCopy(const GameObject& rowTemplate, GameObject& container, std::size_t index);

// The image shows the whole picture (pivot at its centre); without a picture the image's
// object is hidden. A missing image does nothing.
void ShowPictureOrHide(Image* image, const TexturePtr& picture);

// The label at `path` under `row` (a missing one is logged, naming `what`).
void SetRowText(GameObject& row, std::string_view path, std::string text, std::string_view what);

}  // namespace pelko
