/*
 * Turns pattern words into mixed audio: for each instrument, Render finds the 16th that last hit,
 * works out how far into the sample the current 16th lies, and mixes that stretch into the block.
 * state_ carries a voice from call to call: 0 is silent, 1 sounding, 2 due to end after one faded
 * 16th. Calls should follow on in p, because a hit older than the search window is known only
 * through lastHit_, written by earlier steps. Positions in the output count stereo bytes,
 * distances in a sample mono bytes.
 */
#include "legacy/engine/GrooveRenderer.h"

#include <algorithm>

#include "legacy/engine/VoiceBlockMix.h"

namespace kv::legacy {

// Swing moves time within a pair of 16ths but keeps the pair's length: 7350 - 3040 = 4310 and 7350
// + 3040 = 10390, together 2 * 7350. Tempo classes other than 10, 80 and 40 ignore the swing flag.
SwingLengths SwingLengthsFor(int tempoClass, bool swing) {
    auto plain = [](int frames) {
        return SwingLengths{frames, frames, frames, 0, 2 * frames, 2 * frames, 2 * frames, 0};
    };
    if (tempoClass == 10 || tempoClass == 80)
        return swing ? SwingLengths{7350, 4310, 10390, 3040, 14700, 8620, 20780, 6080} : plain(7350);
    if (tempoClass == 40) return swing ? SwingLengths{5292, 3104, 7480, 2188, 10584, 6208, 14960, 4376} : plain(5292);
    return plain(4725);
}

void GrooveRenderer::SetInstrument(int n, std::vector<std::int16_t> samples) {
    if (n < 0 || n >= kInstruments) return;
    samples_[static_cast<std::size_t>(n)] = std::move(samples);
    // A voice still sounding must not go on at its old distance in the new sample, so it waits for
    // the next hit.
    state_[static_cast<std::size_t>(n)] = 0;
}

void GrooveRenderer::ClearInstruments() {
    for (auto& s : samples_) s.clear();
    state_.fill(0);
}

void GrooveRenderer::RequestRestart() {
    for (int& s : state_)
        if (s == 1) s = 2;
}

// Rows outside the pattern memory, or past the end of a short span, read as a bar without hits, so
// Render can ask for row + 1 at the last row. The wider return type leaves room for the shifts by
// 16.
std::uint32_t GrooveRenderer::Word(std::span<const std::uint16_t> patterns, std::int64_t row, int n) const {
    if (row < 0 || row >= kPatternRows) return 0;
    const auto at = static_cast<std::size_t>(row * kPatternWords + n);
    return at < patterns.size() ? patterns[at] : 0;
}

void GrooveRenderer::Render(std::span<std::int16_t> block, std::int64_t p, std::span<const std::uint16_t> patterns,
                            std::span<const std::int32_t> sections, GrooveSettings& g, int tempoClass,
                            std::int32_t& currentRow) {
    std::fill(block.begin(), block.end(), 0);
    // Leaves with a silent block; the section index and currentRow stay as they were.
    if (patterns.empty()) return;
    const SwingLengths sw = SwingLengthsFor(tempoClass, g.swing != 0);
    const std::int64_t sixteenth = notes_.sixteenthBytes;  // output bytes
    const std::int64_t loop = 4 * static_cast<std::int64_t>(notes_.beatBytes);

    // 1. Sections: the following entry becomes current once the position
    // reaches it.
    std::int64_t base = 0;
    if (!g.doubleMode && sections.size() >= kSections) {
        const int next = (sectionIndex_ + 1) % kSections;
        const std::int32_t start = sections[static_cast<std::size_t>(next)];
        // Moves on by at most one section per call, and an entry of 0 or less is never entered.
        if (start > 0 && start <= p) sectionIndex_ = next;
        base = sections[static_cast<std::size_t>(sectionIndex_)];
        // This writes to the caller's settings: loopLeft counts from 1, rows from 0.
        if (sectionIndex_ > 0) g.firstRow = g.loopLeft > 0 ? g.loopLeft - 1 : 0;
    }
    const std::int64_t from = std::max<std::int64_t>(p - base, 0);
    const std::int64_t bar = from / loop;
    const auto steps = static_cast<int>(static_cast<std::int64_t>(block.size()) * 2 / sixteenth);
    const int s0 = static_cast<int>((from / sixteenth) % 16);
    const std::int64_t row = std::int64_t{g.firstRow} + bar;

    for (int n = 0; n < kInstruments; ++n) {
        const auto& sample = samples_[static_cast<std::size_t>(n)];
        int& state = state_[static_cast<std::size_t>(n)];
        std::uint32_t current = 0, search = 0;
        if (g.doubleMode) {
            // The single-shot row plays in bar 0. In bar 1 its word moves to the upper half, which
            // keeps current from being zero, so samples can ring on; from bar 2 on both words are
            // zero and the voice stops.
            const std::uint32_t w = Word(patterns, kDoubleRow, n);
            if (bar == 0) {
                current = w;
                search = w << 16;
            } else if (bar == 1) {
                current = w << 16;
            }
        } else if (g.loop != 0) {
            const std::uint32_t w = Word(patterns, currentRow, n);
            current = search = w | (w << 16);
        } else {
            // current holds this bar in its low half and the next bar above, so step 15 can see a
            // hit on the following step 0. search holds this bar in its high half and the previous
            // bar below, so looking back is a shift to the right.
            current = Word(patterns, row, n) | (Word(patterns, row + 1, n) << 16);
            search = (Word(patterns, row, n) << 16) | (row >= 1 ? Word(patterns, row - 1, n) : 0);
        }
        // No hit in this bar or the next also cuts off a sample that is still sounding.
        if (current == 0) {
            state = 0;
            continue;
        }
        const auto size = static_cast<std::int64_t>(sample.size()) * 2;  // bytes
        const int pan = g.instruments[static_cast<std::size_t>(n)].panCode;
        for (int j = 0; j < steps; ++j) {
            const int s = (s0 + j) % 16;
            const std::uint32_t b = 1u << s;
            const std::int64_t absolute = p / sixteenth + j;
            const bool next = (current & (b << 1)) != 0;
            std::uint32_t mask = b << 16;
            std::int64_t distance = 0;
            bool found = false, odd = false;
            // Looks back over 16 steps, this one included, adding one 16th of mono bytes for each.
            // A hit three steps ago at 14700 bytes a step gives a distance of 44100.
            for (int k = 0; k < 16; ++k) {
                if ((search & mask) != 0) {
                    found = true;
                    // The set bits of the constant are the odd steps; both halves start at an even
                    // bit, so the parity holds for either bar.
                    odd = (mask & 0xAAAAAAAAu) != 0;
                    break;
                }
                mask >>= 1;
                distance += sw.evenBytes;
            }
            if (!found) {
                // The hit lies before the rows in view: a sounding sample
                // goes on from where it stood, one 16th further.
                if (state == 0) continue;
                distance = (absolute - lastHit_[static_cast<std::size_t>(n)]) * sw.evenBytes;
                odd = lastOdd_[static_cast<std::size_t>(n)];
            }
            lastHit_[static_cast<std::size_t>(n)] = absolute - distance / sw.evenBytes;
            lastOdd_[static_cast<std::size_t>(n)] = odd;
            const std::int64_t o = odd ? sw.offsetBytes : 0;
            if (distance - o + 16 >= size) {
                state = 0;
                continue;
            }
            // A silent voice starts only on a hit, never in the middle of its sample.
            if (distance != 0 && state == 0) continue;
            const bool fade = state == 2 || next;
            state = state == 2 ? 0 : 1;
            const auto at = static_cast<std::size_t>(j * sixteenth / 2);
            const std::span<std::int16_t> d = block.subspan(at);
            auto from = [&](std::int64_t bytes) {
                return std::span<const std::int16_t>(sample).subspan(static_cast<std::size_t>(bytes / 2));
            };
            if (!odd) {
                if (size >= distance + 2 * sw.evenFrames) MixVoiceBlock(from(distance), d, sw.evenFrames, fade, pan);
            } else if (distance == 0) {
                // A swung hit starts offsetFrames late; doubled for stereo, that is its place in
                // the block. The short length fills the rest of the 16th: 3040 + 4310 = 7350.
                if (size >= 2 * std::int64_t{sw.oddShortFrames})
                    MixVoiceBlock(from(0), d.subspan(static_cast<std::size_t>(2 * sw.offsetFrames)), sw.oddShortFrames,
                                  fade, pan);
            } else if (size < distance + 256) {
                if (size >= distance + 2 * std::int64_t{sw.offsetFrames} - o)
                    MixVoiceBlock(from(distance - o), d, sw.offsetFrames, 1, pan);
            } else if (size >= distance + 2 * std::int64_t{sw.evenFrames} - o) {
                // The late start is taken off the distance: one step after a swung hit, 14700 -
                // 6080 = 8620 bytes, just the 4310 frames already played. The size check keeps the
                // read inside the sample.
                MixVoiceBlock(from(distance - o), d, sw.evenFrames, fade, pan);
            }
        }
    }
    currentRow = g.startRow;
}

}  // namespace kv::legacy
