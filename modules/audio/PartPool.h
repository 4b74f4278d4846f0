#pragma once
// The objects of one kind that a song makes by the ten thousand (the
// engine's parts), kept in blocks of the pool's own instead of a block each
// from the allocator. The pool also tells whether a pointer is one of its
// live objects without following it (a stale or foreign pointer may be
// asked about): from the block the address falls in, found among a few
// hundred, and the object's mark there. A hash table of the pointers would
// answer the same with a slot that a load reaches in no particular order.
//
// An object keeps its place until it is destroyed; the next one made takes
// the place of the last one destroyed. One thread only.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kv::audio {

template <class T>
class PartPool {
public:
    PartPool() = default;
    PartPool(const PartPool&) = delete;
    PartPool& operator=(const PartPool&) = delete;
    ~PartPool() { Clear(); }

    std::size_t Size() const { return count_; }

    // A new object made of the arguments; what its constructor throws leaves
    // the pool as it was.
    template <class... Args>
    T* Make(Args&&... args) {
        auto [block, index] = FreePlace();
        T* made = ::new (static_cast<void*>(block->cells[index].bytes)) T(std::forward<Args>(args)...);
        block->live.set(index);
        ++count_;
        if (index == block->used)
            ++block->used;
        else
            free_.pop_back();
        return made;
    }
    // Whether p is an object of the pool not destroyed yet.
    bool Holds(const T* p) const { return Locate(p).block != nullptr; }
    // Destroys an object of the pool; any other pointer is ignored.
    void Destroy(T* p) {
        const Place at = Locate(p);
        if (at.block == nullptr) return;
        p->~T();
        at.block->live.reset(at.index);
        --count_;
        free_.push_back(at);
    }
    // Destroys every object and frees the blocks.
    void Clear() {
        for (const auto& block : blocks_)
            for (std::size_t i = 0; i < block->used; ++i)
                if (block->live.test(i)) std::launder(reinterpret_cast<T*>(block->cells[i].bytes))->~T();
        blocks_.clear();
        byAddress_.clear();
        lastFound_ = nullptr;
        free_.clear();
        count_ = 0;
    }
    // fn(T&) for every live object, block by block; fn must neither make nor
    // destroy objects.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (const auto& block : blocks_)
            for (std::size_t i = 0; i < block->used; ++i)
                if (block->live.test(i)) fn(*std::launder(reinterpret_cast<T*>(block->cells[i].bytes)));
    }

private:
    // Objects a block holds: a load of 20,000 clips makes a few hundred blocks.
    static constexpr std::size_t kBlock = 128;
    struct alignas(T) Cell {
        std::byte bytes[sizeof(T)];
    };
    struct Block {
        Cell cells[kBlock];
        std::bitset<kBlock> live;
        std::size_t used = 0;  // cells taken at least once, from the first
    };
    struct Place {
        Block* block = nullptr;
        std::size_t index = 0;
    };

    static std::uintptr_t Start(const Block* b) { return reinterpret_cast<std::uintptr_t>(&b->cells[0]); }

    Place Locate(const T* p) const {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        // A load asks about its objects in about the order it made them:
        // the block found last is tried first.
        Block* block = lastFound_;
        if (block == nullptr || at < Start(block) || at - Start(block) >= sizeof block->cells) {
            const auto next = std::upper_bound(byAddress_.begin(), byAddress_.end(), at,
                                               [](std::uintptr_t a, const Block* b) { return a < Start(b); });
            if (next == byAddress_.begin()) return {};
            block = *(next - 1);
            lastFound_ = block;
        }
        const std::uintptr_t offset = at - Start(block);
        if (offset % sizeof(Cell) != 0) return {};
        const std::size_t index = offset / sizeof(Cell);
        if (index >= block->used || !block->live.test(index)) return {};
        return {block, index};
    }
    // Where the next object goes: the place last freed, else the next cell
    // never used, in a new block when the last is full.
    Place FreePlace() {
        if (!free_.empty()) return free_.back();
        if (blocks_.empty() || blocks_.back()->used == kBlock) {
            // Left unset: each cell is made when used.
            std::unique_ptr<Block> block(new Block);
            Block* raw = block.get();
            const auto at = std::upper_bound(byAddress_.begin(), byAddress_.end(), raw,
                                             [](const Block* a, const Block* b) { return Start(a) < Start(b); });
            byAddress_.insert(at, raw);
            try {
                blocks_.push_back(std::move(block));
            } catch (...) {
                byAddress_.erase(std::find(byAddress_.begin(), byAddress_.end(), raw));
                throw;
            }
        }
        Block* last = blocks_.back().get();
        return {last, last->used};
    }

    std::vector<std::unique_ptr<Block>> blocks_;  // in the order they were made
    std::vector<Block*> byAddress_;               // the same, by address
    std::vector<Place> free_;                     // places of destroyed objects
    std::size_t count_ = 0;
    mutable Block* lastFound_ = nullptr;
};

}  // namespace kv::audio
