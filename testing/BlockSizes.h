#pragma once
// The block sizes a render test sweeps: a render must give the same output
// whatever size of blocks the sound device asks for, from one frame to more
// than a device period, and in sizes that change from block to block.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace kv::test {

// The block size the reference output is rendered in.
constexpr int kReferenceBlock = 4096;

struct BlockSizeCase {
    const char* name;
    std::function<int()> next;  // the size of the next block
};

// 1, 64, 256, 2048 frames, and random sizes from 1 to 3000 drawn from `seed`.
inline std::vector<BlockSizeCase> BlockSizeSweep(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return {{"1", [] { return 1; }},
            {"64", [] { return 64; }},
            {"256", [] { return 256; }},
            {"2048", [] { return 2048; }},
            {"random", [rng] { return std::uniform_int_distribution<int>(1, 3000)(*rng); }}};
}

// Calls block(done, n) over `frames` frames in blocks of next()'s sizes (the
// last one cut to what is left).
template <class Block>
void RenderInBlocks(int frames, const std::function<int()>& next, Block&& block) {
    for (int done = 0; done < frames;) {
        const int n = std::min(next(), frames - done);
        block(done, n);
        done += n;
    }
}

// The first index where same(a[i], b[i]) fails, or a.size() when none does.
template <class T, class Same>
std::size_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b, Same&& same) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i >= b.size() || !same(a[i], b[i])) return i;
    return a.size();
}

}  // namespace kv::test
