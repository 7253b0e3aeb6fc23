// Parse and write speed of the record serialiser on a feed-like answer: about 1 MB of
// post records (HTML content, categories, author) wrapped as {"Items": [...]}.

#include "platform/store/record_json.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds one synthetic feed, serialises it once and runs all three benchmarks on that same text,
// so their rates can be compared. The describe macros register each struct's fields for
// Boost.Describe, and a field left out of its macro's list is not described. MakeFeed sizes the
// records with the serialiser under test, and FeedJson keeps the finished text for the rest of the
// process.
struct BenchAuthor {
  int id = 0;
  std::string name;
  std::string avatarUrl;
};
BOOST_DESCRIBE_STRUCT(BenchAuthor, (), (id, name, avatarUrl))

struct BenchPost {
  int id = 0;
  std::string title;
  std::string content;
  std::string date;
  std::vector<int> categories;
  std::string thumbnailUrl;
  BenchAuthor author;
  bool sticky = false;
  float rating = 0;
};
BOOST_DESCRIBE_STRUCT(BenchPost, (),
                      (id, title, content, date, categories, thumbnailUrl, author, sticky, rating))

struct BenchFeed {
  std::vector<BenchPost> Items;
};
BOOST_DESCRIBE_STRUCT(BenchFeed, (), (Items))

BenchFeed MakeFeed(std::size_t targetBytes) {
  BenchFeed feed;
  std::size_t bytes = 0;
  // Stops at the first post that brings the running total to the target, so the text ends slightly
  // above it; a target of 0 gives an empty feed.
  for (int i = 0; bytes < targetBytes; ++i) {
    BenchPost post;
    post.id = 1000 + i;
    post.title = "Nueva aventura en realidad aumentada número " + std::to_string(i);
    for (int p = 0; p < 6; ++p) {
      post.content +=
          "<p>Los lectores descubren <strong>páginas mágicas</strong> con \"modelos\" "
          "en 3D y <a href=\"https://example.org/libro/" +
          std::to_string(p) + "\">enlaces</a> a la galería.</p>\n";
    }
    // The ranges keep the timestamp at a fixed width: days run from 10 to 27 and minutes from 20
    // to 29. Post 25 gets 2024-03-17T10:25:00.
    post.date = "2024-03-" + std::to_string(10 + i % 18) + "T10:2" + std::to_string(i % 10) + ":00";
    post.categories = {3, 7, 12 + i % 5};
    post.thumbnailUrl = "https://example.org/wp-content/uploads/2024/03/imagen-" +
                        std::to_string(i) + "-300x200.jpg";
    post.author = {i % 9, "Autora " + std::to_string(i % 9),
                   "https://example.org/avatar/" + std::to_string(i % 9) + ".png"};
    post.sticky = i % 7 == 0;
    post.rating = static_cast<float>(i % 50) / 10.0f;
    // The extra byte stands for the comma between array elements.
    bytes += pelko::ToJson(post).size() + 1;
    feed.Items.push_back(std::move(post));
  }
  return feed;
}

const std::string& FeedJson() {
  // Built on the first call only, and each benchmark calls this before its loop, so generation is
  // never timed.
  static const std::string json = pelko::ToJson(MakeFeed(1 << 20));
  return json;
}

void BM_ParseFeed(benchmark::State& state) {
  const std::string& json = FeedJson();
  for (auto _ : state) {
    // The result dies at the end of each pass, so freeing the records is timed as well.
    pelko::Result<BenchFeed> feed = pelko::FromJson<BenchFeed>(json);
    if (!feed) state.SkipWithError(feed.error().c_str());
    benchmark::DoNotOptimize(feed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ParseFeed)->Unit(benchmark::kMillisecond);

void BM_WriteFeed(benchmark::State& state) {
  const std::string& json = FeedJson();
  // Parsed once outside the loop, which leaves only the writing to be timed.
  const pelko::Result<BenchFeed> feed = pelko::FromJson<BenchFeed>(json);
  for (auto _ : state) {
    std::string out = pelko::ToJson(*feed);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_WriteFeed)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_ParseFeedDomOnly(benchmark::State& state) {
  const std::string& json = FeedJson();
  for (auto _ : state) {
    unsigned char initial[4096];
    // The arena serves the stack buffer first and then takes larger blocks from the heap,
    // releasing them together when it is destroyed. It must be declared before root, so that it
    // outlives the values placed in it.
    boost::json::monotonic_resource arena(initial, sizeof initial);
    auto root = pelko::ParseJsonText(json, &arena);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ParseFeedDomOnly)->Unit(benchmark::kMillisecond);
}  // namespace
