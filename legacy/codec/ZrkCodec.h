// The packed sample codec ("tZrK"): one channel of 16-bit audio as a short
// header and a stream of code bytes, each standing for a pair of steps from a
// fixed table of 256 step sizes.
//
// The encoder keeps its pair bindings in a ZrkEncoderState of its own, so
// several conversions may run at once on different threads; the tables are
// built once and only read afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kv::legacy {

inline constexpr std::array<std::uint8_t, 4> kZrkMagic = {'t', 'Z', 'r', 'K'};
inline constexpr int kZrkMaxTextInfo = 126;  // readers take the length byte as signed
inline constexpr int kZrkHeaderFixed = 12;   // header bytes besides the text info
inline constexpr int kZrkRateDivisor = 525;  // rate code = rate / 525
inline constexpr int kZrkLimit = 8191;       // the running value's nominal range
inline constexpr int kZrkRunLength = 5;      // samples played by the run code
inline constexpr std::uint8_t kZrkRunCode = 0;
inline constexpr std::uint8_t kZrkDefineCode = 245;
inline constexpr int kZrkLastCodeNumber = 243;  // code numbers run 1..243 and wrap
inline constexpr int kZrkZeroStep = 128;        // index of the step 0
inline constexpr int kZrkMapSize = 32768;       // nearest-code map entries
inline constexpr int kZrkMapBias = 16383;       // map index = difference + bias

struct ZrkTables {
    std::array<std::int16_t, 256> delta{};            // D, symmetric about index 128
    std::array<std::uint8_t, kZrkMapSize> nearest{};  // M, nearest index for a difference
};

// Builds the tables on the first call and returns the same tables on every
// later one; safe to call from any thread.
const ZrkTables& ZrkBuildTables();

// The ceiling of x/2, limited to -8191..8191.
std::int16_t ZrkQuantise(std::int32_t x);

// The delta index that takes running value v closest to target t without
// leaving the 14-bit range.
int ZrkBestCode(std::int16_t v, std::int32_t target);

// The pair bindings of one encoding.
struct ZrkEncoderState {
    std::array<std::uint8_t, 256> first{};   // first delta index of each code number
    std::array<std::uint8_t, 256> second{};  // second delta index of each code number
    std::vector<std::uint8_t> pairIndex = std::vector<std::uint8_t>(256 * 256, 0);  // P[i1][i2]
    std::int16_t counter = 0;                                                       // code number bound last

    void Reset();
    std::uint8_t& Pair(int i1, int i2) {
        return pairIndex[static_cast<std::size_t>(i1) * 256 + static_cast<std::size_t>(i2)];
    }
};

// The code bound to (i1, i2), or a neighbour's when both indices lie in
// 3..253, or 0 when there is none.
int ZrkPairCode(ZrkEncoderState& state, int i1, int i2);

// Binds the next code number (1..243, then 1 again) to (i1, i2).
int ZrkDefineCode(ZrkEncoderState& state, int i1, int i2);

// Encodes one channel. A text info beyond 126 characters is cut to 126 so
// that readers can still find the fields behind it.
std::vector<std::uint8_t> ZrkEncode(std::span<const std::int16_t> samples, std::string_view textInfo, int sourceRate);

// The fields in front of the code bytes.
struct ZrkHeader {
    int textLength = 0;         // n, with the terminating zero
    std::string_view textInfo;  // without the terminating zero; points into the input
    int rateCode = 0;
    std::int32_t sampleCount = 0;
    std::int16_t startValue = 0;
    std::size_t codeOffset = 0;  // n + 12
};

enum class ZrkStatus { Ok, TooShort, BadMagic, BadTextLength, BadSampleCount };

// Samples one code byte can yield at most: five in this format (the run
// code), eleven in the archive's wider code set (a table entry of eleven steps).
inline constexpr int kZrkMostSamplesPerCode = kZrkRunLength;
inline constexpr int kZrkArchiveMostSamplesPerCode = 11;

// Reads and checks the fields behind the magic, which is not looked at: a text
// length of 1..127 that leaves room for the fields behind it, and a sample
// count that the code bytes can reach (at most samplesPerCode samples per code
// byte, plus the start sample and the one sample the encoder leaves uncoded at
// an odd end). Both decoders read their headers with it.
ZrkStatus ZrkReadFields(std::span<const std::uint8_t> packed, int samplesPerCode, ZrkHeader& header);

// Reads and checks the header of this format: the magic, then the fields.
ZrkStatus ZrkReadHeader(std::span<const std::uint8_t> packed, ZrkHeader& header);

// The running value v as a sample: 4 v limited to 16 bits.
inline std::int16_t ZrkOutput(std::int16_t v) {
    const int x = 4 * static_cast<int>(v);
    return static_cast<std::int16_t>(x < -32768 ? -32768 : (x > 32767 ? 32767 : x));
}

// Running-value additions wrap in 16 bits, in the encoder and the decoders alike.
inline std::int16_t ZrkStep(std::int16_t v, int delta) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) + static_cast<std::uint16_t>(delta)));
}

// Decodes one channel into header.sampleCount samples (always 44100 Hz).
// Fails without touching out when the header does not check.
ZrkStatus ZrkDecode(std::span<const std::uint8_t> packed, std::vector<std::int16_t>& out);

}  // namespace kv::legacy
