#pragma once
// The intro's pseudo-random numbers: linear congruential, 0..32767 a draw.
#include <cstdint>

namespace kv::gfx::deck {

class IntroRandom {
public:
    explicit IntroRandom(uint32_t seed) : state_(seed) {}
    int32_t Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
    }
    // One draw modulo n.
    int32_t Below(int32_t n) { return Next() % n; }

private:
    uint32_t state_;
};

}  // namespace kv::gfx::deck
