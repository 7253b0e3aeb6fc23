/*
 * Keeps one process-wide count of reserved pixel bytes and a set of evictor callbacks behind a
 * single mutex. MakeBudgetedTexture reserves first, allocates second, and hangs the matching
 * Release on the shared pointer's deleter. When a reservation does not fit, the evictors run one
 * after another with the mutex free, and the reservation is tried again after each.
 */
#include "platform/media/decoded_texture_budget.h"

#include <map>
#include <mutex>
#include <vector>

namespace pelko {

namespace {

struct BudgetState {
  std::mutex mutex;
  std::size_t inUse = 0;
  std::size_t limit = DecodedTextureBudget::kDefaultLimitBytes;
  std::map<int, DecodedTextureBudget::Evictor> evictors;
  int nextId = 1;
};

BudgetState& State() {
  static BudgetState state;
  return state;
}

bool TryReserve(std::size_t bytes) {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  // Subtracting avoids the overflow that inUse + bytes could have, and the first test keeps limit
  // - bytes from wrapping. With a limit of 512, 500 in use and 20 asked for, 500 > 492 refuses.
  if (bytes > s.limit || s.inUse > s.limit - bytes) return false;
  s.inUse += bytes;
  return true;
}

}  // namespace

bool DecodedTextureBudget::Reserve(std::size_t bytes) {
  if (TryReserve(bytes)) return true;
  std::vector<Evictor> evictors;
  {
    BudgetState& s = State();
    std::lock_guard lock(s.mutex);
    // Copied so that they can run unlocked: a budgeted texture dropped by an evictor calls
    // Release, which would deadlock on this mutex.
    for (const auto& [id, evictor] : s.evictors) evictors.push_back(evictor);
  }
  for (const Evictor& evict : evictors) {
    evict();
    if (TryReserve(bytes)) return true;
  }
  return false;
}

void DecodedTextureBudget::Release(std::size_t bytes) {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  s.inUse -= std::min(bytes, s.inUse);
}

std::size_t DecodedTextureBudget::InUse() {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  return s.inUse;
}

std::size_t DecodedTextureBudget::Limit() {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  return s.limit;
}

void DecodedTextureBudget::SetLimit(std::size_t bytes) {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  // Lowering the limit evicts nothing by itself; it takes effect at the next reservation.
  s.limit = bytes;
}

int DecodedTextureBudget::AddEvictor(Evictor evictor) {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  const int id = s.nextId++;
  s.evictors.emplace(id, std::move(evictor));
  return id;
}

void DecodedTextureBudget::RemoveEvictor(int id) {
  BudgetState& s = State();
  std::lock_guard lock(s.mutex);
  s.evictors.erase(id);
}

Result<TexturePtr> MakeBudgetedTexture(int width, int height, PixelFormat format) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                            static_cast<std::size_t>(BytesPerPixel(format));
  if (!DecodedTextureBudget::Reserve(bytes)) {
    return Fail("over the decoded-picture budget (" + std::to_string(bytes >> 10) + " KiB more, " +
                std::to_string(DecodedTextureBudget::InUse() >> 20) + " of " +
                std::to_string(DecodedTextureBudget::Limit() >> 20) + " MiB in use)");
  }
  // The captured size makes the amount released equal the amount reserved.
  return TexturePtr(new Texture(width, height, format), [bytes](Texture* texture) {
    delete texture;
    DecodedTextureBudget::Release(bytes);
  });
}

}  // namespace pelko
