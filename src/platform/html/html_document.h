#pragma once
// An HTML text parsed by gumbo as the content of a <body>, the way a post's HTML is meant to
// be read: its top-level nodes are the children of Root(). The document owns a copy of the
// text, because gumbo's nodes point into it (original_tag, original_text); node pointers stay
// valid for as long as the document lives.
//
//   HtmlDocument document(R"(<p>hola</p><a href="x">enlace</a>)");
//   const GumboVector& top = document.Root().v.element.children;    // p, a
//   const auto* link = static_cast<const GumboNode*>(top.data[1]);
//   size_t start = document.OffsetOf(link->v.element.original_tag.data);  // 11

#include <gumbo.h>

#include <memory>
#include <string>
#include <string_view>

namespace pelko {

class HtmlDocument {
 public:
  explicit HtmlDocument(std::string_view html);

  // False only if gumbo gave no tree (it does not say why); Root() needs a tree.
  bool Parsed() const { return output_ != nullptr && output_->root != nullptr; }
  const GumboNode& Root() const { return *output_->root; }
  const std::string& Source() const { return source_; }
  // Byte offset into Source() of a pointer that gumbo took from it.
  size_t OffsetOf(const char* data) const { return static_cast<size_t>(data - source_.data()); }

 private:
  struct Destroy {
    void operator()(GumboOutput* output) const;
  };
  std::string source_;
  std::unique_ptr<GumboOutput, Destroy> output_;
};

}  // namespace pelko
