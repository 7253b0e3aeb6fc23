#pragma once
// A stand-in for an HTML text that builds the same tree with far fewer bytes: each run of
// plain text is cut to one filler byte ('x', or ' ' for a blank run), so that the HTML tree
// builder (about 100 ns a byte) mostly sees markup. OriginalOffset maps an offset of the
// skeleton back to the original text, so that source spans read from the skeleton's tree
// can be cut out of the original.
//
// A run is only cut where the tokenizer is sure to be reading text: after a '>' (or at the
// start) with no '<', '"' or '\'' since - never inside a tag, its name or its attribute
// names, at worst inside a quoted attribute value. The bytes of a run (letters, digits,
// blanks, line feeds, UTF-8, harmless punctuation) cannot end a comment, a CDATA section or
// a raw-text element, and the tree builder only asks of text whether it is all blank, which
// the filler keeps. What must survive survives: the name of a character reference (kKeep
// bytes after '&', more than the longest name) and a line feed that opens a run (<pre>
// drops it).
//
//   HtmlSkeleton skeleton(post);
//   HtmlDocument document(skeleton.Text());
//   size_t start = skeleton.OriginalOffset(document.OffsetOf(element.original_tag.data));

#include <string>
#include <string_view>
#include <vector>

namespace pelko {

class HtmlSkeleton {
 public:
  static constexpr size_t kKeep = 40;

  enum class Condense { Yes, No };  // No: the skeleton is the text itself (reference runs)
  explicit HtmlSkeleton(std::string_view html, Condense condense = Condense::Yes);

  const std::string& Text() const { return text_; }
  size_t OriginalOffset(size_t skeletonOffset) const;

 private:
  struct Cut {
    size_t skeletonOffset;  // where a kept stretch starts in the skeleton
    size_t originalOffset;  // and in the original
  };
  void CondenseRuns(std::string_view html);

  std::string text_;
  std::vector<Cut> cuts_;  // ascending; the stretch before the first starts at 0 in both
};

}  // namespace pelko
