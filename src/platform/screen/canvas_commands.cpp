#include "platform/screen/canvas_commands.h"

namespace pelko {

namespace {

bool SameBox(const PixelBox& a, const PixelBox& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

bool Contains(const PixelBox& outer, const PixelBox& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

std::int64_t Area(const PixelBox& box) {
  return static_cast<std::int64_t>(box.x1 - box.x0) * (box.y1 - box.y0);
}

// Enough to keep the large panels of a screen; a long list of small opaque items behind
// them cannot make every test slow.
constexpr std::size_t kMaxCovers = 32;

// The texture a command names, while it lives; null once freed.
const Texture* Named(const CanvasCommand& command) {
  return command.texture ? command.texture.get() : command.seen.lock().get();
}

}  // namespace

bool operator==(const CanvasCommand& a, const CanvasCommand& b) {
  return a.op == b.op && a.quad == b.quad && a.color == b.color && a.hasSource == b.hasSource &&
         (!a.hasSource || a.source == b.source) && a.radius == b.radius && a.amount == b.amount &&
         Named(a) == Named(b) && a.version == b.version && a.mask == b.mask &&
         a.corners == b.corners && SameBox(a.paints, b.paints) && SameBox(a.covers, b.covers);
}

std::vector<bool> HiddenUnderOpaque(const std::vector<CanvasCommand>& commands) {
  std::vector<bool> hidden(commands.size(), false);
  std::vector<PixelBox> covers;
  for (std::size_t i = commands.size(); i-- > 0;) {
    const CanvasCommand& command = commands[i];
    if (command.IsStackChange()) continue;
    for (const PixelBox& cover : covers) {
      if (Contains(cover, command.paints)) {
        hidden[i] = true;
        break;
      }
    }
    if (hidden[i] || command.covers.Empty()) continue;
    if (covers.size() < kMaxCovers) {
      covers.push_back(command.covers);
    } else {
      // Keep the larger: a full-screen page hides more than a button.
      auto smallest = covers.begin();
      for (auto it = covers.begin(); it != covers.end(); ++it)
        if (Area(*it) < Area(*smallest)) smallest = it;
      if (Area(*smallest) < Area(command.covers)) *smallest = command.covers;
    }
  }
  return hidden;
}

}  // namespace pelko
