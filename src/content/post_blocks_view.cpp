/*
 * Turns a post's blocks into child copies of two templates. Show clears the old copies, then walks
 * the blocks in order, gathering neighbouring text blocks into one label and giving each image a
 * figure. The link colour written into the labels is remembered, so that LateUpdate can find that
 * exact markup and replace it when the look changes.
 */
#include "content/post_blocks_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/theme.h"
#include "ui/height_from_aspect.h"
#include "ui/label_links.h"

namespace pelko {
namespace {

std::string Hex(float channel) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Rounded, then clamped so both digit indexes stay within the table: 0.13 gives 33.15, so 33,
  // which is 2 * 16 + 1 and reads "21".
  const int value = std::clamp(static_cast<int>(std::lround(channel * 255)), 0, 255);
  return {kDigits[value / 16], kDigits[value % 16]};
}

}  // namespace

std::string PostBlocksView::LinkColorMarkup() const {
  const Color shown = Theme::Current().Shown(linkColor, Ink::Text);
  return "#" + Hex(shown.r) + Hex(shown.g) + Hex(shown.b);
}

// The links' colour is written into the texts' markup: a change of look rewrites it.
void PostBlocksView::LateUpdate() {
  const std::string color = LinkColorMarkup();
  if (color == shownLinkColor_) return;
  const std::string before = "<u><color=" + shownLinkColor_ + ">";
  const std::string after = "<u><color=" + color + ">";
  for (const Ref<GameObject>& copy : shown_) {
    Label* label = copy ? copy->GetComponent<Label>() : nullptr;
    if (label == nullptr || !label->gameObject().GetComponent<LabelLinks>()) continue;
    std::string text = label->GetText();
    // Matches the whole opening markup, so the same colour code in visible text stays as it is.
    // The search resumes after the replacement.
    for (std::size_t at = text.find(before); at != std::string::npos;
         at = text.find(before, at + after.size())) {
      text.replace(at, before.size(), after);
    }
    label->SetText(std::move(text));
  }
  // Updated only after the loop, since the search text is built from the old colour.
  shownLinkColor_ = color;
}

void PostBlocksView::Clear() {
  // The routines run on the objects downloads_ owns, so they stop before those are freed.
  StopAllRoutines();
  downloads_.clear();
  for (const Ref<GameObject>& copy : shown_) {
    if (GameObject* object = copy.Get()) Destroy(*object);
  }
  shown_.clear();
  blocks_.clear();
}

bool PostBlocksView::Show(const std::string& cleaned,
                          std::function<std::string(const std::string&)> linkAddress) {
  Clear();
  PostBlockStyle style;
  // Kept equal to the colour the texts are built with, or LateUpdate would find nothing to
  // replace.
  style.linkColor = shownLinkColor_ = LinkColorMarkup();
  style.linkAddress = std::move(linkAddress);
  std::optional<std::vector<PostBlock>> read = ReadPostBlocks(cleaned, style);
  if (!read) return false;
  blocks_ = std::move(*read);
  std::vector<PostBlock> text;
  // Adds the text gathered so far as one label; with none gathered, as between two adjacent
  // images, no empty label appears. Paragraph, list, image, paragraph gives label, figure, label.
  const auto flushText = [&] {
    if (!text.empty()) AddText(PostBlocksRichText(text, true));
    text.clear();
  };
  for (const PostBlock& block : blocks_) {
    if (block.kind != PostBlock::Kind::Image) {
      text.push_back(block);
      continue;
    }
    flushText();
    AddFigure(block);
  }
  flushText();
  return true;
}

void PostBlocksView::AddText(const std::string& richText) {
  const Label* original = textTemplate.Get();
  if (original == nullptr) {
    Log::Warning("Post blocks on {}: no text template", gameObject().name());
    return;
  }
  Label& label = Instantiate(*original, &gameObject());
  label.gameObject().SetActive(true);
  label.SetText(richText);
  auto* links = label.gameObject().GetComponent<LabelLinks>();
  if (links == nullptr) links = &label.gameObject().AddComponent<LabelLinks>();
  links->onLinkClicked.Add([this](std::string address) { onLinkClicked.Invoke(address); });
  shown_.emplace_back(&label.gameObject());
}

void PostBlocksView::AddFigure(const PostBlock& image) {
  const GameObject* original = figureTemplate.Get();
  if (original == nullptr) {
    Log::Warning("Post blocks on {}: no figure template", gameObject().name());
    return;
  }
  GameObject& figure = Instantiate(*original, &gameObject());
  figure.SetActive(true);
  shown_.emplace_back(&figure);
  RawImage* picture = figure.GetComponentInChildren<RawImage>();
  if (picture != nullptr) {
    // Both sizes must be known, which also rules out dividing by zero; 800 by 600 gives 1.33.
    // Otherwise the template's aspect stays.
    if (auto* fit = picture->gameObject().GetComponent<HeightFromAspect>();
        fit && image.width > 0 && image.height > 0) {
      fit->aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    }
    // Held by pointer so the download's address stays the same for its running routine when the
    // vector grows.
    auto& download = *downloads_.emplace_back(std::make_unique<ThumbnailDownload>());
    StartRoutine(download.DownloadThumbImage(image.imageUrl, picture));
  }
  for (const auto& child : figure.children()) {
    if (child->name() != kCaptionName) continue;
    child->SetActive(!image.caption.empty());
    if (auto* caption = child->GetComponent<Label>()) caption->SetText(image.caption);
  }
}

}  // namespace pelko
