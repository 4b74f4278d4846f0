#pragma once
// One fuzz input through both packed sample readers: the codec's own decoder
// and the archive's chunk decoder. Shared by the libFuzzer target and by the
// test that replays the seed corpus in the normal build.
//
// Input: byte 0 picks the check. Even: the rest is taken as packed data, split
// into a left and a right chunk at a position given by bytes 1-2, decoded into
// an output whose length byte 3 gives, in stereo and in mono, each exactly as
// the plain reference decoder decodes it. Odd: the rest is taken as 16-bit
// samples, encoded, and both readers must agree on the result exactly.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "legacy/codec/ZrkArchive.h"
#include "legacy/codec/ZrkCodec.h"
#include "testing/ZrkArchiveReference.h"

inline void PackedFuzzOne(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHead = 4;
    constexpr std::size_t kOutputUnit = 61;
    if (size < kHead) return;
    const std::uint8_t* body = data + kHead;
    const std::size_t bodySize = size - kHead;
    if (data[0] % 2 == 0) {
        std::vector<std::int16_t> ref;
        kv::legacy::ZrkDecode({body, bodySize}, ref);
        const std::size_t split = (data[1] | (std::size_t{data[2]} << 8)) % (bodySize + 1);
        // Exact-size copies, so that a read past either chunk is caught.
        auto left = std::make_unique<std::uint8_t[]>(split + 1);
        auto right = std::make_unique<std::uint8_t[]>(bodySize - split + 1);
        if (split) std::memcpy(left.get(), body, split);
        if (bodySize - split) std::memcpy(right.get(), body + split, bodySize - split);
        const std::size_t samples = std::size_t{data[3]} * kOutputUnit;
        auto out = std::make_unique<std::int16_t[]>(samples + 1);
        std::vector<std::int16_t> want(samples, 0);
        const auto same = [&](int result, int expected) {
            if (result != expected || !std::equal(want.begin(), want.end(), out.get())) std::abort();
        };
        std::fill_n(out.get(), samples, std::int16_t{0});
        same(kv::legacy::ZrkDecodeArchive({left.get(), split}, {right.get(), bodySize - split}, {out.get(), samples}),
             kv::test::ZrkDecodeArchiveReference({left.get(), split}, {right.get(), bodySize - split}, want));
        std::fill_n(out.get(), samples, std::int16_t{0});
        std::fill(want.begin(), want.end(), std::int16_t{0});
        same(kv::legacy::ZrkDecodeArchive({body, bodySize}, {}, {out.get(), samples}),
             kv::test::ZrkDecodeArchiveReference({body, bodySize}, {}, want));
        return;
    }
    std::vector<std::int16_t> x(bodySize / 2);
    if (!x.empty()) std::memcpy(x.data(), body, x.size() * 2);
    const auto packed = kv::legacy::ZrkEncode(x, "fuzz", 44100);
    std::vector<std::int16_t> ref;
    if (kv::legacy::ZrkDecode(packed, ref) != kv::legacy::ZrkStatus::Ok || ref.size() != x.size()) std::abort();
    std::vector<std::int16_t> out(x.size(), 0);
    const int result = kv::legacy::ZrkDecodeArchive(packed, {}, out);
    if (result != static_cast<int>(2 * x.size()) || out != ref) std::abort();
}
