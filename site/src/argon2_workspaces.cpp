#include "argon2_workspaces.h"

#include <algorithm>
#include <new>

namespace pelko::site {

namespace {

// libargon2's allocation hooks carry no user data: the area of the computation running on
// this thread is found here.
thread_local Argon2Workspaces::Area* tCurrentArea = nullptr;

int AllocateFromArea(std::uint8_t** memory, std::size_t bytes) {
  Argon2Workspaces::Area* area = tCurrentArea;
  if (!area) return ARGON2_MEMORY_ALLOCATION_ERROR;
  if (area->size < bytes) {
    area->memory.reset();
    area->size = 0;
    area->memory.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!area->memory) return ARGON2_MEMORY_ALLOCATION_ERROR;
    area->size = bytes;
  }
  *memory = area->memory.get();
  return ARGON2_OK;
}

// libargon2 has wiped the blocks before it calls this; the area keeps them for the next run.
void KeepInArea(std::uint8_t*, std::size_t) {}

}  // namespace

Argon2Workspaces::Argon2Workspaces(unsigned count) : count_(std::max(count, 1u)) {
  for (unsigned i = 0; i < count_; ++i) free_.push_back(std::make_unique<Area>());
}

int Argon2Workspaces::Compute(argon2_context& context) {
  std::unique_ptr<Area> area = Lease();
  context.allocate_cbk = &AllocateFromArea;
  context.free_cbk = &KeepInArea;
  const std::uint8_t* before = area->memory.get();
  tCurrentArea = area.get();
  const int code = argon2_ctx(&context, Argon2_id);
  tCurrentArea = nullptr;
  ++computations_;
  if (area->memory.get() != before) ++growths_;
  GiveBack(std::move(area));
  return code;
}

std::unique_ptr<Argon2Workspaces::Area> Argon2Workspaces::Lease() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !free_.empty(); });
  std::unique_ptr<Area> area = std::move(free_.back());
  free_.pop_back();
  peakInUse_ = std::max(peakInUse_, count_ - static_cast<unsigned>(free_.size()));
  return area;
}

unsigned Argon2Workspaces::PeakInUse() {
  std::lock_guard lock(mutex_);
  return peakInUse_;
}

void Argon2Workspaces::GiveBack(std::unique_ptr<Area> area) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(area));
  }
  returned_.notify_one();
}

}  // namespace pelko::site
