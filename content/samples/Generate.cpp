/*
 * Fills an archive with drum loops, pitched loops, chord pads for a vocoder, single drum hits and
 * single synth notes. A Builder loads the sources and then runs its stages in a fixed order,
 * choosing patterns, keys and patches from the tables by index. Loops are mixed into a buffer two
 * loops long, of which the second half is kept, so that tails ring over the seam; single sounds
 * are cut or padded to one bar. Everything passes through Store, which times the work and calls
 * the writer. The first failure ends the run with why set.
 */
#include "content/samples/Generate.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "content/samples/Render.h"

namespace kv::content::samples {

namespace {

// ---- Tables ------------------------------------------------------------------------------

constexpr std::array<char, 7> kKeyLetters = {'C', 'D', 'E', 'F', 'G', 'A', 'B'};
// Semitones above C for the letter at the same index of kKeyLetters, so both tables must keep the
// same order.
constexpr std::array<int, 7> kKeySemitone = {0, 2, 4, 5, 7, 9, 11};
// Indexed with % 7, plus 12 for each octave passed, so both scales must keep seven entries.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Drum grooves: one 16-step line each for kick, snare and hi-hat ('x' loud,
// 'o' soft).
struct Groove {
    const char* name;
    // Beats reads this line and the two below at steps 0 to 15 without a length check, so each
    // needs 16 marks.
    const char* kick;
    const char* snare;
    const char* hat;
};
constexpr Groove kGrooves[] = {
    {"Straight", "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x."},
    {"Funk", "x..x..x...x..x..", "....x..o.o..x..o", "xoxoxoxoxoxoxoxo"},
    {"House", "x...x...x...x...", "....x.......x...", "..x...x...x...x."},
    {"Break", "x.x.......x.....", "....x..o.x..x...", "x.xxx.x.x.xxx.x."},
    {"Shuffle", "x.....x.x.......", "....x.......x..o", "x.ox.ox.ox.ox.ox"},
    {"Halftime", "x.........x.....", "........x.......", "x.x.x.x.x.x.x.x."},
    {"Electro", "x..x......x..x..", "....x.......x...", "xxxxxxxxxxxxxxxx"},
    {"Rock", "x.x...x.x.x...x.", "....x.......x...", "x.x.x.x.x.x.x.x."},
};

// Chord progressions: scale degrees (0-based), one per bar.
struct Progression {
    // Bar b of a loop takes entry b % 4, so a one-bar loop hears only the first chord and a
    // two-bar loop the first two.
    std::array<int, 4> degree;
    bool minor;
};
constexpr Progression kProgressions[] = {
    {{0, 5, 3, 4}, false}, {{0, 3, 4, 3}, false}, {{0, 6, 5, 4}, true},
    {{0, 3, 6, 2}, true},  {{0, 4, 5, 3}, false}, {{0, 5, 6, 4}, true},
};

// Bass lines: per step, '-' rest, 'r' root, 'o' octave, 'f' fifth, 'h' hold.
constexpr const char* kBassLines[] = {
    "r.r.r.r.r.r.r.r.", "r..r..r.o..r..f.", "rhhhr.o.rhhhf.o.", "r.ro.r.ro.r.rf.f",
    "rhhh....rhhh..o.", "r..o..r..o..r.f.", ".r.r.r.r.r.r.r.r", "rhf.ohr.fhr.ohf.",
};

// Strum and chord rhythms: 'd' down strum, 'u' up strum, 'h' hold.
constexpr const char* kStrums[] = {
    "d.d.duduu.udu.du", "dhhhd.u.dhhhd.u.", "d..d..d.d..d..d.", "..d...d...d...d.", "d.udu.udd.udu.ud",
};

// Arpeggios: chord tone indices per step (0-3), '.' rest.
constexpr const char* kArpeggios[] = {
    "0123012301230123", "0.1.2.3.2.1.0.1.", "01230321", "0213021302130213", "0..1..2..3..2.1.", "3210321032103210",
};

// Chord voicings: intervals above the root for triads and sevenths.
std::array<int, 4> Voicing(int degree, bool minor, int variant) {
    const auto& scale = minor ? kMinor : kMajor;
    auto at = [&](int d) { return scale[static_cast<std::size_t>(d % 7)] + 12 * (d / 7); };
    const int r = at(degree);
    // Stacks every other scale degree into a four-note seventh chord. In major, degree 3 gives 5,
    // 9, 12, 16, which the last step turns into 0, 4, 7, 11. Variant 1 ends as 4, 7, 12, 11 and
    // variant 2 as 0, 7, 16, 12.
    std::array<int, 4> v = {r, at(degree + 2), at(degree + 4), at(degree + 6)};
    if (variant % 3 == 1) v = {v[1], v[2], v[0] + 12, v[3]};       // first inversion
    if (variant % 3 == 2) v = {v[0], v[2], v[1] + 12, v[0] + 12};  // open
    // Callers add the chord root themselves, so leaving r in would count the degree's offset
    // twice.
    for (int& i : v) i -= r;                                       // relative to the chord root
    return v;
}

// Melodic phrases for voices, leads and effects: scale degrees, '.' rest,
// '-' hold.
constexpr const char* kPhrases[] = {
    "0--2--4-----2-0-", "4---2---0-------", "0-2-4-5-4-2-0---", "7-----5-4-----2-",
    "0---0---4---2---", "2-4-5---4-2-0---", "0-------4-------", "4-5-4-2-0---2---",
};

// Programs count from 0, as they are passed to NoteSynth::Note unchanged.
struct Patch {
    int bank, program;
    const char* name;
};
constexpr Patch kBassPatches[] = {{0, 33, "Finger"}, {0, 34, "Pick"}, {0, 35, "Fretless"}, {0, 38, "Synth"},
                                  {0, 39, "Synth2"}, {0, 36, "Slap"}, {0, 32, "Upright"},  {0, 37, "Slap2"}};
constexpr Patch kGuitarPatches[] = {{0, 24, "Nylon"}, {0, 25, "Steel"}, {0, 26, "Jazz"}, {0, 27, "Clean"},
                                    {0, 28, "Muted"}, {0, 29, "Drive"}, {0, 30, "Dist"}};
constexpr Patch kKeyPatches[] = {{0, 0, "Piano"},  {0, 1, "Bright"},      {0, 4, "Rhodes"},      {0, 5, "EPiano"},
                                 {0, 16, "Organ"}, {0, 17, "Perc Organ"}, {0, 18, "Rock Organ"}, {0, 7, "Clavi"},
                                 {0, 11, "Vibes"}, {0, 2, "Grand"}};
constexpr Patch kPadPatches[] = {
    {0, 88, "New Age"}, {0, 89, "Warm"},  {0, 90, "Poly"},    {0, 91, "Choir Pad"},    {0, 92, "Bowed"},
    {0, 94, "Halo"},    {0, 95, "Sweep"}, {0, 48, "Strings"}, {0, 49, "Slow Strings"}, {0, 50, "Synth Strings"}};
constexpr Patch kVoicePatches[] = {{0, 52, "Aahs"}, {0, 53, "Oohs"}, {0, 54, "Synth Voice"}, {0, 91, "Choir"}};
constexpr Patch kFxPatches[] = {
    {0, 96, "Rain"},     {0, 97, "Soundtrack"}, {0, 98, "Crystal"},   {0, 99, "Atmosphere"},  {0, 100, "Bright"},
    {0, 101, "Goblins"}, {0, 102, "Echoes"},    {0, 103, "Sci-Fi"},   {0, 120, "Fret Noise"}, {0, 122, "Seashore"},
    {0, 123, "Birds"},   {0, 125, "Heli"},      {0, 126, "Applause"}, {0, 127, "Gunshot"},    {0, 121, "Breath"}};
constexpr Patch kExtraPatches[] = {{0, 80, "Square"},   {0, 81, "Saw"},   {0, 56, "Trumpet"},  {0, 61, "Brass"},
                                   {0, 65, "Alto Sax"}, {0, 73, "Flute"}, {0, 71, "Clarinet"}, {0, 87, "Bass Lead"},
                                   {0, 84, "Charang"},  {0, 40, "Violin"}};
constexpr Patch kAcidPatches[] = {{0, 38, "Acid 1"},     {0, 39, "Acid 2"},      {0, 87, "Acid Lead"},
                                  {0, 81, "Acid Saw"},   {0, 80, "Acid Square"}, {0, 84, "Acid Charang"},
                                  {0, 62, "Acid Brass"}, {0, 63, "Acid Brass 2"}};
constexpr Patch kMellowPatches[] = {{0, 4, "Soft Rhodes"},  {0, 89, "Warm Pad"}, {0, 88, "Fantasia"},
                                    {0, 11, "Vibraphone"},  {0, 73, "Flute"},    {0, 52, "Choir"},
                                    {0, 92, "Bowed Glass"}, {0, 5, "Soft EP"}};
constexpr Patch kPercussivePatches[] = {
    {0, 12, "Marimba"}, {0, 13, "Xylophone"}, {0, 8, "Celesta"},       {0, 9, "Glockenspiel"}, {0, 45, "Pizzicato"},
    {0, 46, "Harp"},    {0, 108, "Kalimba"},  {0, 112, "Tinkle Bell"}, {0, 10, "Music Box"},   {0, 14, "Tubular Bell"}};
constexpr Patch kChordGenPatches[] = {
    {0, 0, "Piano"}, {0, 4, "Rhodes"}, {0, 16, "Organ"},  {0, 19, "Church Organ"}, {0, 48, "Strings"},
    {0, 89, "Pad"},  {0, 61, "Brass"}, {0, 24, "Guitar"}, {0, 6, "Harpsichord"},   {0, 21, "Accordion"}};

// ---- Helpers -------------------------------------------------------------------------------

// The fixed seed: every run gives the same archive.
using Rng = std::mt19937;
// Returns 0 to n - 1; n must be above 0, or the modulo divides by zero. Each call takes one number
// from the generator, so adding, removing or moving a call shifts the choices drawn after it. The
// raw modulo repeats across standard libraries, which the standard distributions do not promise.
int Pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
// A factor from 1 - spread to just under 1 + spread, in 1000 steps: with spread 0.08, a draw
// ending in 000 gives 0.92 and one ending in 500 gives 1.0.
float Jitter(Rng& rng, float spread) {
    return 1.f - spread + 2.f * spread * static_cast<float>(rng() % 1000u) / 1000.f;
}

int BarsFor(int i) {
    static constexpr int kBars[] = {1, 2, 4, 2, 1, 4, 2, 2};
    return kBars[i % 8];
}

std::string Two(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", i);
    return b;
}

// A single sound's file name: a letter, its category and its number.
std::string FileName(char prefix, int category, const std::string& number) {
    std::string s(1, prefix);
    s += std::to_string(category);
    s += '_';
    s += number;
    return s;
}

// Velocities come in a few steps, so that a repeated note is rendered once.
struct Note {
    std::size_t at;  // frame within the loop
    int key;
    int velocity;
    int hold;  // frames
    // Plain gains for the two sides, not a pan position; 1 on both leaves the note as rendered.
    float panL = 1.f, panR = 1.f;
};

// Holds what the stages share: the synth with its cache of notes, the drum hits and one random
// generator. The profile, the writer and the timing are kept as references and must outlive the
// builder; the drum kit path is copied.
class Builder {
public:
    Builder(const Profile& p, const Sources& s, ArchiveWriter& w, Timing& t)
        : profile_(p), writer_(w), timing_(t), synth_(s.soundFont), kits_(s.drumKits) {}

    bool Run(std::string& why);

private:
    using Clock = std::chrono::steady_clock;

    int Wanted(int category) const {
        auto it = profile_.count.find(category);
        return it == profile_.count.end() ? 0 : it->second;
    }

    // Mixes notes of one patch twice into a loop buffer.
    void AddNotes(Stereo& twice, const Patch& patch, const std::vector<Note>& notes, std::size_t loopFrames,
                  float gain) {
        for (const Note& n : notes) {
            const Stereo& s = synth_.Note(patch.bank, patch.program, n.key, n.velocity, n.hold);
            // The copy in the first pass rings on into the second, and only the second is stored.
            // A note of 3000 frames that starts 1000 frames before the loop's end thus puts its
            // last 2000 frames at the start of the stored loop, as if the loop had already played
            // once.
            for (int pass = 0; pass < 2; ++pass)
                MixIn(twice, s, n.at + static_cast<std::size_t>(pass) * loopFrames, gain * n.panL, gain * n.panR);
        }
    }

    // Books the time since renderStart as rendering and the writer's call as packing, so callers
    // take their start time before any other work. channels holds one entry for a single sound and
    // two for a loop. why is written only on failure, with title, name and category ahead of the
    // writer's reason.
    bool Store(const std::string& name, char key, const std::string& title, int bars, int category,
               std::vector<std::vector<float>> channels, Clock::time_point renderStart, std::string& why) {
        const auto packStart = Clock::now();
        timing_.renderSeconds += std::chrono::duration<double>(packStart - renderStart).count();
        std::string fault;
        const bool ok = writer_.Add(name, key, title, bars, category, channels, fault);
        timing_.packSeconds += std::chrono::duration<double>(Clock::now() - packStart).count();
        if (!ok) why = title + " (" + name + ", category " + std::to_string(category) + "): " + fault;
        return ok;
    }

    bool StoreLoop(const std::string& name, char key, const std::string& title, int bars, int category,
                   const Stereo& twice, Clock::time_point start, std::string& why) {
        // Cutting comes before levelling, so mean, loudness and peak are measured on just the part
        // that is stored.
        Stereo loop = SecondPass(twice, static_cast<std::size_t>(bars) * kBarFrames);
        LevelLoop(loop, kLoopRmsDb, kPeakCeilingDb - 0.3);
        return Store(name, key, title, bars, category, {std::move(loop.l), std::move(loop.r)}, start, why);
    }

    bool StoreHit(const std::string& name, char key, const std::string& title, int category, std::vector<float> x,
                  Clock::time_point start, std::string& why) {
        x.resize(kBarFrames, 0.f);
        // A sound longer than its bar fades out before the end.
        const std::size_t fade = 2048;
        // Runs backwards from the last frame, which is multiplied by 0, and reaches 2047 / 2048 at
        // the start of the fade. Padding is zero already, so a sound that ends before the fade is
        // not touched. kBarFrames must not be smaller than fade, or the index would wrap below
        // zero.
        for (std::size_t i = 0; i < fade; ++i) x[kBarFrames - 1 - i] *= static_cast<float>(i) / fade;
        LevelPeak(x, kHitPeakDb);
        return Store(name, key, title, 1, category, {std::move(x)}, start, why);
    }

    bool Beats(std::string& why);
    bool PitchedLoops(std::string& why);
    bool Hits(std::string& why);
    bool GeneratorNotes(std::string& why);
    bool Carriers(std::string& why);

    const Profile& profile_;
    ArchiveWriter& writer_;
    Timing& timing_;
    NoteSynth synth_;
    std::string kits_;
    DrumHits hits_;
    // Beats and PitchedLoops draw from it in turn, so a different number of beats also changes the
    // velocities in the pitched loops.
    Rng rng_{20061217u};
};

bool Builder::Run(std::string& why) {
    // Checked first, since a synth that failed to load hands back empty notes and the pitched
    // loops would be silent.
    if (!synth_.Ok()) {
        why = "cannot load the sound font";
        return false;
    }
    // The largest count of any category, loops included, limits how many hits of each kind are
    // loaded: 80 beats allow up to 80, while a largest count of 3 is raised to 16. Changing it can
    // resize the lists and so change which hits the beats pick.
    int most = 0;
    for (const auto& [c, n] : profile_.count) most = std::max(most, n);
    const auto start = Clock::now();
    hits_ = LoadDrumHits(kits_, static_cast<std::size_t>(std::max(most, 16)));
    timing_.renderSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    // Beats picks from these three lists without looking, and Pick with a size of 0 would divide
    // by zero. Percussion may be empty, as Beats tests for it.
    for (int k : {kKick, kSnare, kHiHat}) {
        if (hits_.byCategory[k].empty()) {
            why = "no drum hits of kind " + std::to_string(k) + " below " + kits_;
            return false;
        }
    }
    // Beats must stay ahead of PitchedLoops to keep their random draws. The other three stages
    // draw none, so their place only affects the order in which samples reach the writer.
    return Beats(why) && PitchedLoops(why) && Carriers(why) && Hits(why) && GeneratorNotes(why);
}

bool Builder::Beats(std::string& why) {
    const auto& kicks = hits_.byCategory[kKick];
    const auto& snares = hits_.byCategory[kSnare];
    const auto& hats = hits_.byCategory[kHiHat];
    const auto& perc = hits_.byCategory[kPercussion];
    for (int i = 0; i < Wanted(kBeats); ++i) {
        const auto start = Clock::now();
        // There are eight grooves and BarsFor repeats every eight as well, so a groove keeps its
        // length: Straight has 1 bar, House has 4. Later rounds differ through the picked hits,
        // the jitter and the percussion.
        const Groove& g = kGrooves[i % std::size(kGrooves)];
        const int bars = BarsFor(i);
        const std::size_t loop = static_cast<std::size_t>(bars) * kBarFrames;
        const Hit& kick = kicks[static_cast<std::size_t>(Pick(rng_, static_cast<int>(kicks.size())))];
        const Hit& snare = snares[static_cast<std::size_t>(Pick(rng_, static_cast<int>(snares.size())))];
        const Hit& hat = hats[static_cast<std::size_t>(Pick(rng_, static_cast<int>(hats.size())))];
        // The third loop and every third one after it add percussion. The pick happens only then,
        // so later draws depend on whether percussion was found.
        const bool withPerc = !perc.empty() && i % 3 == 2;
        const Hit* extra =
            withPerc ? &perc[static_cast<std::size_t>(Pick(rng_, static_cast<int>(perc.size())))] : nullptr;
        Stereo twice(2 * loop);
        for (int bar = 0; bar < bars; ++bar) {
            for (int step = 0; step < 16; ++step) {
                const std::size_t at =
                    static_cast<std::size_t>(bar) * kBarFrames + static_cast<std::size_t>(step) * kStepFrames;
                // A pan of 0.3 means 0.7 times the gain on the left and 1.3 times on the right. A
                // rest returns before the jitter and so uses no random number.
                auto hitAt = [&](const Hit& h, char mark, float gain, float pan) {
                    if (mark == '.') return;
                    // Drawn once for both passes, so that the tail wrapped into the second pass
                    // has the level of the hit it belongs to.
                    const float v = (mark == 'x' ? 1.f : 0.45f) * gain * Jitter(rng_, 0.08f);
                    for (int pass = 0; pass < 2; ++pass)
                        MixIn(twice, h.samples, at + static_cast<std::size_t>(pass) * loop, v * (1 - pan),
                              v * (1 + pan));
                };
                // The last bar of a longer loop ends in a fill on the snare.
                const bool fill = bars > 1 && bar == bars - 1 && step >= 12;
                hitAt(kick, g.kick[step], 1.0f, 0.f);
                // In the fill, steps 12 to 15 play loud, soft, loud, soft in place of the groove's
                // own marks.
                hitAt(snare, fill ? (step % 2 ? 'o' : 'x') : g.snare[step], 0.8f, -0.1f);
                hitAt(hat, g.hat[step], 0.35f, 0.3f);
                if (extra != nullptr && step % 4 == 3) hitAt(*extra, 'o', 0.6f, -0.4f);
            }
        }
        const std::string n = Two(i + 1);
        if (!StoreLoop("bt" + n, 0, std::string(g.name) + " Beat " + n, bars, kBeats, twice, start, why)) return false;
    }
    return true;
}

// Handles eight categories in one walk: index and category choose patch, key, progression and
// length, each bar adds notes by its category's own rule, and the collected notes are then mixed
// together.
bool Builder::PitchedLoops(std::string& why) {
    struct Family {
        int category;
        const char* prefix;
        const char* label;
        const Patch* patches;
        std::size_t patchCount;
    };
    const Family families[] = {
        {kBass, "bs", "Bass", kBassPatches, std::size(kBassPatches)},
        {kGuitar, "gt", "Guitar", kGuitarPatches, std::size(kGuitarPatches)},
        {kKeys, "ky", "Keys", kKeyPatches, std::size(kKeyPatches)},
        {kSpheres, "sp", "Sphere", kPadPatches, std::size(kPadPatches)},
        {kMaleVocals, "vm", "Male Voice", kVoicePatches, std::size(kVoicePatches)},
        {kFemaleVocals, "vf", "Female Voice", kVoicePatches, std::size(kVoicePatches)},
        {kFx, "fx", "FX", kFxPatches, std::size(kFxPatches)},
        {kExtra, "ex", "Extra", kExtraPatches, std::size(kExtraPatches)},
    };
    for (const Family& f : families) {
        for (int i = 0; i < Wanted(f.category); ++i) {
            const auto start = Clock::now();
            const Patch& patch = f.patches[static_cast<std::size_t>(i) % f.patchCount];
            // 3 and 7 share no factor, so seven loops in a row get seven different keys; the
            // category shifts where a family starts.
            const int keyIndex = (i * 3 + f.category) % 7;
            const int root = kKeySemitone[static_cast<std::size_t>(keyIndex)];
            const Progression& prog =
                kProgressions[static_cast<std::size_t>(i + f.category) % std::size(kProgressions)];
            const auto& scale = prog.minor ? kMinor : kMajor;
            const int bars = f.category == kSpheres ? std::max(2, BarsFor(i)) : BarsFor(i);
            const std::size_t loop = static_cast<std::size_t>(bars) * kBarFrames;
            std::vector<Note> notes;
            auto step = [](int bar, int s) {
                return static_cast<std::size_t>(bar) * kBarFrames + static_cast<std::size_t>(s) * kStepFrames;
            };
            // How long a mark holds: itself and the 'h' or '-' marks after it.
            auto holdOf = [](const char* line, int s, std::size_t len) {
                // Counts within one bar only. For the line rhhhr.o.rhhhf.o. at step 0, h reaches 4
                // and the note lasts four steps less 400 frames, so it is released about 9 ms
                // before the next mark.
                int h = 1;
                while (static_cast<std::size_t>(s + h) < len && (line[s + h] == 'h' || line[s + h] == '-')) ++h;
                return h * kStepFrames - 400;
            };
            for (int bar = 0; bar < bars; ++bar) {
                const int degree = prog.degree[static_cast<std::size_t>(bar % 4)];
                // High degrees in high keys drop an octave to stay near the other chords: in G
                // major, degree 5 gives 7 + 9 - 12 = 4 instead of 16.
                const int chordRoot =
                    root + scale[static_cast<std::size_t>(degree)] + (degree >= 5 && root > 4 ? -12 : 0);
                const auto voicing = Voicing(degree, prog.minor, i);
                if (f.category == kBass) {
                    const char* line = kBassLines[static_cast<std::size_t>(i) % std::size(kBassLines)];
                    for (int s = 0; s < 16; ++s) {
                        const char m = line[s];
                        if (m == '.' || m == 'h') continue;
                        // Key 36 is the C two octaves below middle C, and r adds nothing. In C on
                        // degree 0, an f gives 36 + 0 + 7 = 43.
                        const int k = 36 + chordRoot + (m == 'o' ? 12 : m == 'f' ? 7 : 0);
                        notes.push_back({step(bar, s), k, 90 + 8 * Pick(rng_, 3), holdOf(line, s, 16)});
                    }
                } else if (f.category == kGuitar || (f.category == kKeys && i % 2 == 0)) {
                    const char* line = kStrums[static_cast<std::size_t>(i) % std::size(kStrums)];
                    const int base = f.category == kGuitar ? 52 : 60;
                    for (int s = 0; s < 16; ++s) {
                        const char m = line[s];
                        if (m != 'd' && m != 'u') continue;
                        for (int t = 0; t < 4; ++t) {
                            const int string = m == 'd' ? t : 3 - t;
                            // On the guitar each string comes 330 frames, about 7.5 ms, after the
                            // one before; on keys all four start together.
                            const std::size_t spread = f.category == kGuitar ? 330u * static_cast<std::size_t>(t) : 0u;
                            // The sides follow t, the order in time, so up and down strums both
                            // move from left to right: gains go from 1.1 and 0.8 for the first
                            // tone to 0.8 and 1.1 for the fourth.
                            notes.push_back({step(bar, s) + spread,
                                             base + chordRoot + voicing[static_cast<std::size_t>(string)],
                                             (m == 'd' ? 85 : 65) + 8 * Pick(rng_, 2), holdOf(line, s, 16),
                                             1.1f - 0.1f * t, 0.8f + 0.1f * t});
                        }
                    }
                } else if (f.category == kKeys) {
                    const char* line = kArpeggios[static_cast<std::size_t>(i) % std::size(kArpeggios)];
                    const std::size_t len = std::char_traits<char>::length(line);
                    for (int s = 0; s < 16; ++s) {
                        const char m = line[static_cast<std::size_t>(s) % len];
                        if (m < '0' || m > '3') continue;
                        notes.push_back({step(bar, s), 60 + chordRoot + voicing[static_cast<std::size_t>(m - '0')],
                                         80 + 8 * Pick(rng_, 3), kStepFrames * 2});
                    }
                } else if (f.category == kSpheres) {
                    for (int t = 0; t < 4; ++t)
                        notes.push_back({step(bar, 0), 55 + chordRoot + voicing[static_cast<std::size_t>(t)], 70,
                                         kBarFrames - 600, t % 2 ? 0.7f : 1.2f, t % 2 ? 1.2f : 0.7f});
                } else {
                    // Phrases: voices low (male) or high (female), effects and leads in between.
                    const int base = f.category == kMaleVocals ? 48 : f.category == kFemaleVocals ? 72 : 60;
                    const char* line = kPhrases[static_cast<std::size_t>(i + bar) % std::size(kPhrases)];
                    for (int s = 0; s < 16; ++s) {
                        const char m = line[s];
                        if (m < '0' || m > '9') continue;
                        const int d = degree + (m - '0');
                        // Uses root instead of chordRoot because d already contains the chord's
                        // degree. In C major with base 60, a mark of 4 on degree 5 makes d = 9,
                        // which gives 60 + 0 + 4 + 12 = 76.
                        const int k = base + root + scale[static_cast<std::size_t>(d % 7)] + 12 * (d / 7);
                        notes.push_back({step(bar, s), k, 85, holdOf(line, s, 16)});
                    }
                }
            }
            Stereo twice(2 * loop);
            AddNotes(twice, patch, notes, loop, 1.f);
            const std::string n = Two(i + 1);
            const char key = kKeyLetters[static_cast<std::size_t>(keyIndex)];
            const std::string title = std::string(f.label) + " " + patch.name + " " + n;
            if (!StoreLoop(std::string(f.prefix) + n, key, title, bars, f.category, twice, start, why)) return false;
        }
    }
    return true;
}

// A chord of bright waves that stays the same for two bars: what a vocoder
// shapes best. Every partial runs a whole number of cycles in the loop, so the
// loop has no seam.
bool Builder::Carriers(std::string& why) {
    struct Chord {
        char key;
        const char* name;
        std::array<double, 3> hz;
    };
    constexpr Chord kChords[] = {{'C', "C", {261.63, 329.63, 392.00}},
                                 {'F', "F", {174.61, 220.00, 261.63}},
                                 {'G', "G", {196.00, 246.94, 293.66}},
                                 {'A', "A minor", {220.00, 261.63, 329.63}}};
    constexpr int kBars = 2;
    constexpr std::size_t kLoop = static_cast<std::size_t>(kBars) * kBarFrames;
    constexpr double kRate = 44100.0, kSeconds = kLoop / kRate, kHighest = 8000.0, kDuty = 0.25;
    const int wanted = std::min<int>(profile_.carriers, static_cast<int>(std::size(kChords)));
    for (int c = 0; c < wanted; ++c) {
        const auto start = Clock::now();
        const Chord& chord = kChords[c];
        Stereo twice(2 * kLoop);
        // Each note starts at a phase of its own, so the waves' edges never
        // meet at the loop start.
        constexpr std::array<double, 3> kStartPhase = {1.3, 2.9, 4.4};
        for (std::size_t note = 0; note < chord.hz.size(); ++note) {
            // Moves the pitch to the nearest one with a whole number of cycles in the loop. If the
            // loop lasted 4 seconds, 261.63 Hz would become round(1046.52) / 4 = 261.75 Hz. Its
            // multiples k * f then fit as well.
            const double f = std::round(chord.hz[note] * kSeconds) / kSeconds;
            // Stops below 8000 Hz, far under half the sample rate, so no partial folds back as a
            // false tone.
            for (int k = 1; k * f < kHighest; ++k) {
                const double w = 2.0 * M_PI * k * f / kRate;
                const float saw = static_cast<float>(1.0 / k);
                const float pulse = static_cast<float>(2.0 / (k * M_PI) * std::sin(k * M_PI * kDuty));
                for (std::size_t i = 0; i < kLoop; ++i) {
                    // The start phase grows with k, which shifts the whole wave in time. One equal
                    // phase for all partials would change the wave's shape instead.
                    const double phase = w * static_cast<double>(i) + k * kStartPhase[note];
                    twice.l[i] += saw * static_cast<float>(std::sin(phase));
                    twice.r[i] += pulse * static_cast<float>(std::cos(phase));
                }
            }
        }
        // A slow swell, twice a loop, and the other wave a little on each side.
        for (std::size_t i = 0; i < kLoop; ++i) {
            // Moves between 0.6 and 1.0 in two full cycles, so it ends where it began.
            const float swell = 0.8f + 0.2f * static_cast<float>(std::cos(4.0 * M_PI * i / kLoop));
            // Both sides are read before either is written; otherwise the right side would mix in
            // the already changed left.
            const float l = twice.l[i], r = twice.r[i];
            twice.l[i] = swell * (l + 0.35f * r);
            twice.r[i] = swell * (r + 0.35f * l);
        }
        // StoreLoop keeps the second half. These waves have no tail to wrap, so a plain copy is
        // enough.
        std::copy_n(twice.l.begin(), kLoop, twice.l.begin() + kLoop);
        std::copy_n(twice.r.begin(), kLoop, twice.r.begin() + kLoop);
        const std::string n = Two(c + 1);
        if (!StoreLoop("sc" + n, chord.key, std::string("Sphere Carrier ") + chord.name, kBars, kSpheres, twice, start,
                       why))
            return false;
    }
    return true;
}

bool Builder::Hits(std::string& why) {
    const std::pair<int, const char*> kinds[] = {{kKick, "Kick"},     {kSnare, "Snare"},     {kHiHat, "Hi-Hat"},
                                                 {kCymbal, "Cymbal"}, {kPercussion, "Perc"}, {kGrooveExtra, "Groove"}};
    for (const auto& [category, label] : kinds) {
        const auto& list = hits_.byCategory[category];
        if (Wanted(category) > 0 && list.empty()) {
            why = std::string("no drum hits for ") + label;
            return false;
        }
        // Fewer hits than wanted is no failure: with 10 wanted and 6 found, 6 are stored.
        for (int i = 0; i < Wanted(category) && static_cast<std::size_t>(i) < list.size(); ++i) {
            const auto start = Clock::now();
            const std::string n = Two(i + 1);
            if (!StoreHit(FileName('h', category, n), 0, std::string(label) + " " + n, category,
                          list[static_cast<std::size_t>(i)].samples, start, why))
                return false;
        }
    }
    return true;
}

bool Builder::GeneratorNotes(std::string& why) {
    struct Set {
        int category;
        const char* label;
        const Patch* patches;
        std::size_t count;
        int key;
        int hold;
    };
    const Set sets[] = {
        {kAcid, "Acid", kAcidPatches, std::size(kAcidPatches), 48, kStepFrames},
        {kMellow, "Mellow", kMellowPatches, std::size(kMellowPatches), 60, kBeatFrames * 2},
        {kPercussive, "Percussive", kPercussivePatches, std::size(kPercussivePatches), 72, kStepFrames},
        {kBassGenerator, "Bass Gen", kBassPatches, std::size(kBassPatches), 36, kBeatFrames},
        {kChordGenerator, "Chord Gen", kChordGenPatches, std::size(kChordGenPatches), 60, kBeatFrames * 2},
    };
    for (const Set& set : sets) {
        for (int i = 0; i < Wanted(set.category); ++i) {
            const auto start = Clock::now();
            const Patch& p = set.patches[static_cast<std::size_t>(i) % set.count];
            // Past the patch list, the same patches again, softer and longer.
            const int round = i / static_cast<int>(set.count);
            // With 8 patches, i = 8 starts round 1 at velocity 75 and twice the hold, and i = 16
            // round 2 at 50 and three times. Round 3 is back at 100, but the hold keeps growing.
            const Stereo& s = synth_.Note(p.bank, p.program, set.key, 100 - 25 * (round % 3), set.hold * (1 + round));
            std::vector<float> mono(s.Frames());
            for (std::size_t k = 0; k < mono.size(); ++k) mono[k] = 0.5f * (s.l[k] + s.r[k]);
            const std::string n = Two(i + 1);
            // The letter is fixed because each key in sets is a multiple of 12 and therefore a C.
            if (!StoreHit(FileName('g', set.category, n), 'C', std::string(set.label) + " " + p.name + " " + n,
                          set.category, std::move(mono), start, why))
                return false;
        }
    }
    return true;
}

}  // namespace

// Adds up to 300 loops, 60 drum hits and 44 generator notes, with the default 4 carriers on top.
Profile Profile::Full() {
    Profile p;
    p.count = {{kBeats, 80},      {kBass, 40},         {kGuitar, 30},     {kKeys, 40},         {kSpheres, 30},
               {kMaleVocals, 15}, {kFemaleVocals, 15}, {kFx, 30},         {kExtra, 20},        {kKick, 10},
               {kSnare, 10},      {kHiHat, 10},        {kCymbal, 10},     {kPercussion, 10},   {kGrooveExtra, 10},
               {kAcid, 8},        {kMellow, 8},        {kPercussive, 10}, {kBassGenerator, 8}, {kChordGenerator, 10}};
    return p;
}

Profile Profile::Small() {
    Profile p = Full();
    // Three beats are enough to reach the percussion branch and a four-bar loop with a fill, both
    // at i = 2; two key loops cover strum and arpeggio.
    for (auto& [c, n] : p.count) n = c == kBeats ? 3 : 2;
    p.carriers = 1;
    return p;
}

bool BuildArchive(const Profile& profile, const Sources& sources, ArchiveWriter& writer, Timing& timing,
                  std::string& why) {
    Builder b(profile, sources, writer, timing);
    return b.Run(why);
}

}  // namespace kv::content::samples
