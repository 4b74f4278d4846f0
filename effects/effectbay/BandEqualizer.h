#pragma once
// Ten-band equaliser of second-order sections (low shelf, eight peaks, high
// shelf). The rack holds one band table; the mono and the stereo equaliser
// both work on it, so a gain set through either applies to both.
#include <cstdint>

namespace kv::rack {

struct BandTable {
    static constexpr int kBands = 30;
    static constexpr float kNeutral = 0.5f;

    BandTable();
    void Design(int band);
    void Clear();

    std::int32_t active = 10;
    float frequency[kBands] = {60, 80, 160, 320, 640, 1100, 2200, 4500, 9000, 12000};
    float bandwidth[kBands];
    float gain[kBands];
    float b[kBands][3];
    float a[kBands][3];
    // Slot 2*band is the first (mono or left) channel, 2*band+1 the right.
    float x1[2 * kBands], x2[2 * kBands], y1[2 * kBands], y2[2 * kBands];
};

class BandEqualizer {
public:
    explicit BandEqualizer(BandTable& table) : table_(table) {}

    // band clamped to 0..29, gain below 0 to 0. Leaving the neutral 0.5 clears
    // the band's memories, so a band starts clean when it comes into use.
    void SetGain(std::int16_t band, float gain);
    void Clear() { table_.Clear(); }
    // In place; second may be null.
    void Process(float* first, float* second, std::int32_t count);

private:
    BandTable& table_;
};

}  // namespace kv::rack
