#pragma once
// The one pseudo-random sequence of the animator module: the C library's
// classic linear congruential generator, so effects that throw random
// numbers give the same pictures on every machine and in every run.
#include <cstdint>

namespace kv::animator {

class ModuleRandom {
public:
    static constexpr int kMax = 0x7FFF;

    // The next value, 0..32767.
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }
    // The next value divided by 32767: 0..1.
    double NextUnit() { return Next() / double(kMax); }
    std::uint32_t State() const { return state_; }
    void Reset() { state_ = 1; }

private:
    std::uint32_t state_ = 1;
};

// The generator every effect of the module draws from (UI thread only).
ModuleRandom& TheModuleRandom();

// The next value of that generator, 0..1.
inline double RandomUnit() { return TheModuleRandom().NextUnit(); }

}  // namespace kv::animator
