#pragma once
// A fixed number of Argon2 work areas (one per core by default), each keeping its memory
// from one computation to the next. A computation leases an area; while all are taken the
// caller waits for one to come back, so no more hashes run at once than there are cores,
// whatever the number of server threads. Keeping the memory matters as much as the bound:
// an area that is mapped and unmapped for every check (64 MiB at the interactive cost)
// makes concurrent checks queue on the process's memory-map lock.
//
//   Argon2Workspaces areas(std::thread::hardware_concurrency());
//   argon2_context context = ...;  // inputs and output; the allocation hooks are set here
//   if (areas.Compute(context) != ARGON2_OK) ...

#include <argon2.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pelko::site {

class Argon2Workspaces {
 public:
  // `count` 0 counts as 1.
  explicit Argon2Workspaces(unsigned count);

  // Runs Argon2id over `context` in a leased area; answers libargon2's code. Thread-safe.
  [[nodiscard]] int Compute(argon2_context& context);

  [[nodiscard]] unsigned Count() const { return count_; }
  // Computations run so far, whatever their outcome.
  [[nodiscard]] std::uint64_t ComputationsRun() const { return computations_.load(); }
  // Times an area had to get (more) memory: at most one per area at a steady cost.
  [[nodiscard]] std::uint64_t AreaGrowths() const { return growths_.load(); }
  // The most areas that were leased at once.
  [[nodiscard]] unsigned PeakInUse();

  struct Area {
    std::unique_ptr<std::uint8_t[]> memory;
    std::size_t size = 0;
  };

 private:
  std::unique_ptr<Area> Lease();
  void GiveBack(std::unique_ptr<Area> area);

  unsigned count_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Area>> free_;
  unsigned peakInUse_ = 0;
  std::atomic<std::uint64_t> computations_{0};
  std::atomic<std::uint64_t> growths_{0};
};

}  // namespace pelko::site
