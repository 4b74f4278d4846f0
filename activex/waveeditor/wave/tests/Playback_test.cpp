/*
 * Plays an edited list through CWaveReader alone and through CVoiceMixer, and compares the output
 * with the flattened list. A voice is added, given its range, loop flag and start frame, and then
 * Stream pulls interleaved stereo from the mixer. The mixer reads time through a callback that
 * returns now_, so a test moves the clock by hand and can expect exact play positions.
 */
#include <gtest/gtest.h>

#include "activex/waveeditor/wave/VoiceMixer.h"
#include "activex/waveeditor/wave/tests/EditFixture.h"

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;
using test::Ramp;
using Samples = std::vector<std::int16_t>;

// Draws and erases recorded as text.
class RecordingPlayLine final : public IPlayLine {
public:
    explicit RecordingPlayLine(std::vector<std::string>* log) : log_(log) {}
    // One entry is added to changed per call, here as in Erase, so the size of changed equals the
    // number of calls made.
    void DrawAt(int column, std::vector<PlayLineChange>& changed) override {
        log_->push_back("draw " + std::to_string(column));
        changed.push_back({{column, 0, column + 1, 10}, {column - 4, 0, column, 10}});
    }
    void Erase(std::vector<PlayLineChange>& changed) override {
        log_->push_back("erase");
        changed.push_back({});
    }

private:
    std::vector<std::string>* log_;
};

class PlaybackTest : public EditFixture {
protected:
    // a[0,100) b[0,50) a[100,200), mono.
    void ThreePieces() {
        // Flattened, frames 0 to 99 hold 1 to 100, frames 100 to 149 hold 1000 to 1049, and frames
        // 150 to 249 hold 101 to 200, so a read from the wrong piece shows in the value.
        ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(200, 1))));
        ASSERT_TRUE(doc_.InsertWave({100, -1}, Wave("b.wav", Ramp(50, 1000))));
        ASSERT_EQ(list_.Count(), 3);
    }
    // Milliseconds. The mixers' callbacks capture the fixture, so a change here is seen at the
    // next clock reading.
    std::uint32_t now_ = 1000;
};

TEST_F(PlaybackTest, LoopedReadsOverSegmentsRepeatExactly) {
    ThreePieces();
    const Samples flat = Flatten(list_);
    CWaveReader reader;
    reader.SetList(&list_);
    reader.SetRange(90, 170);  // across all three pieces, ending inside the last
    reader.SetLoop(true);
    reader.Seek(90);
    Samples out(1000);
    ASSERT_EQ(reader.Read(out.data(), 1000, false, false), 1000);
    // The range is 80 frames long: 10 of a, 50 of b and 20 of a again. 1000 frames are twelve full
    // passes and 40 frames of a thirteenth.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], flat[90 + i % 80]) << i;
    EXPECT_EQ(reader.Total(), 1000);
}

TEST_F(PlaybackTest, EndOfRangeWithAndWithoutFill) {
    ThreePieces();
    const Samples flat = Flatten(list_);
    struct Case {
        bool fill;
        bool widen;
        std::int64_t delivered;
    };
    for (const Case c : {Case{false, false, 30}, Case{true, false, 64}, Case{true, true, 64}}) {
        CWaveReader reader;
        reader.SetList(&list_);
        reader.SetRange(0, 130);
        reader.Seek(100);
        // The 77s show what Read leaves untouched. 30 frames remain from 100 to the range end at
        // 130; without fill the count stops there, while with fill zeros follow and the full 64
        // are reported.
        Samples out(128, 77);
        ASSERT_EQ(reader.Read(out.data(), 64, c.widen, c.fill), c.delivered);
        const int ch = c.widen ? 2 : 1;
        EXPECT_EQ(out[0], flat[100]);
        EXPECT_EQ(out[static_cast<std::size_t>(29 * ch)], flat[129]);
        if (c.widen) {
            EXPECT_EQ(out[1], out[0]);
        }
        EXPECT_EQ(out[static_cast<std::size_t>(30 * ch)], c.fill ? 0 : 77);
    }
}

TEST_F(PlaybackTest, StreamBeforePlayIsSilence) {
    ThreePieces();
    CVoiceMixer mixer(list_, [this] { return now_; });
    Samples out(64, 5);
    EXPECT_EQ(mixer.Stream(out), 32);
    EXPECT_EQ(out, Samples(64, 0));
}

TEST_F(PlaybackTest, TwoFullScaleVoicesClip) {
    ASSERT_TRUE(doc_.Load(Wave("full.wav", {32767, -32768, 20000, -20000}, 2)));
    CVoiceMixer mixer(list_, [this] { return now_; });
    for (int i = 0; i < 2; ++i) {
        CPlayVoice* v = mixer.GetVoice(mixer.AddVoice());
        v->SetRange(0, 2);
        v->Seek(0);
    }
    mixer.RestartAll();
    // Sums such as 65534 and -40000 must clamp to the 16-bit limits. The voices have two frames
    // and do not loop, yet Stream still reports the four asked for.
    Samples out(8, 9);
    EXPECT_EQ(mixer.Stream(out), 4);
    // A voice ends inside the block: silence after it.
    EXPECT_EQ(out, (Samples{32767, -32768, 32767, -32767 - 1, 0, 0, 0, 0}));
}

// Mixing several voices over a request longer than the mix block.
class LongStreamManyVoicesTest : public PlaybackTest {};

TEST_F(LongStreamManyVoicesTest, TenThousandFramesOfTwoVoices) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(2 * 12000, -12000), 2)));
    CVoiceMixer mixer(list_, [this] { return now_; });
    for (const std::int64_t start : {0, 1500}) {
        CPlayVoice* v = mixer.GetVoice(mixer.AddVoice());
        v->SetRange(0, list_.Length());
        v->SetLoop(true);
        v->Seek(start);
    }
    Samples out(2 * 10000);
    EXPECT_EQ(mixer.Stream(out), 10000);
    const Samples flat = Flatten(list_);
    for (std::size_t f = 0; f < 10000; ++f)
        for (std::size_t c = 0; c < 2; ++c) {
            // The sums stay within 24000 either way, so clipping cannot hide a mixing error. The
            // second voice gets no further than frame 11499, so neither voice wraps in this
            // request.
            const int want = std::clamp(flat[2 * f + c] + flat[2 * ((f + 1500) % 12000) + c], -32768, 32767);
            ASSERT_EQ(out[2 * f + c], want) << f;
        }
    // Play after play-additional leaves one voice, written directly.
    mixer.RemoveAll();
    CPlayVoice* v = mixer.GetVoice(mixer.AddVoice());
    v->SetRange(0, list_.Length());
    v->Seek(0);
    EXPECT_EQ(mixer.VoiceCount(), 1);
    EXPECT_EQ(mixer.Stream(out), 10000);
    EXPECT_EQ(out[0], flat[0]);
}

TEST_F(PlaybackTest, SmoothPositionRunsOnWithTheClock) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(44100))));
    CVoiceMixer mixer(list_, [this] { return now_; });
    CPlayVoice* v = mixer.GetVoice(mixer.AddVoice());
    v->SetRange(0, 44100);
    v->SetLoop(true);
    v->Seek(1000);
    mixer.RestartAll();
    Samples out(2 * 2048);
    mixer.Stream(out);
    // RestartAll keeps the position that was sought: 1000 plus the 2048 frames streamed.
    EXPECT_EQ(v->Position(), 3048);  // and the clock's time taken
    now_ += 100;
    // 100 ms at 44100 Hz are 4410 frames.
    EXPECT_EQ(v->Position(), 3048 + 4410);
    now_ += 1000;  // past the range end: wraps into it
    EXPECT_EQ(v->Position(), (3048 + 4410 + 44100) % 44100);
    mixer.SetCorrectPlayLine(false);
    EXPECT_EQ(v->Position(), 3048);
    // The clock's wrap does not throw the line off.
    mixer.SetCorrectPlayLine(true);
    now_ = 0xFFFFFFF0u;
    mixer.Stream(out);
    EXPECT_EQ(v->Position(), 5096);
    // Unsigned subtraction carries the elapsed time over the wrap: from 0xFFFFFFF0 to 0x0A is 26
    // ms, or 1146.6 frames, cut to 1146.
    now_ = 0x0000000Au;
    EXPECT_EQ(v->Position(), 5096 + 1146);
}

TEST_F(PlaybackTest, PlayLinesDrawAtTheShownPosition) {
    ThreePieces();
    CVoiceMixer mixer(list_, [this] { return now_; });
    mixer.SetCorrectPlayLine(false);
    std::vector<std::string> log;
    for (const bool loop : {true, false}) {
        CPlayVoice* v = mixer.GetVoice(mixer.AddVoice());
        v->SetRange(0, 100);
        v->SetLoop(loop);
        v->Seek(50);
        v->SetPlayLine(std::make_unique<RecordingPlayLine>(&log));
    }
    mixer.RestartAll();
    Samples out(2 * 60);
    mixer.Stream(out);
    std::vector<PlayLineChange> changed;
    // Both voices are asked to erase, the ended one included, and then one draws: three calls,
    // three entries in changed.
    mixer.ErasePlayLines(changed);
    mixer.DrawPlayLines([](std::int64_t frame) { return static_cast<int>(frame / 10); }, changed);
    // The looping voice wrapped to 10; the other ended and shows no line.
    EXPECT_EQ(log, (std::vector<std::string>{"erase", "erase", "draw 1"}));
    EXPECT_EQ(changed.size(), 3u);
}

}  // namespace
}  // namespace kv::waveeditor
