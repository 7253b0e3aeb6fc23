/*
 * Parses a string with gumbo as body content and frees the tree with options from the same helper,
 * so both ends use the same allocator settings.
 */
#include "platform/html/html_document.h"

namespace pelko {

namespace {

GumboOptions BodyFragmentOptions() {
  GumboOptions options = kGumboDefaultOptions;
  options.fragment_context = GUMBO_TAG_BODY;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  options.max_errors = 0;  // we never read them; recording them costs time and memory
  return options;
}

}  // namespace

void HtmlDocument::Destroy::operator()(GumboOutput* output) const {
  const GumboOptions options = BodyFragmentOptions();
  gumbo_destroy_output(&options, output);
}

HtmlDocument::HtmlDocument(std::string_view html) : source_(html) {
  const GumboOptions options = BodyFragmentOptions();
  // Parses source_, not html: the nodes must point into the copy that lives as long as they do.
  output_.reset(gumbo_parse_with_options(&options, source_.data(), source_.size()));
}

}  // namespace pelko
