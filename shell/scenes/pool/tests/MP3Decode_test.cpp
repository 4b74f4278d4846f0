/*
 * Checks how a start, its timed ticks and its end play out between MP3Decode, a progress box and a
 * step decoder. The first tests use a fake box and a scripted decoder that write to one shared
 * log, so the order of calls across both is compared as text. Time moves only inside the box's
 * modal loop, which makes the ticks repeatable. The later tests leave the decoder out, encode sine
 * waves with LAME and examine the WAV file and what remains on disk. Throughout, CancelClick is
 * the result: false after a finished decode, true after a cancel, a refusal or a failure.
 */
#include "shell/scenes/pool/MP3Decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/LameMp3.h"
#include "testing/TempFolder.h"

namespace kv::shell {
namespace {

namespace fs = std::filesystem;

// A progress box whose modal wait runs passes 10 ms apart on a clock the
// test owns; it can cancel at a given pass, as the Cancel button does.
struct FakeProgress : ProgressWindow {
    std::vector<std::string> log;
    uint32_t clock = 5000;
    // Counts on over several starts of one box, so cancelAtPass and the 100000 limit apply to the
    // total and not to a single ShowModal.
    int passes = 0;
    int cancelAtPass = 0;  // 0: never
    bool ended = false;

    void Starten(const std::string& title) override {
        log.push_back("Starten " + title);
        CancelClick = false;
    }
    // The position arrives as a fraction of 1 and is logged in rounded thousandths, so 0.3 reads
    // 300 whatever its binary rounding.
    void SetProzent(double f) override { log.push_back("SetProzent " + std::to_string(std::lround(f * 1000))); }
    void Beenden() override {
        log.push_back("Beenden");
        ended = true;
    }
    void ShowModal(const std::function<void()>& idle) override {
        log.push_back("ShowModal");
        // Cleared here because a second start on the same box would otherwise find the flag from
        // the first Beenden and leave the loop at once.
        ended = false;
        // A decode that never ends fails the test instead of hanging it.
        while (!ended && passes < 100000) {
            ++passes;
            clock += 10;
            // The cancel leaves before idle runs, so the cancelled pass does no decoding.
            if (passes == cancelAtPass) {
                log.push_back("Cancel");
                CancelClick = true;
                break;
            }
            idle();
        }
        log.push_back("Closed");
    }
};

// Answers SoundSchritt(0) from a script (the last entry once it runs out)
// and logs every call.
struct ScriptedDecoder : StepDecoder {
    // Has to be set before the first call, as it is used unchecked; Rig points it at the box's log
    // to get one common sequence.
    std::vector<std::string>* log = nullptr;
    int32_t playAnswer = 1;
    std::vector<int32_t> script;
    size_t next = 0;
    bool failed = false;
    // Any text that is not empty switches this on; the file itself is made at the dest given to
    // SoundPlay.
    std::string writeDest;  // a file SoundPlay makes, as a decoder writing its output would

    int32_t SoundPlay(const std::string&, int32_t mode, const std::string& dest) override {
        log->push_back("SoundPlay " + std::to_string(mode));
        if (!writeDest.empty()) std::ofstream(dest) << "partial";
        return playAnswer;
    }
    int32_t SoundSchritt(int32_t command) override {
        // Commands other than 0 are logged under their own name and take nothing from the script.
        if (command != 0) {
            log->push_back("SoundSchritt " + std::to_string(command));
            return kDone;
        }
        // The index stops at the last entry: with {400, 800, 1500} a fourth step answers 1500
        // again. An empty script is done at once.
        const int32_t r = script.empty() ? kDone : script[std::min(next, script.size() - 1)];
        ++next;
        log->push_back("step " + std::to_string(r));
        return r;
    }
    bool Failed() const override { return failed; }
};

// The form holds a reference to progress and a clock that captures this, so a Rig must stay where
// it was built. Members are destroyed in reverse order, which ends the form before the box and the
// folder.
struct Rig {
    test::TempFolder dir{"kv-mp3decode"};
    FakeProgress progress;
    // Not owned: the form owns the decoder, and this pointer only lets a test change the script
    // while the form lives.
    ScriptedDecoder* decoder = nullptr;
    std::unique_ptr<MP3Decode> form;
    std::string source = dir.File("in.mp3"), dest = dir.File("out.wav");

    Rig(int sourceBytes = 100) {
        auto d = std::make_unique<ScriptedDecoder>();
        d->log = &progress.log;
        decoder = d.get();
        form = std::make_unique<MP3Decode>(progress, std::move(d), [this] { return progress.clock; });
        if (sourceBytes >= 0) std::ofstream(source, std::ios::binary) << std::string(size_t(sourceBytes), 'x');
    }
    // Empties the log as well, so the next call returns only what happened since.
    std::string Take() {
        std::string all;
        for (const auto& l : progress.log) all += l + "\n";
        progress.log.clear();
        return all;
    }
};

TEST(MP3Decode, TicksAdvanceThreeStepsForTheBarAndThreeMoreUntilDone) {
    Rig rig;
    rig.decoder->script = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    rig.form->StartFile(rig.source, rig.dest, true);
    EXPECT_FALSE(rig.progress.CancelClick);
    EXPECT_FALSE(rig.form->Loaded());
    EXPECT_EQ(rig.form->Position(), 1000);
    // Ten passes make one 100 ms tick.
    EXPECT_EQ(rig.progress.passes, 30);
    // Tick 1 steps to 300, sets the bar, then steps on to 600. Tick 2 shows 900 and reaches 1000
    // in its second half, which stops the decoder but leaves the box open. Tick 3 finds 1000
    // before the bar is set, and only then is the box closed.
    EXPECT_EQ(rig.Take(),
              "SoundPlay 0\nStarten MP3 Decode\nShowModal\n"
              "step 100\nstep 200\nstep 300\nSetProzent 300\nstep 400\nstep 500\nstep 600\n"
              "step 700\nstep 800\nstep 900\nSetProzent 900\nstep 1000\nstep 1000\nstep 1000\nSoundSchritt 1000\n"
              "step 1000\nstep 1000\nstep 1000\nSetProzent 1000\nSoundSchritt 1000\nBeenden\nClosed\n");
}

TEST(MP3Decode, StepsThatJumpPast1000EndAsAt1000) {
    Rig rig;
    rig.decoder->script = {400, 800, 1500};
    rig.form->StartFile(rig.source, rig.dest, true);
    EXPECT_FALSE(rig.progress.CancelClick);
    const std::string log = rig.Take();
    // The first three steps already pass the end, so the bar is held to 1000 and the same tick
    // closes the box without three further steps.
    EXPECT_NE(log.find("step 1500\nSetProzent 1000\nSoundSchritt 1000\nBeenden\n"), std::string::npos) << log;
}

// Nine bytes are refused before the decoder is asked, ten reach SoundPlay. There both 0 and 2000
// count as refusals, and the form stays loaded after them.
TEST(MP3Decode, SourcesAndStartsThatAreRefusedReportCancelWithoutTheBox) {
    const struct {
        int sourceBytes;  // -1: no source file
        int32_t playAnswer;
        bool played;  // SoundPlay called
        bool loadedAfter;
    } cases[] = {
        {-1, 1, false, false}, {9, 1, false, false}, {10, 0, true, true}, {10, 2000, true, true}, {0, 1, false, false},
    };
    for (const auto& c : cases) {
        Rig rig(c.sourceBytes);
        rig.decoder->playAnswer = c.playAnswer;
        std::ofstream(rig.dest) << "an old file of the same name";
        rig.form->StartFile(rig.source, rig.dest, true);
        EXPECT_TRUE(rig.progress.CancelClick) << c.sourceBytes << " " << c.playAnswer;
        EXPECT_EQ(rig.Take(), c.played ? "SoundPlay 0\n" : "") << c.sourceBytes << " " << c.playAnswer;
        EXPECT_EQ(rig.form->Position(), 1000);
        EXPECT_EQ(rig.form->Loaded(), c.loadedAfter);
        // The old file goes even when the decoder was never called, so a refused start cannot
        // leave it looking like a fresh result.
        EXPECT_FALSE(fs::exists(rig.dest)) << c.sourceBytes << " " << c.playAnswer;
    }
    // A folder is no source either.
    Rig rig;
    rig.form->StartFile(rig.dir.Path().string(), rig.dest, true);
    EXPECT_TRUE(rig.progress.CancelClick);
    EXPECT_EQ(rig.Take(), "");
}

TEST(MP3Decode, CancelStopsTheDecoderAndDeletesTheDestination) {
    Rig rig;
    rig.decoder->script = {100, 200, 300, 400, 500, 600, 700};
    rig.decoder->writeDest = "yes";
    // Pass 15 lies between the ticks at passes 10 and 20, so exactly six steps have run and the
    // log stops at step 600.
    rig.progress.cancelAtPass = 15;
    rig.form->StartFile(rig.source, rig.dest, true);
    EXPECT_TRUE(rig.progress.CancelClick);
    EXPECT_FALSE(fs::exists(rig.dest));
    const std::string log = rig.Take();
    EXPECT_NE(log.find("step 600\nCancel\nClosed\nSoundSchritt 1000\n"), std::string::npos) << log;
    // The next start finds the form unloaded and starts again from 0.
    rig.decoder->script = {1000};
    rig.decoder->next = 0;
    // The pass count goes on from 15 and is raised before the comparison, so 0 can never match.
    rig.progress.cancelAtPass = 0;
    rig.form->StartFile(rig.source, rig.dest, true);
    EXPECT_FALSE(rig.progress.CancelClick);
}

// The script reaches 1000 like a good decode; only Failed() tells the two apart.
TEST(MP3Decode, AFailedDecodeCountsAsCancelledAndLeavesNoDestination) {
    Rig rig;
    rig.decoder->script = {1000};
    rig.decoder->failed = true;
    rig.decoder->writeDest = "yes";
    rig.form->StartFile(rig.source, rig.dest, true);
    EXPECT_TRUE(rig.progress.CancelClick);
    EXPECT_FALSE(fs::exists(rig.dest));
}

TEST(MP3Decode, WithoutTheBoxTheDecodeRunsToItsEndAtOnce) {
    Rig rig;
    rig.decoder->script = {500, 1000};
    rig.form->StartFile(rig.source, rig.dest, false);
    EXPECT_FALSE(rig.progress.CancelClick);
    // No pass runs and the clock stands still, so the steps here cannot depend on ticks.
    EXPECT_EQ(rig.Take(), "SoundPlay 0\nstep 500\nstep 1000\nSoundSchritt 1000\n");
}

// ---------------------------------------------------------------- the mpg123 decoder on real files

std::vector<std::int16_t> Sine(int frames, int channels, int rate) {
    std::vector<std::int16_t> s;
    // Samples are interleaved with the same value in each channel. At 44100 Hz one period of 441
    // Hz is 100 frames.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<std::int16_t>(10000 * std::sin(2 * M_PI * 441.0 * i / rate)));
    return s;
}

// With null for the decoder the form uses its real one, which writes nothing to the log; the log
// then holds the box's calls alone.
struct RealRig {
    test::TempFolder dir{"kv-mp3decode-real"};
    FakeProgress progress;
    MP3Decode form{progress, nullptr, [this] { return progress.clock; }};
};

TEST(MP3DecodeReal, DecodesAnMp3MadeWithLameTo44100HzStereoWav) {
    const struct {
        int channels, rate;
        double seconds;
    } cases[] = {{2, 44100, 3.0}, {1, 22050, 1.0}, {2, 48000, 0.5}};
    for (const auto& c : cases) {
        RealRig rig;
        const std::string source = rig.dir.File("in.mp3"), dest = rig.dir.File("out.wav");
        const int frames = static_cast<int>(c.rate * c.seconds);
        kv::test::WriteMp3(source, Sine(frames, c.channels, c.rate), c.channels, c.rate);
        rig.form.StartFile(source, dest, true);
        ASSERT_FALSE(rig.progress.CancelClick) << c.rate;
        MappedWav wav;
        ASSERT_EQ(wav.Open(dest, WavLimits{1u << 30, false, false}), WavStatus::Ok) << wav.Error();
        EXPECT_EQ(wav.Format().channels, 2);
        EXPECT_EQ(wav.Format().sampleRate, 44100u);
        // The output format is fixed, so the expected length follows the duration and not the
        // source rate: 24000 frames at 48000 Hz become about 22050.
        EXPECT_EQ(wav.Format().bitsPerSample, 16);
        // The sound plus the encoder's delay and padding.
        const auto expected = static_cast<std::uint64_t>(44100 * c.seconds);
        EXPECT_GE(wav.Frames(), expected) << c.rate;
        EXPECT_LE(wav.Frames(), expected + 4000) << c.rate;
        double energy = 0;
        for (std::uint64_t i = 0; i < wav.Frames(); ++i)
            energy += std::pow(double(wav.Samples()[std::ptrdiff_t(2 * i)]), 2);
        // Only the left channel is summed. A sine of amplitude 10000 has an RMS near 7071, so the
        // limit of 5000 fails once about half the energy is lost.
        EXPECT_GT(std::sqrt(energy / double(expected)), 5000) << c.rate;
        // Nothing is left under the temporary name.
        EXPECT_EQ(kv::test::SaveTemporariesIn(rig.dir.Path()), 0);
    }
}

TEST(MP3DecodeReal, CancelOrAnUndecodableSourceLeavesNoFileBehind) {
    const struct {
        const char* what;
        int cancelAtPass;
    } cases[] = {{"cancel before the first tick", 5}, {"cancel after a tick", 12}, {"not MPEG audio", 0}};
    for (const auto& c : cases) {
        RealRig rig;
        const std::string source = rig.dir.File("in.mp3"), dest = rig.dir.File("out.wav");
        // A cancelAtPass of 0 also selects the undecodable source. The real one lasts twenty
        // seconds, since the box must still be open at pass 12, after the tick at pass 10.
        if (c.cancelAtPass != 0)
            kv::test::WriteMp3(source, Sine(44100 * 20, 2, 44100), 2, 44100);
        else
            std::ofstream(source) << std::string(5000, 'x');
        std::ofstream(dest) << "an old file of the same name";
        rig.progress.cancelAtPass = c.cancelAtPass;
        rig.form.StartFile(source, dest, true);
        EXPECT_TRUE(rig.progress.CancelClick) << c.what;
        EXPECT_FALSE(fs::exists(dest)) << c.what;
        EXPECT_EQ(kv::test::SaveTemporariesIn(rig.dir.Path()), 0) << c.what;
    }
}

TEST(MP3DecodeReal, ADestinationThatCannotBeWrittenRefusesTheStart) {
    RealRig rig;
    const std::string source = rig.dir.File("in.mp3");
    kv::test::WriteMp3(source, Sine(4410, 1, 44100), 1, 44100);
    rig.form.StartFile(source, rig.dir.File("missing-folder/out.wav"), true);
    EXPECT_TRUE(rig.progress.CancelClick);
    // An empty log shows that the start was refused before the box was opened.
    EXPECT_EQ(rig.progress.log, std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::shell
