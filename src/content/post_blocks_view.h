#pragma once
// Shows a post's cleaned text as a reader expects it (post_blocks.h): the text between
// pictures in one rich-text label each (headings larger and bold, one blank line between
// paragraphs, lists as lists, links underlined in `linkColor` as the reader's look shows it
// (dark or light, followed when it changes) and tappable), and each
// picture downloaded into a copy of the figure template, its height kept in proportion to
// its width, with its caption under it. The object is expected to lay its children out in
// a column (a VerticalLayoutGroup); the copies go after the templates, which stay hidden.
//
//   blocks.textTemplate = &bodyLabel;   blocks.figureTemplate = &figure;
//   blocks.onLinkClicked.Add([](const std::string& address) { ... });
//   if (!blocks.Show(post.post_content, {})) ... too large to read as blocks: show it plainly
//
// The figure template holds a RawImage (with a LayoutElement and a HeightFromAspect) and,
// optionally, a child named "Caption" with a Label; a text template's copy gets a
// LabelLinks when it has none. Ownership: the copies are this object's children, replaced
// by the next Show and dropped by Clear.

#include <boost/describe.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/post_blocks.h"
#include "content/thumbnail_download.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/engine.h"

namespace pelko {

class Label;

class PostBlocksView : public Behaviour {
 public:
  static constexpr std::string_view kCaptionName = "Caption";

  Ref<Label> textTemplate;
  Ref<GameObject> figureTemplate;
  Color linkColor{0.13f, 0.35f, 0.75f, 1};
  // A link in the text was tapped; its address (or the id the text gave it).
  CallbackList<std::string> onLinkClicked;

  // Builds the blocks of `cleaned`; false (and nothing built) when the text is too large or
  // too deep to read as blocks and should be shown as it is.
  bool Show(const std::string& cleaned,
            std::function<std::string(const std::string&)> linkAddress = {});
  void Clear();

  [[nodiscard]] const std::vector<PostBlock>& blocks() const { return blocks_; }
  // The copies made by the last Show, in order (texts and figures).
  [[nodiscard]] const std::vector<Ref<GameObject>>& shown() const { return shown_; }
  // The link colour as the labels' markup writes it.
  [[nodiscard]] std::string LinkColorMarkup() const;

  BOOST_DESCRIBE_CLASS(PostBlocksView, (), (textTemplate, figureTemplate, linkColor, Clear), (), ())

 protected:
  void LateUpdate() override;

 private:
  void AddText(const std::string& richText);
  void AddFigure(const PostBlock& image);

  std::vector<PostBlock> blocks_;
  std::vector<Ref<GameObject>> shown_;
  std::vector<std::unique_ptr<ThumbnailDownload>> downloads_;
  std::string shownLinkColor_;  // as written into the texts shown
};

}  // namespace pelko
