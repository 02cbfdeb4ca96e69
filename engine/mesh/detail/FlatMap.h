#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

/// Open-addressing hash map from Key to a uint32_t id, for per-cut lookups. Reset() forgets
/// every entry in O(1) by bumping a generation stamp, so a reused map never clears its slots.
template <class Key, class Hash>
class FlatMap {
 public:
  /// Forgets all entries and makes room for about `expected` of them without regrowing.
  void Reset(size_t expected) {
    size_t want = 16;
    while (want < expected * 2) want <<= 1;
    if (want > slots_.size()) {
      slots_.assign(want, Slot{});
      stamp_ = 1;
    } else if (++stamp_ == 0) {
      for (Slot& slot : slots_) slot.stamp = 0;
      stamp_ = 1;
    }
    mask_ = slots_.size() - 1;
    size_ = 0;
  }

  /// Returns the id stored for key; when absent, stores `value` and returns it (inserted = true).
  uint32_t FindOrInsert(const Key& key, uint32_t value, bool& inserted) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    size_t i = static_cast<size_t>(Hash{}(key)) & mask_;
    while (true) {
      Slot& slot = slots_[i];
      if (slot.stamp != stamp_) {
        slot.key = key;
        slot.value = value;
        slot.stamp = stamp_;
        ++size_;
        inserted = true;
        return value;
      }
      if (slot.key == key) {
        inserted = false;
        return slot.value;
      }
      i = (i + 1) & mask_;
    }
  }

  /// The id stored for key, or `missing`.
  uint32_t Find(const Key& key, uint32_t missing) const {
    if (slots_.empty()) return missing;
    size_t i = static_cast<size_t>(Hash{}(key)) & mask_;
    while (true) {
      const Slot& slot = slots_[i];
      if (slot.stamp != stamp_) return missing;
      if (slot.key == key) return slot.value;
      i = (i + 1) & mask_;
    }
  }

  /// Number of entries since the last Reset.
  size_t Size() const { return size_; }

 private:
  struct Slot {
    Key key{};
    uint32_t value = 0;
    uint32_t stamp = 0;  // live only when equal to the map's stamp
  };

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const uint32_t oldStamp = stamp_;
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    stamp_ = 1;
    mask_ = slots_.size() - 1;
    size_ = 0;
    bool inserted = false;
    for (const Slot& slot : old) {
      if (slot.stamp == oldStamp && oldStamp != 0) FindOrInsert(slot.key, slot.value, inserted);
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
  uint32_t stamp_ = 0;
};

/// Mixes the bits of a 64-bit key (the splitmix64 finaliser).
inline uint64_t MixBits(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

}  // namespace engine::detail
