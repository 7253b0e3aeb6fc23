// Throughput of the post clean-up on realistic posts, and how its cost grows with the
// post: the "same make-up" posts of 1 MB and 10 MB are built from the same mix of
// paragraphs, each one different (numbered text and addresses), so that every link and
// every detail block is a distinct entry of the literal-replacement steps.
//
//   build/release/bench/bench_post_content_tag_fixer --benchmark_counters_tabular=true

#include "content/post_content_tag_fixer.h"

#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(PELKO_SOURCE_DIR) + "/tests/content/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One of six kinds of block per step, the way block-editor, page-builder and classic posts
// mix them.
std::string GeneratedPost(size_t bytes) {
  std::string post;
  const std::string prose =
      "La lectura aumentada une el papel y la pantalla: apunta la cámara a la página y los "
      "personajes salen del libro, hablan contigo y te proponen retos";
  for (size_t i = 0; post.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        post += "<!-- wp:paragraph -->\n<p>" + prose + " (capítulo " + n +
                ").&nbsp;Más en <a href=\"https://editorial.example/libros/" + n +
                "?ref=app\">la ficha " + n +
                "</a>.<br/> <strong>¡Gracias!</strong></p>\n<!-- /wp:paragraph -->\n\n";
        break;
      case 1:
        post += "<a href=\"https://editorial.example/autores/" + n + "\">Autor " + n + "</a> " +
                prose + " " + n + ".\n\n";
        break;
      case 2:
        post +=
            "[et_pb_section][et_pb_row][et_pb_column type=\"4_4\"][et_pb_text]"
            "<div class=\"detail-description\"><strong class=\"detail-summary\">Taller " +
            n + "</strong> " + prose +
            "</div>[/et_pb_text][/et_pb_column][/et_pb_row][/et_pb_section]\n";
        break;
      case 3:
        post += "<div>" + prose + " &gt; " + n + "</div>\n[gallery ids=\"" + n + "," + n + "1\"]\n";
        break;
      case 4:
        post += "<p>" + prose + " " + n + "<br /> " + prose + "</p>\n";
        break;
      default:
        post += "<a href=\"https://maps.example/?q=" + n +
                "\"><img src=\"https://editorial.example/" + n +
                ".jpg\" alt=\"cartel\" />Ver el cartel " + n + "</a>\n";
        break;
    }
  }
  return post;
}

void Clean(benchmark::State& state, const std::vector<std::string>& posts) {
  size_t bytes = 0;
  for (const auto& post : posts) bytes += post.size();
  for (auto _ : state) {
    for (const auto& post : posts) benchmark::DoNotOptimize(pelko::PostContentTagFixer(post));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FixturePosts(benchmark::State& state) {
  static const std::vector<std::string> posts = {
      Fixture("block_editor_post.html"), Fixture("page_builder_post.html"),
      Fixture("classic_post.html"), Fixture("long_article_post.html")};
  Clean(state, posts);
}
BENCHMARK(BM_FixturePosts);

void BM_GeneratedPost(benchmark::State& state) {
  const std::vector<std::string> posts = {GeneratedPost(static_cast<size_t>(state.range(0)))};
  Clean(state, posts);
}
BENCHMARK(BM_GeneratedPost)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// Every post of the site's seed, as the feed receives them.
std::vector<std::string> SeedPosts() {
  std::vector<std::string> posts;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(PELKO_SOURCE_DIR) + "/site/seed/posts")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    posts.push_back(text.str());
  }
  return posts;
}

// A generated post with its line feeds turned into blanks: one long line, the case where
// the greedy patterns match across the whole post.
std::string OneLinePost(size_t bytes) {
  std::string post = GeneratedPost(bytes);
  std::replace(post.begin(), post.end(), '\n', ' ');
  return post;
}

void BM_SeedPosts(benchmark::State& state) {
  static const std::vector<std::string> posts = SeedPosts();
  Clean(state, posts);
}
BENCHMARK(BM_SeedPosts);

void BM_OneLinePost30KB(benchmark::State& state) {
  static const std::vector<std::string> posts = {OneLinePost(30 << 10)};
  Clean(state, posts);
}
BENCHMARK(BM_OneLinePost30KB)->Unit(benchmark::kMicrosecond);

// The floor: the same texts through RE2 alone, one search per pattern over the whole text
// for every match (bounds only), without the clean-up's replacements.
void RegexFloor(benchmark::State& state, const std::vector<std::string>& posts) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  static const RE2 patterns[] = {
      RE2(R"re(<div class="detail-description">(.*)</div>)re", options),
      RE2(R"re(<strong class="detail-summary">(.*)</strong>)re", options),
      RE2(R"re(\[gallery ids="(.*)"\])re", options)};
  size_t bytes = 0;
  for (const auto& post : posts) bytes += post.size();
  for (auto _ : state) {
    for (const auto& post : posts) {
      for (const RE2& pattern : patterns) {
        re2::StringPiece input(post);
        while (RE2::FindAndConsume(&input, pattern)) {
        }
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_SeedPostsRegexFloor(benchmark::State& state) {
  static const std::vector<std::string> posts = SeedPosts();
  RegexFloor(state, posts);
}
BENCHMARK(BM_SeedPostsRegexFloor);

void BM_OneLinePost30KBRegexFloor(benchmark::State& state) {
  static const std::vector<std::string> posts = {OneLinePost(30 << 10)};
  RegexFloor(state, posts);
}
BENCHMARK(BM_OneLinePost30KBRegexFloor)->Unit(benchmark::kMicrosecond);

void BM_GeneratedPostRegexFloor(benchmark::State& state) {
  const std::vector<std::string> posts = {GeneratedPost(static_cast<size_t>(state.range(0)))};
  RegexFloor(state, posts);
}
BENCHMARK(BM_GeneratedPostRegexFloor)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
