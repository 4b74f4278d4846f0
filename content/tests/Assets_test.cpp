// The sounds, font, reverb pattern and empty mix the generator leaves in the
// program folder, each read back through the code that uses it.
#include "content/assets/Assets.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bridge/audio/WaveFile.h"
#include "docmodel/Doc.h"
#include "docmodel/MixLoader.h"
#include "gfx/picturekit/BitmapFont.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::content {
namespace {
namespace fs = std::filesystem;

// KV_PROGRAM_DIR is a macro the build has to define; the tests below look for the generated files
// under this path.
fs::path ProgramDir() { return KV_PROGRAM_DIR; }

TEST(DefaultSounds, EveryWavIs44100Hz16BitStereo) {
    for (const char* name : {"metro.wav", "TonA.Wav", kLogoSoundFile}) {
        // A fresh WaveFile for each name, so nothing carries over from the file before. The names'
        // letter case matters on a case-sensitive file system.
        WaveFile w;
        w.Load((ProgramDir() / name).string());
        ASSERT_TRUE(w.IsLoaded()) << name << " " << w.LoadError();
        EXPECT_EQ(w.SampleRate(), 44100) << name;
        EXPECT_EQ(w.Channels(), 2) << name;
        EXPECT_EQ(w.Format().bitsPerSample, 16) << name;
    }
}

TEST(DefaultSounds, ClickStartsOnTheFirstFrameAndDiesAway) {
    WaveFile w;
    w.Load((ProgramDir() / "metro.wav").string());
    ASSERT_TRUE(w.IsLoaded());
    ASSERT_EQ(w.Frames(), kClickFrames);
    // Samples are interleaved: frame i has its left sample at 2 * i and its right one at 2 * i +
    // 1.
    const auto data = w.Data();
    int peakFrame = 0;
    int peak = 0;
    for (int i = 0; i < w.Frames(); ++i) {
        const int v = std::abs(int(data[2 * i]));
        EXPECT_EQ(data[2 * i], data[2 * i + 1]) << i;
        // The strict comparison keeps the earliest of equally loud frames, so peakFrame stays 0
        // exactly when no later frame is louder than the first.
        if (v > peak) peak = v, peakFrame = i;
    }
    // 16000 is a little under half of the 16-bit full scale of 32767.
    EXPECT_GT(peak, 16000);
    EXPECT_EQ(peakFrame, 0);
    // Silent (below -60 dB) after 40 ms.
    for (int i = 44100 * 40 / 1000; i < w.Frames(); ++i) EXPECT_LT(std::abs(int(data[2 * i])), 33) << i;
}

TEST(DefaultSounds, ToneIs440HzWithSoftEnds) {
    WaveFile w;
    w.Load((ProgramDir() / "TonA.Wav").string());
    ASSERT_TRUE(w.IsLoaded());
    ASSERT_EQ(w.Frames(), kToneFrames);
    const auto data = w.Data();
    // Frequency from the rising zero crossings, placed between samples.
    double first = -1, last = -1;
    // -1 marks that no crossing was found yet; a real position is never negative.
    int crossings = 0;
    for (int i = 1; i < w.Frames(); ++i) {
        const double a = data[2 * (i - 1)], b = data[2 * i];
        if (a < 0 && b >= 0) {
            // A straight line between the two samples gives the fraction. With a = -100 at frame 9
            // and b = 300 at frame 10 the crossing lies at 9 + 100 / 400 = 9.25. Since a < 0 <= b,
            // the divisor is never zero.
            const double at = (i - 1) + (-a) / (b - a);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    // This has to stop the test before the division below: with one crossing or none, last - first
    // would be 0.
    ASSERT_GT(crossings, 100);
    // n crossings enclose n - 1 periods, hence the minus one: 441 crossings spread over 44100
    // frames make 440 Hz.
    const double hz = (crossings - 1) * 44100.0 / (last - first);
    EXPECT_NEAR(hz, 440.0, 0.5);
    // The ends start and stop at silence.
    EXPECT_LT(std::abs(int(data[0])), 2);
    EXPECT_LT(std::abs(int(data[2 * (w.Frames() - 1)])), 2);
    int loudestEarly = 0;
    // 44 frames are about the first millisecond at 44100 Hz, long enough to show a tone that
    // starts abruptly.
    for (int i = 0; i < 44; ++i) loudestEarly = std::max(loudestEarly, std::abs(int(data[2 * i])));
    EXPECT_LT(loudestEarly, 200);
}

TEST(DefaultSounds, LogoIsARisingChordBelowMinus3dBFSThatEndsInSilence) {
    WaveFile w;
    w.Load((ProgramDir() / kLogoSoundFile).string());
    ASSERT_TRUE(w.IsLoaded());
    ASSERT_EQ(w.Frames(), kLogoFrames);
    const auto data = w.Data();
    int peak = 0;
    // The index runs over single samples, two per frame, so both channels count towards the peak.
    for (int i = 0; i < 2 * w.Frames(); ++i) peak = std::max(peak, std::abs(int(data[i])));
    EXPECT_LE(peak, int(32767 * 0.7079));  // -3 dBFS
    EXPECT_GT(peak, int(32767 * 0.5));
    // Louder once every note has entered than while the first sounds alone.
    const auto energy = [&](double from, double to) {
        // Sums the squares of both channels and divides by the frames in the window, so windows of
        // different length compare fairly. The times are seconds; 0.40 to 0.50 covers samples
        // 35280 up to 44100. The index is not checked, so kLogoFrames must reach past the latest
        // window, which ends at 1.45 s.
        double sum = 0;
        for (int i = 2 * int(from * 44100); i < 2 * int(to * 44100); ++i) sum += double(data[i]) * data[i];
        return sum / ((to - from) * 44100);
    };
    EXPECT_GT(energy(0.40, 0.50), 1.2 * energy(0.02, 0.10));
    // The tail's energy per frame must have dropped below a twentieth of that in the full chord.
    EXPECT_LT(energy(1.40, 1.45), 0.05 * energy(0.40, 0.50));
    EXPECT_LT(std::abs(int(data[0])), 2);
    EXPECT_LT(std::abs(int(data[2 * (w.Frames() - 1)])), 2);
    EXPECT_LT(std::abs(int(data[2 * (w.Frames() - 1) + 1])), 2);
}

TEST(DefaultFont, LoadsThroughTheBitmapFontWithEveryPrintableGlyph) {
    kv::gfx::BitmapFont font;
    ASSERT_TRUE(font.Load((ProgramDir() / "Peakview.fnt").string().c_str()));
    EXPECT_GE(font.Height(), 10);
    EXPECT_LE(font.Height(), 20);
    for (int code = 33; code <= 255; ++code) {
        // The five codes Windows-1252 leaves open have no glyph.
        const bool open = code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
        if (open) {
            // The cast matters for codes above 127, which a plain char may hold as negative
            // numbers.
            EXPECT_EQ(font.GlyphWidth(static_cast<unsigned char>(code)), 0) << code;
        } else {
            EXPECT_GT(font.GlyphWidth(static_cast<unsigned char>(code)), 0) << code;
        }
    }
    // A letter has ink; "i" is narrower than "W".
    const int w = font.GlyphWidth('W');
    const uint8_t* px = font.GlyphPixels('W');
    int ink = 0;
    // The glyph is read as one byte per pixel, width times height of them; each byte above 128
    // adds one.
    for (int i = 0; i < w * font.Height(); ++i) ink += px[i] > 128;
    EXPECT_GT(ink, 10);
    EXPECT_LT(font.GlyphWidth('i'), w);
}

TEST(DefaultPattern, EffectbayLoadsIt) {
    // RTLD_NOW resolves the library's symbols here, so a missing one fails this load and not a
    // later call. RTLD_LOCAL keeps its names out of the lookup for other libraries.
    void* lib = dlopen((ProgramDir() / "libeffectbay.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using LoadPattern = int32_t (*)(const char*);
    // The lookup goes by name alone. Nothing checks LoadPattern against the library's own
    // signature, so the two must be changed together.
    auto load = reinterpret_cast<LoadPattern>(dlsym(lib, "FX_LoadPattern"));
    ASSERT_NE(load, nullptr);
    // Before any pattern is in, a missing file answers 0.
    EXPECT_EQ(load((ProgramDir() / "no such pattern").c_str()), 0);
    EXPECT_EQ(load((ProgramDir() / "effectbay.pat").c_str()), 1);
    dlclose(lib);
}

TEST(DefaultMix, IsTheContainerAroundAnEmptySongWithTheStartKit) {
    const std::string mix = kv::test::ReadFileText(ProgramDir() / "start.mix");
    const std::string kit = StartKit();
    // The kit's text sits inside the header area, so the engine data starts later by the kit's
    // length.
    const std::size_t dataOffset = kMixHeaderSize + kit.size();
    ASSERT_GT(mix.size(), dataOffset);
    auto u32 = [&](std::size_t at) {
        uint32_t v;
        // Copied and not read through a pointer, because offsets such as 2 are not aligned for a
        // 32-bit value.
        std::memcpy(&v, mix.data() + at, 4);
        return v;
    };
    int16_t id;
    std::memcpy(&id, mix.data(), 2);
    EXPECT_EQ(id, 3569);
    EXPECT_EQ(u32(2), dataOffset);
    EXPECT_EQ(u32(516), 0u);
    EXPECT_EQ(u32(524), 0u);
    // Set 7, the pads' set, holds the kit.
    EXPECT_EQ(u32(532), kit.size());
    EXPECT_EQ(mix.substr(540, kit.size()), kit);
    // This field comes right after the kit, so its place moves with the kit's length. It holds the
    // engine data's length less one: 1000 bytes are stored as 999.
    EXPECT_EQ(u32(540 + kit.size()) + 1, mix.size() - dataOffset);
    // The author and title area: empty author, the separator, empty title.
    EXPECT_EQ(mix.substr(16, 5), std::string("\0\x01s\x01\0", 5));

    // The engine data load into a document and leave it as a new one at the
    // skin's base tempo (in beats per second).
    const auto* data = reinterpret_cast<const unsigned char*>(mix.data()) + dataOffset;
    CDoc loaded;
    ASSERT_EQ(LoadMixBytes(loaded, data, mix.size() - dataOffset, nullptr, &loaded), 1);
    EXPECT_DOUBLE_EQ(loaded.GetTempo(), 140.0 / 60.0);
    CDoc fresh;
    fresh.NewDocument();
    fresh.SetTempo(140.0 / 60.0);
    // Comparing the saved bytes covers whatever a document saves, not just the tempo, which is why
    // the fresh one gets the same tempo first.
    EXPECT_EQ(loaded.SaveToBytes(), fresh.SaveToBytes());
}

// The records of a persistence set's text: key, key end, value, record end.
std::map<std::string, std::string> RecordsOf(const std::string& set) {
    const std::string keyEnd = "#\xB0_#", recordEnd = "%\xB0_%";
    std::map<std::string, std::string> out;
    for (std::size_t at = 0; at < set.size();) {
        const std::size_t k = set.find(keyEnd, at), r = set.find(recordEnd, at);
        // Both markers are searched from the record's start, so a record end before the key end
        // means the key has no value. The loop must stop then, as there is no sure place to go on
        // from.
        if (k == std::string::npos || r == std::string::npos || r < k) {
            ADD_FAILURE() << "a broken record at " << at;
            break;
        }
        // A key that occurs twice keeps its last value.
        out[set.substr(at, k - at)] = set.substr(k + keyEnd.size(), r - k - keyEnd.size());
        at = r + recordEnd.size();
    }
    return out;
}

// The titles of the shipped sample archive's records.
std::set<std::string> ArchiveTitles() {
    std::set<std::string> titles;
    // If the archive's list cannot be opened, no line is read and the set comes back empty; the
    // caller asserts on that.
    std::ifstream in(ProgramDir() / ".." / "ZRK" / "Vimba50d.inf", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // number,kind,"file",offset,length,"title",...: the sixth field.
        std::vector<std::string> fields(1);
        // A comma inside quotes belongs to the field, and the quotes themselves are dropped:
        // 3,1,"a,b.wav",0,10,"Kick" gives six fields, the third a,b.wav and the sixth Kick.
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.emplace_back();
            else
                fields.back() += c;
        }
        if (fields.size() > 5 && !fields[5].empty()) titles.insert(fields[5]);
    }
    return titles;
}

// A new user's generators sound at the first visit: the program folder's
// persistence file names archive sounds for the hyper, bass and chord
// generators and a chord pattern the pool lists, and the start mix's pads
// hold archive hits tuned within the pitch scroller's range.
TEST(FirstRun, EveryGeneratorStartsWithSoundsThePoolHolds) {
    const std::string file = kv::test::ReadFileText(ProgramDir() / kFirstRunSettingsFile);
    EXPECT_EQ(file, FirstRunSettings());
    std::vector<std::string> sets;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = file.substr(at, end - at);
        // The first and last characters of a line are cut off below; a shorter line would make
        // size() - 2 wrap around.
        ASSERT_GE(line.size(), 2u);
        sets.push_back(line.substr(1, line.size() - 2));
        at = end + 2;
    }
    ASSERT_EQ(sets.size(), 10u);
    const auto globals = RecordsOf(sets[1]);
    const std::set<std::string> titles = ArchiveTitles();
    ASSERT_FALSE(titles.empty()) << "no sample archive beside the program";
    for (const char* key : {"hgSamName", "bgSamName", "cgSound"}) {
        // Asserted first because at() throws on a missing key.
        ASSERT_TRUE(globals.count(key)) << key;
        EXPECT_TRUE(titles.count(globals.at(key))) << key << " names " << globals.at(key);
    }
    ASSERT_TRUE(globals.count("cgPattern"));
    // A pattern counts as listed when a file name starts with its name and an underscore. The
    // underscore keeps a name from matching a longer one that merely begins the same way.
    bool listed = false;
    for (const auto& entry : fs::directory_iterator(ProgramDir() / ".." / "ZRK" / "PATTERNS"))
        listed |= entry.path().filename().string().rfind(globals.at("cgPattern") + "_", 0) == 0;
    EXPECT_TRUE(listed) << globals.at("cgPattern");

    const auto pads = RecordsOf(StartKit());
    for (int pad = 1; pad <= 16; ++pad) {
        // Pad numbers in the keys have two digits: pad 3 is looked up as dpName03, pad 12 as
        // dpName12.
        const std::string nn = (pad < 10 ? "0" : "") + std::to_string(pad);
        ASSERT_TRUE(pads.count("dpName" + nn)) << pad;
        EXPECT_TRUE(titles.count(pads.at("dpName" + nn))) << pad << " " << pads.at("dpName" + nn);
        const int pitch = std::stoi(pads.at("dpPitch" + nn));
        EXPECT_TRUE(pitch >= -12 && pitch <= 12) << pad;
    }
}

TEST(DefaultContent, TwoRunsGiveTheSameBytes) {
    EXPECT_EQ(EmptyMix(), EmptyMix());
    EXPECT_EQ(BitmapFontFile(DejaVuSansPath(), 12), BitmapFontFile(DejaVuSansPath(), 12));
    EXPECT_EQ(ReverbPattern(), kv::test::ReadFileText(ProgramDir() / "effectbay.pat"));
    EXPECT_EQ(EmptyMix(), kv::test::ReadFileText(ProgramDir() / "start.mix"));
    // The size 12 has to be the one the generator used for the shipped font, or the bytes differ.
    EXPECT_EQ(BitmapFontFile(DejaVuSansPath(), 12), kv::test::ReadFileText(ProgramDir() / "Peakview.fnt"));
    EXPECT_EQ(MetronomeClick(), MetronomeClick());
    EXPECT_EQ(TuningTone(), TuningTone());
}

}  // namespace
}  // namespace kv::content

namespace kv::content {
namespace {

// Maps each regular file's path, relative to root, to its bytes. Relative keys let trees under
// different roots be compared.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = kv::test::ReadFileText(entry.path());
    return files;
}

TEST(DefaultContent, TwoGeneratorRunsWriteTheSameFiles) {
    const kv::test::TempFolder tmp("kv-content-runs");
    const fs::path& base = tmp.Path();
    for (const char* run : {"a", "b"}) {
        // The single quotes keep a folder path with spaces together as one shell argument.
        const std::string cmd = std::string(KV_CONTENT_GEN) + " '" + (base / run).string() + "' --levels 1,6";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    const auto a = TreeOf(base / "a");
    const auto b = TreeOf(base / "b");
    // Keeps two equally empty or nearly empty trees from passing as the same.
    EXPECT_GT(a.size(), 50u);
    EXPECT_TRUE(a.count("start.mix") && a.count("Peakview.fnt") && a.count("metro.wav") && a.count("TonA.Wav") &&
                a.count("effectbay.pat") && a.count("Kuvo_AM.ini"));
    // Equal counts, together with each name of a being found in b, prove that b has no extra file.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        // Compared inside EXPECT_TRUE so that a failure prints the file's name and not its binary
        // content.
        EXPECT_TRUE(bytes == b.at(name)) << name;
    }
}

}  // namespace
}  // namespace kv::content

namespace kv::content {
namespace {

TEST(ColourTable, TheProgramFolderHoldsTheTableOf256DistinctHues) {
    std::ifstream in(std::filesystem::path(KV_PROGRAM_DIR) / kRainbowFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, RainbowTable());
    // The loops and lookups below index triples up to entry 255, so any other size must end the
    // test here.
    ASSERT_EQ(bytes.size(), 768u);
    std::set<std::string> hues;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Read as unsigned, since 255 in a signed char would be -1 and spoil the minimum and
        // maximum.
        const auto* c = reinterpret_cast<const unsigned char*>(bytes.data() + i);
        const int low = std::min({c[0], c[1], c[2]}), high = std::max({c[0], c[1], c[2]});
        // Every entry a bright colour on a grey above black.
        EXPECT_EQ(high, 255) << i / 3;
        EXPECT_GT(low, 20) << i / 3;
        EXPECT_LT(low, 60) << i / 3;
        hues.insert(bytes.substr(i, 3));
    }
    EXPECT_EQ(hues.size(), 256u);
    // Red first, green a third of the way round, blue two thirds.
    auto entry = [&](size_t i) { return std::vector<int>(bytes.begin() + 3 * i, bytes.begin() + 3 * i + 3); };
    // The mask undoes a signed char's sign: -1 & 0xFF is 255.
    EXPECT_EQ(entry(0)[0] & 0xFF, 255);
    // A third of 256 is 85.3 and two thirds are 170.7, hence entries 85 and 171.
    EXPECT_EQ(entry(85)[1] & 0xFF, 255);
    EXPECT_EQ(entry(171)[2] & 0xFF, 255);
}

}  // namespace
}  // namespace kv::content
