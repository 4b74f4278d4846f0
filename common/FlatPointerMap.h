#pragma once
// A hash table from pointers to values kept in one block (open addressing,
// linear probing), for the tables of objects a module makes by the ten
// thousand in a song, where a node for each would cost a block to make and
// another to free. Keys are compared, never followed: a stale or foreign
// pointer may be looked up. The null key is never stored.
//
// Only Insert, Reserve and the start of ForEach move the entries; Erase and
// the walk of ForEach do not, so the function given to ForEach may erase
// entries or change values (its own or others'), but must not insert.
//
// A few inserts wait in a short list and enter the table together, each
// slot asked of the memory before any is written: a song's objects are made
// one after another and land all over the table, and this way the cache
// misses of a run of them overlap instead of following one another. ForEach
// lets the waiting ones in first (so it moves them too), even on a const
// map: like the rest, it is for one thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

template <class Key, class Value>
class FlatPointerMap {
    static_assert(std::is_pointer_v<Key> && std::is_trivially_copyable_v<Value>);

public:
    std::size_t Size() const {
        std::size_t n = count_;
        for (std::size_t w = 0; w < waiting_; ++w)
            if (wait_[w].key != Removed() && Locate(wait_[w].key) == kNone) ++n;
        return n;
    }
    bool Empty() const { return Size() == 0; }

    void Reserve(std::size_t n) {
        Settle();
        if (CapacityFor(n) > slots_.size()) Rehash(CapacityFor(n));
    }
    // The value of the key, or null when it is not listed.
    Value* Find(Key key) {
        if (key == nullptr || key == Removed()) return nullptr;
        for (std::size_t w = waiting_; w-- > 0;)
            if (wait_[w].key == key) return &wait_[w].value;
        const std::size_t at = Locate(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }
    const Value* Find(Key key) const { return const_cast<FlatPointerMap*>(this)->Find(key); }
    // Lists the key with the value, or gives a listed key the new value.
    void Insert(Key key, Value value) {
        if (key == nullptr || key == Removed()) return;
        if (slots_.empty()) {
            // The first insert makes the block at once, as the map always did.
            Put(key, value);
            return;
        }
        for (std::size_t w = 0; w < waiting_; ++w)
            if (wait_[w].key == key) {
                wait_[w].value = value;
                return;
            }
        wait_[waiting_++] = {key, value};
        if (waiting_ == kWaiting) Settle();
    }
    // Whether the key was listed.
    bool Erase(Key key) {
        if (key == nullptr || key == Removed()) return false;
        bool listed = false;
        for (std::size_t w = 0; w < waiting_; ++w)
            if (wait_[w].key == key) {
                wait_[w].key = Removed();  // kept in its place: no other entry moves
                listed = true;
                break;
            }
        const std::size_t at = Locate(key);
        if (at == kNone) return listed;
        slots_[at].key = Removed();
        --count_;
        ++removed_;
        return true;
    }
    // Forgets every entry and keeps the block for the next song. A table
    // with nothing in its slots is not walked: a song is emptied several
    // times over while it loads, and the block of the song before is large.
    void Clear() {
        if (count_ != 0 || removed_ != 0)
            for (Slot& s : slots_) s = {};
        count_ = removed_ = waiting_ = 0;
    }
    // fn(key, value&) for every listed entry, in no particular order.
    template <class Fn>
    void ForEach(Fn fn) {
        Settle();
        for (std::size_t i = 0; count_ != 0 && i < slots_.size(); ++i)
            if (slots_[i].key != nullptr && slots_[i].key != Removed()) fn(slots_[i].key, slots_[i].value);
    }
    template <class Fn>
    void ForEach(Fn fn) const {
        Settle();
        if (count_ == 0) return;
        for (const Slot& s : slots_)
            if (s.key != nullptr && s.key != Removed()) fn(s.key, s.value);
    }

private:
    struct Slot {
        Key key = nullptr;
        Value value{};
    };
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kSmallest = 16;
    static constexpr std::size_t kWaiting = 8;

    // Marks a slot whose entry was erased; no object lives at address 1.
    static Key Removed() { return reinterpret_cast<Key>(std::uintptr_t{1}); }
    // At most half the slots in use, so that a probe ends soon.
    static std::size_t CapacityFor(std::size_t n) {
        std::size_t c = kSmallest;
        while (c < 2 * n) c *= 2;
        return c;
    }
    std::size_t Home(Key key) const {
        // The low bits of a pointer are its alignment; the product spreads
        // the others over the whole word.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (slots_.size() - 1);
    }
    std::size_t Locate(Key key) const {
        if (key == nullptr || key == Removed() || count_ == 0) return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].key == key) return i;
            if (slots_[i].key == nullptr) return kNone;
        }
    }
    // Lists the key in the table itself, or gives it the new value there.
    void Put(Key key, Value value) const {
        if (const std::size_t at = Locate(key); at != kNone) {
            slots_[at].value = value;
            return;
        }
        if ((count_ + removed_ + 1) * 2 > slots_.size()) Rehash(CapacityFor(count_ + 1));
        std::size_t i = Home(key);
        while (slots_[i].key != nullptr && slots_[i].key != Removed()) i = (i + 1) & (slots_.size() - 1);
        if (slots_[i].key == Removed()) --removed_;
        slots_[i] = {key, value};
        ++count_;
    }
    // The waiting inserts into the table, in the order they came.
    void Settle() const {
        if (waiting_ == 0) return;
        if (!slots_.empty())
            for (std::size_t w = 0; w < waiting_; ++w) __builtin_prefetch(&slots_[Home(wait_[w].key)], 1);
        // Put may grow the table, which moves every slot: the prefetched
        // lines then only cost what they saved.
        const std::size_t n = waiting_;
        waiting_ = 0;
        for (std::size_t w = 0; w < n; ++w)
            if (wait_[w].key != Removed()) Put(wait_[w].key, wait_[w].value);
    }
    void Rehash(std::size_t capacity) const {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        count_ = removed_ = 0;
        for (const Slot& s : old)
            if (s.key != nullptr && s.key != Removed()) Put(s.key, s.value);
    }

    // Mutable: the const members let the waiting inserts in first.
    mutable std::vector<Slot> slots_;
    mutable std::size_t count_ = 0;
    mutable std::size_t removed_ = 0;
    mutable std::array<Slot, kWaiting> wait_{};
    mutable std::size_t waiting_ = 0;
};
