#pragma once
// The groove machine's step renderer: 16 instruments x 16 steps a bar from
// the host's pattern rows, with swing and sections, laid one 16th note at a
// time into stereo blocks of the one-bar loop.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "legacy/engine/EngineTables.h"
#include "legacy/engine/Keywords.h"

namespace kv::legacy {

inline constexpr int kPatternWords = 17;  // words of one bar row
inline constexpr int kDoubleRow = 1002;   // the double mode's single-shot row
inline constexpr int kPatternRows = kDoubleRow + 1;
inline constexpr int kSections = 100;

// The 16th lengths: even steps, odd steps started late and odd steps long,
// and the swing offset, in frames and in mono bytes.
struct SwingLengths {
    int evenFrames, oddShortFrames, oddLongFrames, offsetFrames;
    int evenBytes, oddShortBytes, oddLongBytes, offsetBytes;
};
SwingLengths SwingLengthsFor(int tempoClass, bool swing);

class GrooveRenderer {
public:
    explicit GrooveRenderer(const NoteLengths& notes) : notes_(notes) {}

    void SetInstrument(int n, std::vector<std::int16_t> samples);
    void ClearInstruments();
    bool HasInstrument(int n) const { return !samples_[static_cast<std::size_t>(n)].empty(); }
    int State(int n) const { return state_[static_cast<std::size_t>(n)]; }
    // StartTakt: every sounding instrument fades out over its next block.
    void RequestRestart();
    void ResetSections() { sectionIndex_ = 0; }
    int SectionIndex() const { return sectionIndex_; }

    // Renders the whole 16ths of block (stereo, its size a multiple of the
    // 16th) for output position p (bytes). patterns: kPatternRows rows of
    // kPatternWords words; sections: kSections starts (either may be empty).
    // currentRow: the row the loop flag plays; set to the start row after.
    void Render(std::span<std::int16_t> block, std::int64_t p, std::span<const std::uint16_t> patterns,
                std::span<const std::int32_t> sections, GrooveSettings& g, int tempoClass, std::int32_t& currentRow);

private:
    std::uint32_t Word(std::span<const std::uint16_t> patterns, std::int64_t row, int n) const;

    NoteLengths notes_;
    std::array<std::vector<std::int16_t>, kInstruments> samples_{};
    std::array<int, kInstruments> state_{};
    // The 16th (counted from position 0) of each instrument's last hit, so
    // that a hit further back than the two rows in view plays on.
    std::array<std::int64_t, kInstruments> lastHit_{};
    std::array<bool, kInstruments> lastOdd_{};
    int sectionIndex_ = 0;
};

}  // namespace kv::legacy
