/*
 * Averages two stereo frames into one and codes each channel as a table index against its running
 * value, which carries over between Encode calls.
 */
#include "legacy/engine/PackedCapture.h"

#include "legacy/codec/ZrkCodec.h"

namespace kv::legacy {

namespace {

constexpr std::int32_t kTop = 32764;

std::int32_t Quantised(std::int32_t x) { return x > kTop ? kZrkLimit : (x + 3) >> 2; }

}  // namespace

void PackedCapture::Reset() {
    left_ = 0;
    right_ = 0;
}

void PackedCapture::Encode(std::span<const std::int16_t> frames, std::vector<std::uint8_t>& out) {
    const ZrkTables& tables = ZrkBuildTables();
    auto code = [&](std::int16_t& value, std::int32_t x) {
        const int index = ZrkBestCode(value, Quantised(x));
        out.push_back(static_cast<std::uint8_t>(index));
        // The value moves by the coded delta, not to the true sample, so the next code also
        // corrects this one's error.
        value = ZrkStep(value, tables.delta[static_cast<std::size_t>(index)]);
    };
    for (std::size_t i = 0; i + 3 < frames.size(); i += 4) {
        code(left_, (frames[i] + frames[i + 2]) >> 1);
        code(right_, (frames[i + 1] + frames[i + 3]) >> 1);
    }
}

}  // namespace kv::legacy
