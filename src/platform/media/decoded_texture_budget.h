#pragma once
// A bound on the memory all decoded pictures hold at once (downloads, album photos, built-in
// images): each decode reserves its pixel bytes here before it allocates them, and the
// texture gives them back when its last holder lets go. When a reservation does not fit,
// the registered evictors are asked to let go of pictures nobody shows; if it still does
// not fit, the decode is refused and the caller shows its placeholder. Thread-safe;
// evictors run on the thread that decodes (the frame loop, in the app).
//
//   auto texture = MakeBudgetedTexture(width, height, PixelFormat::RGB24);
//   if (!texture) return Fail("over the decoded-picture budget");
//   int id = DecodedTextureBudget::AddEvictor([this] { DropHiddenSlides(); });

#include <cstddef>
#include <functional>

#include "platform/engine/result.h"
#include "platform/media/texture.h"

namespace pelko {

class DecodedTextureBudget {
 public:
  // 512 MiB: about thirty screen-sized pictures, far below what a phone can spare.
  static constexpr std::size_t kDefaultLimitBytes = std::size_t{512} << 20;

  [[nodiscard]] static bool Reserve(std::size_t bytes);
  static void Release(std::size_t bytes);
  [[nodiscard]] static std::size_t InUse();
  [[nodiscard]] static std::size_t Limit();
  static void SetLimit(std::size_t bytes);  // tests and settings

  using Evictor = std::function<void()>;
  [[nodiscard]] static int AddEvictor(Evictor evictor);
  static void RemoveEvictor(int id);
};

// A texture whose pixels count against the budget; failure when they do not fit.
[[nodiscard]] Result<TexturePtr> MakeBudgetedTexture(int width, int height, PixelFormat format);

}  // namespace pelko
