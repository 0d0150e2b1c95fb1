#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pregonix::store {

// A set of texts viewed in a buffer that outlives it, in one flat table (open addressing with
// linear probing): one cache line per lookup, where node-based sets chase pointers. The
// history readers look every site of a long list up in it.
class ViewSet {
  public:
    explicit ViewSet(std::size_t expected = 0) { Reserve(expected); }

    void Insert(std::string_view text) { Insert(text, Hash(text)); }
    bool Contains(std::string_view text) const { return Contains(text, Hash(text)); }

    // For long runs of texts: hash them first, tell the set a few texts ahead which slot will
    // be wanted (so the memory is on its way), then insert or look up with the known hash.
    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    void Prefetch(std::size_t hash) const {
#if defined(__GNUC__)
        if (!slots_.empty()) __builtin_prefetch(&slots_[Fold(hash) & mask_]);
#else
        (void)hash;
#endif
    }

    // The second step, a few texts later, once the slot has arrived: the text it points to.
    void PrefetchText(std::size_t hash) const {
#if defined(__GNUC__)
        if (slots_.empty()) return;
        const Slot& slot = slots_[Fold(hash) & mask_];
        if (slot.data != nullptr) __builtin_prefetch(slot.data);
#else
        (void)hash;
#endif
    }

    void Insert(std::string_view text, std::size_t hash) {
        if ((count_ + 1) * 2 > slots_.size()) Reserve(slots_.size() + 1);
        if (Place(slots_, MakeSlot(text, hash))) ++count_;
    }

    bool Contains(std::string_view text, std::size_t hash) const {
        if (slots_.empty()) return false;
        const Slot wanted = MakeSlot(text, hash);
        for (std::size_t i = wanted.hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.data == nullptr) return false;
            if (Same(slot, wanted)) return true;
        }
    }

    std::size_t size() const {
        return count_;
    }

  private:
    // 16 bytes, so that a long list's table stays small enough for the caches.
    struct Slot {
        const char* data = nullptr;  // nullptr: empty slot
        std::uint32_t hash = 0;
        std::uint32_t size = 0;
    };

    static std::uint32_t Fold(std::size_t hash) {
        return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
    }
    static Slot MakeSlot(std::string_view text, std::size_t hash) {
        static const char kEmpty = '\0';
        return {text.empty() ? &kEmpty : text.data(), Fold(hash),
                static_cast<std::uint32_t>(text.size())};
    }
    static bool Same(const Slot& a, const Slot& b) {
        return a.hash == b.hash && a.size == b.size &&
               std::string_view(a.data, a.size) == std::string_view(b.data, b.size);
    }

    // Puts the slot's text in the table unless it is there already; true when added.
    bool Place(std::vector<Slot>& table, const Slot& slot) const {
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = slot.hash & mask;; i = (i + 1) & mask) {
            Slot& at = table[i];
            if (at.data == nullptr) {
                at = slot;
                return true;
            }
            if (Same(at, slot)) return false;
        }
    }

    void Reserve(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        if (capacity <= slots_.size()) return;
        std::vector<Slot> table(capacity);
        mask_ = capacity - 1;
        for (const Slot& slot : slots_) {
            if (slot.data != nullptr) Place(table, slot);
        }
        slots_ = std::move(table);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace pregonix::store
