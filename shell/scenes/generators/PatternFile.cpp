#include "shell/scenes/generators/PatternFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"

namespace kv::shell {

namespace {
using A = ChordArrays;

int32_t SoundCell(int32_t v) { return v == A::kEmpty || v == A::kStroke || v == A::kTied ? v : A::kEmpty; }

// A stroke as the player may take it: its length cut at the end of bar 4.
int32_t SoundStroke(int32_t v, int32_t x, int32_t b) {
    if (v == 0 || v == 1) return v;
    if (v <= A::kLengthBase) return 0;
    const int64_t length = int64_t(v) - A::kLengthBase;
    const int64_t room = int64_t(A::kSteps * A::kBars) - A::Position(x, b);
    return int32_t(A::kLengthBase + std::min(length, room));
}
}  // namespace

std::optional<ChordArrays> DecodePattern(std::span<const unsigned char> bytes) {
    if (bytes.size() != kPatternFileBytes) return std::nullopt;
    ChordArrays a;
    const unsigned char* strokes = bytes.data() + A::kElements * 4;
    for (int32_t b = 1; b <= A::kBars; ++b)
        for (int32_t y = 1; y <= A::kRows; ++y)
            for (int32_t x = 1; x <= A::kSteps; ++x) {
                const size_t i = A::Index(x, y, b);
                a.chordCells[i] = SoundCell(LeI32(bytes.data() + 4 * i));
                a.chordStrokes[i] = SoundStroke(LeI32(strokes + 4 * i), x, b);
            }
    return a;
}

std::string EncodePattern(const ChordArrays& a) {
    std::string out(kPatternFileBytes, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    for (size_t i = 0; i < A::kElements; ++i) {
        PutLeU32(p + 4 * i, uint32_t(a.chordCells[i]));
        PutLeU32(p + 4 * (A::kElements + i), uint32_t(a.chordStrokes[i]));
    }
    return out;
}

bool ReadPatternFile(const std::string& path, ChordArrays& arrays) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte more than a pattern is enough to refuse a longer file.
    std::vector<unsigned char> bytes(kPatternFileBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    std::optional<ChordArrays> read = DecodePattern(bytes);
    if (!read) return false;
    // Whole or not at all: the arrays change only once the file is known sound.
    arrays = *read;
    return true;
}

bool WritePatternFile(const std::string& path, const ChordArrays& arrays) {
    return WriteFileAtomically(path, EncodePattern(arrays), SavePolicy::UserWork);
}

}  // namespace kv::shell
