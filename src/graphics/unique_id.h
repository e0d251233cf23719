#pragma once
// Ids for objects that caches key on: unique in the process, never reused, so a cached entry
// can never be taken for that of a later object at the same address.

#include <atomic>
#include <cstdint>

inline uint64_t NextUniqueId()
{
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
