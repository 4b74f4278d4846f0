// A loop of the generated sample archive through the editing core as the
// editor uses it: cut, fade, normalise, undo, redo, play and save. The result
// equals a flat model sample for sample, and the same edits made with sox
// come out as long and within -60 dBFS RMS.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <map>

#include "activex/waveeditor/wave/VoiceMixer.h"
#include "activex/waveeditor/wave/tests/EditFixture.h"
#include "common/WavFile.h"
#include "content/AppValues.h"
#include "legacy/codec/ZrkArchive.h"
#include "shell/state/DatabaseItems.h"
#include "testing/FileBytes.h"

// Declared at global scope, outside the namespaces below, so that it names the C library's
// variable; RunProgram hands it on so that the child gets this process's environment.
extern char** environ;

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;
using Samples = std::vector<std::int16_t>;

// The first loop of the archive as stereo samples.
Samples FirstArchiveLoop(int& bars) {
    const std::string dir = KV_SAMPLE_DIR;
    const auto records =
        kv::shell::ReadDatabaseRecords(kv::test::ReadFileText(dir + "/" + kv::content::kSampleDatabaseName));
    const auto block = kv::test::ReadFileBytes(dir + "/" + kv::content::kBlockName + kv::content::kBlockSuffix);
    // Decoding takes a record together with the one after it, so the last record can only serve as
    // a second half.
    for (std::size_t r = 0; r + 1 < records.size(); ++r) {
        // The size check comes first because fields 3, 4, 7 and 8 are read by index below.
        if (records[r].size() != 12u) continue;
        const int category = std::stoi(records[r][8]);
        if (category < 1 || category > 10) continue;
        bars = std::stoi(records[r][7]);
        const auto chunk = [&](const std::vector<std::string>& rec) {
            // Field 3 is the chunk's offset in the block and field 4 its length. The span only
            // points into block, which must stay alive while decoding.
            return std::span<const std::uint8_t>(block.data() + std::stoll(rec[3]), std::stoull(rec[4]));
        };
        // Two interleaved channels of 75600 frames per bar, so 2 bars need 302400 samples. A
        // decoder result other than this size yields an empty loop, which the test rejects.
        Samples out(2 * static_cast<std::size_t>(bars) * 75600);
        if (kv::legacy::ZrkDecodeArchive(chunk(records[r]), chunk(records[r + 1]), out) != static_cast<int>(out.size()))
            return {};
        return out;
    }
    return {};
}

// Returns the exit code, or -1 when the program could not be started or did not exit normally.
// argv points into args, which therefore has to outlive the spawn call, and the list must end with
// a null pointer.
int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Samples ReadWave(const std::string& path) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 30;
    // A file that cannot be read gives no samples, so the caller's comparison fails.
    if (wav.Open(path, limits) != WavStatus::Ok) return {};
    Samples out(wav.Frames() * wav.Format().channels);
    wav.Samples().CopyTo(out.data(), out.size());
    return out;
}

class EndToEndTest : public EditFixture {};

TEST_F(EndToEndTest, ArchiveLoopEditedPlayedAndSavedAsModelAndSoxMakeIt) {
    int bars = 0;
    const Samples loop = FirstArchiveLoop(bars);
    ASSERT_FALSE(loop.empty());
    // A quarter of a bar: 18900 frames.
    const std::int64_t beat = 75600 / 4;
    const std::string source = Wave("loop.wav", loop, 2);

    ASSERT_TRUE(doc_.Load(source));
    ASSERT_TRUE(doc_.Cut({beat, 2 * beat}, true));
    ASSERT_TRUE(doc_.FadeIn({0, beat}, 0));
    ASSERT_TRUE(doc_.Normalize({0, list_.Length()}, 1.0));
    const Samples edited = Flatten(list_);
    ASSERT_TRUE(doc_.Undo());
    ASSERT_TRUE(doc_.Redo());
    EXPECT_EQ(Flatten(list_), edited);

    // The model: the same edits on flat samples.
    Samples model = loop;
    // Document positions count frames and the model counts samples, hence the doubling: frames
    // 18900 to 37800 are samples 37800 to 75600.
    model.erase(model.begin() + 2 * beat, model.begin() + 4 * beat);
    // The fade's level steps by 1 / frames, summed as it goes.
    double x = 0;
    // The level moves once per frame, so both channels of a frame get the same one.
    for (std::int64_t f = 0; f < beat; ++f, x += 1.0 / static_cast<double>(beat))
        for (int c = 0; c < 2; ++c) {
            auto& s = model[static_cast<std::size_t>(2 * f + c)];
            s = static_cast<std::int16_t>(std::trunc(x * s));
        }
    // The peak is taken after the fade and over both channels, in the order the document was
    // edited, and one gain serves both so that their balance holds.
    int peak = 0;
    for (const auto s : model) peak = std::max(peak, std::abs(int{s}));
    ASSERT_GT(peak, 0);
    const int g = static_cast<int>(static_cast<float>(32767.0 / peak) * 256.0f);
    for (auto& s : model)
        s = static_cast<std::int16_t>(std::clamp<std::int64_t>((std::int64_t{s} * g) >> 8, -32768, 32767));
    EXPECT_EQ(edited, model);

    // Played through a voice and saved, it is the same again.
    CVoiceMixer mixer(list_, [] { return std::uint32_t{0}; });
    CPlayVoice* voice = mixer.GetVoice(mixer.AddVoice());
    voice->SetRange(0, list_.Length());
    voice->Seek(0);
    Samples played(model.size());
    // Stream answers in frames, while played holds two samples for each.
    ASSERT_EQ(mixer.Stream(played), list_.Length());
    EXPECT_EQ(played, model);
    const std::string saved = dir_.File("saved.wav");
    ASSERT_TRUE(doc_.Save(saved, false, true));
    EXPECT_EQ(ReadWave(saved), model);

    const std::string soxOut = dir_.File("sox.wav");
    // -D turns dither off, which would add noise to the comparison. The trim positions with = are
    // absolute: keep up to one beat, drop up to two, keep the rest. The fade is linear and norm
    // then raises the peak to full scale.
    ASSERT_EQ(RunProgram({"sox", "-D", source, soxOut, "trim", "0", "=" + std::to_string(beat) + "s",
                          "=" + std::to_string(2 * beat) + "s", "fade", "t", std::to_string(beat) + "s", "norm"}),
              0);
    const Samples bySox = ReadWave(soxOut);
    // Must hold before the loop, which uses one index for both vectors.
    ASSERT_EQ(bySox.size(), model.size());
    double sum = 0;
    for (std::size_t i = 0; i < model.size(); ++i) {
        const double d = (model[i] - bySox[i]) / 32768.0;
        sum += d * d;
    }
    // Ten times the logarithm of the mean square equals twenty times that of the RMS. The tiny
    // addend keeps identical waves finite, at -300 dB. The limit of -60 dB is an RMS of 0.001, or
    // about 33 sample steps.
    const double rmsDb = 10 * std::log10(sum / static_cast<double>(model.size()) + 1e-30);
    EXPECT_LT(rmsDb, -60.0);
    RecordProperty("difference_dbfs_rms", std::to_string(rmsDb));
}

}  // namespace
}  // namespace kv::waveeditor
