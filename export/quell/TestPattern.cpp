// The moving picture the source shows when nobody configured it, so a graph
// built around it alone shows it working.
#include <array>
#include <cmath>
#include <cstdint>

#include "export/quell/QuellSource.h"

namespace kv::quell {

namespace {

// One full turn of the sine in 1024 steps (2 pi / 1024 each), scaled to -255..255 and cut towards
// zero. The table is built once, on the first call, and C++ makes that initialisation thread-safe.
const std::array<std::int16_t, 1024>& SineTable() {
    static const std::array<std::int16_t, 1024> table = [] {
        std::array<std::int16_t, 1024> t{};
        for (int k = 0; k < 1024; ++k)
            t[k] = static_cast<std::int16_t>(std::trunc(std::sin(k * 0.006135923151542565) * 255));
        return t;
    }();
    return table;
}

// The double remainder folds an angle of either sign into the table: -1 % 1024 is -1 in C++, and
// adding 1024 gives 1023, the step before 0.
std::int32_t T(std::int32_t x) { return SineTable()[static_cast<std::size_t>(((x % 1024) + 1024) % 1024)]; }
std::int32_t Tu(std::int32_t x) { return static_cast<std::uint16_t>(T(x)); }
// Halves rounding down, where plain division rounds towards zero: -3 gives -2, not -1.
std::int32_t Half(std::int32_t x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); }
std::int32_t S16(std::int32_t x) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(x)); }
// The pattern passes sums between -1020 and 1020, which land in 1..255 without wrapping; 0 gives
// the middle value 128.
std::uint8_t Byte(std::int32_t x) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(x / 8 + 128)); }

}  // namespace

void QuellConverter::DrawPattern(std::span<std::uint8_t> sample) {
    const std::int32_t p = pixelSize;
    if (p != 2 && p != 3 && p != 4) return;
    const std::size_t step = static_cast<std::size_t>(p);
    std::size_t at = 0;
    const std::int32_t n = counter;
    if (p == 4) {
        const std::int32_t a = Tu(n);
        const std::int32_t b = T(Half(n));
        for (std::int32_t r = 0; r < height; ++r) {
            for (std::int32_t c = 0; c < width; ++c, at += step) {
                // Three bytes are enough for a pixel here, as its fourth is never written: a
                // 7-byte sample still takes two. A sample that ends early counts as a drawn frame
                // too, so the pattern keeps moving.
                if (at + 3 > sample.size()) {
                    ++counter;
                    return;
                }
                const std::int32_t m = S16(T(6 * a + 2 * r) + T(Half(9 * c + 14 * b)));
                const std::int32_t w = S16(T(m + 4 * c + 6 * b) + T(Half(7 * r + 6 * T(Half(3 * n + m)))));
                const std::int32_t aa = Tu(Half(3 * n - w));
                const std::int32_t e = S16(T(Half(6 * r + 6 * c + 7 * aa)) + T(Half(n + 12 * Tu(c))));
                const std::int32_t f = S16(T(Half(3 * e)) + T(2 * m));
                const std::int32_t h = S16(T(Half(3 * w)) + T(Half(4 * f)));
                const std::int32_t j = S16(T(Half(2 * e)) + T(Half(5 * h)));
                sample[at] = Byte(f + h);
                sample[at + 1] = Byte(h + j);
                sample[at + 2] = Byte(f + j);
            }
        }
    } else {
        for (std::int32_t x = 0; x < width; ++x) {
            for (std::int32_t y = 0; y < height; ++y, at += step) {
                if (at + step > sample.size()) {
                    ++counter;
                    return;
                }
                const auto first =
                    static_cast<std::int64_t>(std::trunc((std::sin((y - n) * 0.05) + std::cos((x + n) * 0.074)) * 255));
                // The tangent has no bound, so the value goes through 64 bits and keeps its low
                // byte: -1 becomes 255, 256 becomes 0. Converting an out-of-range double straight
                // to a byte would be undefined.
                const auto second =
                    static_cast<std::int64_t>(std::trunc((std::sin((y - n) * 0.08) + std::tan((x + n) * 0.074)) * 255));
                sample[at] = static_cast<std::uint8_t>(first & 0xFF);
                sample[at + 1] = static_cast<std::uint8_t>(second & 0xFF);
                if (p == 3) sample[at + 2] = 0;
            }
        }
    }
    ++counter;
}

}  // namespace kv::quell
