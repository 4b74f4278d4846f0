// libFuzzer target over the chord pattern file: any image decodes to sound
// arrays or is refused; what decodes writes back to an image that decodes to
// the same arrays, and the strokes the player gets from it, before and after
// the ties are turned into lengths, stay inside the four bars and 25 keys.
// Built by scripts/fuzz-patterns; the seeds in fuzz/corpus are replayed by
// the normal tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "shell/scenes/generators/ChordStrokes.h"
#include "shell/scenes/generators/PatternFile.h"

namespace {
using kv::shell::ChordArrays;

void CheckStrokes(const ChordArrays& a) {
    for (const kv::shell::ChordStroke& s : kv::shell::StrokesOf(a))
        if (s.key < 0 || s.key > 24 || s.position < 0 || s.length < 1 || s.position + s.length > 64) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<ChordArrays> read = kv::shell::DecodePattern(std::span<const unsigned char>(data, size));
    if (size != kv::shell::kPatternFileBytes) {
        if (read) std::abort();
        return 0;
    }
    if (!read) std::abort();
    for (size_t i = 0; i < ChordArrays::kElements; ++i) {
        const int32_t c = read->chordCells[i];
        if (c != 0 && c != 1 && c != 5) std::abort();
    }
    const std::string image = kv::shell::EncodePattern(*read);
    const auto again =
        kv::shell::DecodePattern(std::span(reinterpret_cast<const unsigned char*>(image.data()), image.size()));
    if (!again || !(*again == *read)) std::abort();
    CheckStrokes(*read);
    ChordArrays played = *read;
    kv::shell::MakeANiceArray(played);
    CheckStrokes(played);
    if (played.chordCells != read->chordCells) std::abort();
    return 0;
}
