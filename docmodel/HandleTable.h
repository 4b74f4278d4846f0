#pragma once
// The document's records by handle, for the tables of objects and placements
// that a load fills by the ten thousand and then walks in the order it made
// them. Handles are numbers handed out in rising order, so a table keyed by
// them can keep neighbours near: a run of consecutive handles shares a few
// cache lines of slots, where a general hash scatters them over the whole
// table. The runs themselves are spread by a hash, so that handles listed at
// a fixed stride cannot pile up on a few slots.
//
// The records live in blocks of their own, in the order they were made, and
// never move while listed; an erased record's place serves the next one.
// Handle 0 is never listed (the document's first handle is 1).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class Rec>
class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    ~HandleTable() { Clear(); }

    std::size_t Size() const { return count_; }

    // The record of the handle, or null when it is not listed.
    Rec* Find(std::uintptr_t handle) const {
        if (handle == 0 || count_ == 0) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(handle);; i = (i + 1) & mask) {
            if (slots_[i].handle == handle) return slots_[i].rec;
            if (slots_[i].handle == 0) return nullptr;
        }
    }
    // A new record under the handle, or the record listed under it already.
    Rec& Emplace(std::uintptr_t handle) {
        if (Rec* known = Find(handle)) return *known;
        if ((count_ + 1) * 2 > slots_.size()) Rehash(CapacityFor(count_ + 1));
        Rec* rec = ::new (NewCell()) Rec();
        Place(handle, rec);
        ++count_;
        return *rec;
    }
    // Frees the handle's record; a handle not listed is ignored.
    void Erase(std::uintptr_t handle) {
        if (handle == 0 || count_ == 0) return;
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(handle);
        while (slots_[i].handle != handle) {
            if (slots_[i].handle == 0) return;
            i = (i + 1) & mask;
        }
        Rec* rec = slots_[i].rec;
        rec->~Rec();
        free_.push_back(reinterpret_cast<Cell*>(rec));
        RemoveSlot(i);
        --count_;
    }
    // Frees every record and their blocks; the slots stay for the next song.
    void Clear() {
        // An empty table's slots are all free already (erasing leaves no
        // marks): emptying an empty song does not walk them.
        if (count_ != 0) {
            for (Slot& s : slots_) {
                if (s.handle != 0) s.rec->~Rec();
                s = {};
            }
        }
        count_ = 0;
        blocks_.clear();
        free_.clear();
        usedInLast_ = kBlock;
    }
    // Trades records (and their blocks) with the other table; no record moves.
    void Swap(HandleTable& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(count_, other.count_);
        blocks_.swap(other.blocks_);
        std::swap(usedInLast_, other.usedInLast_);
        free_.swap(other.free_);
    }
    // fn(Rec&) for every listed record, in no particular order; fn must not
    // make or erase records.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (const Slot& s : slots_)
            if (s.handle != 0) fn(*s.rec);
    }

private:
    struct Slot {
        std::uintptr_t handle = 0;
        Rec* rec = nullptr;
    };
    struct alignas(Rec) Cell {
        std::byte bytes[sizeof(Rec)];
    };
    // Consecutive handles whose slots lie side by side.
    static constexpr std::size_t kRun = 16;
    static constexpr std::size_t kSmallest = 64;
    // Records a block holds: a block is one allocation instead of that many.
    static constexpr std::size_t kBlock = 256;

    // At most half the slots in use, so that a probe ends soon.
    static std::size_t CapacityFor(std::size_t n) {
        std::size_t c = kSmallest;
        while (c < 2 * n) c *= 2;
        return c;
    }
    std::size_t Home(std::uintptr_t handle) const {
        const std::uint64_t run = static_cast<std::uint64_t>(handle / kRun) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>((run >> 32) * kRun + handle % kRun) & (slots_.size() - 1);
    }
    void Place(std::uintptr_t handle, Rec* rec) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(handle);
        while (slots_[i].handle != 0) i = (i + 1) & mask;
        slots_[i] = {handle, rec};
    }
    // Empties slot i and moves back the entries after it that could no
    // longer be found past the gap, so that no slot needs a removal mark.
    void RemoveSlot(std::size_t i) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t j = (i + 1) & mask; slots_[j].handle != 0; j = (j + 1) & mask) {
            const std::size_t fromHome = (j - Home(slots_[j].handle)) & mask;
            if (fromHome >= ((j - i) & mask)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
    }
    void Rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.handle != 0) Place(s.handle, s.rec);
    }
    void* NewCell() {
        if (!free_.empty()) {
            Cell* cell = free_.back();
            free_.pop_back();
            return cell;
        }
        if (usedInLast_ == kBlock) {
            blocks_.push_back(std::unique_ptr<Cell[]>(new Cell[kBlock]));  // left unset: each is made when used
            usedInLast_ = 0;
        }
        return &blocks_.back()[usedInLast_++];
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::size_t usedInLast_ = kBlock;
    std::vector<Cell*> free_;  // places of erased records
};
