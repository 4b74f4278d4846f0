#include "content/patterns/ChordPatterns.h"

#include <algorithm>
#include <array>

namespace kv::content {

namespace {
using shell::ChordArrays;
using shell::ChordStroke;

// Scale degrees (semitones from the tonic) and the chord on each degree.
constexpr std::array<int32_t, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int32_t, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};
enum class Quality : uint8_t { Major, Minor, Diminished, Major7, Dominant7, Minor7, HalfDiminished7 };
constexpr std::array<Quality, 7> kMajorTriads = {Quality::Major, Quality::Minor, Quality::Minor,     Quality::Major,
                                                 Quality::Major, Quality::Minor, Quality::Diminished};
constexpr std::array<Quality, 7> kMajorSevenths = {Quality::Major7,         Quality::Minor7,    Quality::Minor7,
                                                   Quality::Major7,         Quality::Dominant7, Quality::Minor7,
                                                   Quality::HalfDiminished7};
// Natural minor with the harmonic minor's major dominant.
constexpr std::array<Quality, 7> kMinorTriads = {Quality::Minor, Quality::Diminished, Quality::Major, Quality::Minor,
                                                 Quality::Major, Quality::Major,      Quality::Major};

std::vector<int32_t> IntervalsOf(Quality q) {
    switch (q) {
        case Quality::Major:
            return {0, 4, 7};
        case Quality::Minor:
            return {0, 3, 7};
        case Quality::Diminished:
            return {0, 3, 6};
        case Quality::Major7:
            return {0, 4, 7, 11};
        case Quality::Dominant7:
            return {0, 4, 7, 10};
        case Quality::Minor7:
            return {0, 3, 7, 10};
        case Quality::HalfDiminished7:
            return {0, 3, 6, 10};
    }
    return {};
}

enum class Mode : uint8_t { MajorTriads, MajorSevenths, MinorTriads, Blues };

struct Progression {
    const char* name;
    Mode mode;
    int32_t tonic;                   // semitones from the sound's pitch
    std::array<int32_t, 4> degrees;  // 1-based scale degrees, one chord each
};

// Four chords each, played one to a bar, two or four to a bar.
constexpr Progression kProgressions[] = {
    {"Pop", Mode::MajorTriads, 0, {1, 5, 6, 4}},     {"Doowop", Mode::MajorTriads, -3, {1, 6, 4, 5}},
    {"Ballad", Mode::MajorTriads, 2, {1, 3, 4, 5}},  {"Jazz", Mode::MajorSevenths, 0, {2, 5, 1, 6}},
    {"Soul", Mode::MajorSevenths, -5, {1, 4, 2, 5}}, {"Minor", Mode::MinorTriads, 0, {1, 6, 3, 7}},
    {"Tango", Mode::MinorTriads, -2, {1, 4, 5, 1}},  {"Blues", Mode::Blues, 0, {1, 4, 1, 5}},
};

Chord ChordOf(const Progression& p, int32_t degree) {
    const size_t d = size_t(degree - 1) % 7;
    switch (p.mode) {
        case Mode::MajorTriads:
            return {p.tonic + kMajorScale[d], IntervalsOf(kMajorTriads[d])};
        case Mode::MajorSevenths:
            return {p.tonic + kMajorScale[d], IntervalsOf(kMajorSevenths[d])};
        case Mode::MinorTriads:
            return {p.tonic + kMinorScale[d], IntervalsOf(kMinorTriads[d])};
        case Mode::Blues:
            // Every chord of the blues is a dominant seventh.
            return {p.tonic + kMajorScale[d], IntervalsOf(Quality::Dominant7)};
    }
    return {};
}

// A note of a rhythm: which of the chord's notes, from which step of its span
// and for how many steps.
struct Hit {
    size_t note;
    int32_t start, length;
};
using Rhythm = std::vector<Hit> (*)(size_t notes, int32_t span);

std::vector<Hit> Held(size_t notes, int32_t span) {
    std::vector<Hit> h;
    for (size_t n = 0; n < notes; ++n) h.push_back({n, 0, span});
    return h;
}

// On the second half of every beat.
std::vector<Hit> OffBeat(size_t notes, int32_t span) {
    std::vector<Hit> h;
    for (int32_t beat = 0; beat < span; beat += 4)
        for (size_t n = 0; n < notes; ++n) h.push_back({n, beat + 2, 2});
    return h;
}

// The notes one after another, upwards, an eighth each.
std::vector<Hit> Arpeggio(size_t notes, int32_t span) {
    std::vector<Hit> h;
    for (int32_t at = 0, i = 0; at < span; at += 2, ++i) h.push_back({size_t(i) % notes, at, 2});
    return h;
}

// The notes a sixteenth apart, held to the end of each half of the span.
std::vector<Hit> Strum(size_t notes, int32_t span) {
    std::vector<Hit> h;
    const int32_t half = std::max(span / 2, 1);
    for (int32_t from = 0; from < span; from += half)
        for (size_t n = 0; n < notes; ++n) {
            const int32_t start = from + std::min(int32_t(n), half - 1);
            h.push_back({n, start, from + half - start});
        }
    return h;
}

struct NamedRhythm {
    const char* name;
    Rhythm rhythm;
};
constexpr NamedRhythm kRhythms[] = {{"Held", Held}, {"Offbeat", OffBeat}, {"Arpeggio", Arpeggio}, {"Strum", Strum}};

// Writes a stroke into the grid as the chord scene holds it: a tie on every
// step but the last.
void PutStroke(ChordArrays& a, int32_t row, int32_t position, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        const int32_t p = position + i;
        a.Cell(p % ChordArrays::kSteps + 1, row, p / ChordArrays::kSteps + 1) =
            i + 1 < length ? ChordArrays::kTied : ChordArrays::kStroke;
    }
}

ChordPattern Make(const Progression& p, const NamedRhythm& r, int32_t bars) {
    ChordPattern out;
    out.name = std::string(p.name) + r.name;
    out.bars = bars;
    // The four chords fill the bars evenly.
    const int32_t span = bars * ChordArrays::kSteps / int32_t(p.degrees.size());
    for (size_t c = 0; c < p.degrees.size(); ++c) {
        const std::vector<int32_t> notes = VoiceChord(ChordOf(p, p.degrees[c]));
        for (const Hit& h : r.rhythm(notes.size(), span)) {
            const int32_t row = RowOfSemitone(notes[h.note]);
            PutStroke(out.arrays, row, int32_t(c) * span + h.start, h.length);
            out.strokes.push_back({row - 1, int32_t(c) * span + h.start, h.length});
        }
    }
    shell::MakeANiceArray(out.arrays);
    // In the player's order: bar, key, step.
    std::sort(out.strokes.begin(), out.strokes.end(), [](const ChordStroke& x, const ChordStroke& y) {
        const int32_t bx = x.position / ChordArrays::kSteps, by = y.position / ChordArrays::kSteps;
        if (bx != by) return bx < by;
        if (x.key != y.key) return x.key < y.key;
        return x.position < y.position;
    });
    return out;
}
}  // namespace

std::vector<int32_t> VoiceChord(const Chord& chord) {
    std::vector<int32_t> notes;
    for (int32_t i : chord.intervals) {
        int32_t n = chord.root + i;
        while (n > 12) n -= 12;
        while (n < -12) n += 12;
        // Two intervals an octave apart land on one key; it sounds once.
        if (std::find(notes.begin(), notes.end(), n) == notes.end()) notes.push_back(n);
    }
    return notes;
}

int32_t RowOfSemitone(int32_t n) { return 13 - n; }

std::vector<ChordPattern> DefaultChordPatterns() {
    static constexpr int32_t kBarChoices[] = {4, 2, 1};
    std::vector<ChordPattern> out;
    size_t i = 0;
    for (const Progression& p : kProgressions)
        for (const NamedRhythm& r : kRhythms) out.push_back(Make(p, r, kBarChoices[i++ % 3]));
    return out;
}

}  // namespace kv::content
