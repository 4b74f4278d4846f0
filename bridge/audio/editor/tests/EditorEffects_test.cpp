// The sample editor's effect chain, effect by effect, on blocks of the
// bridge's render format.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bridge/audio/editor/EditorEffectChain.h"

namespace kv::editor {
namespace {

// A source that plays a given list of frames, then silence.
class FramesSource : public RenderNode {
public:
    explicit FramesSource(std::vector<StereoFrame> frames) : frames_(std::move(frames)) {}
    // The read position survives a restart: a second run over the same source goes on where the
    // first stopped.
    void Process(RenderContext& c) override {
        for (StereoFrame* f = c.begin; f < c.end; ++f) {
            *f = next_ < frames_.size() ? frames_[next_] : StereoFrame{0.0f, 0.0f};
            ++next_;
        }
        if (c.reset) ++resets;
    }
    int resets = 0;

private:
    std::vector<StereoFrame> frames_;
    std::size_t next_ = 0;
};

// The right channel is the left one inverted, so swapped or summed channels would show in a
// comparison. At the default 441 Hz one period is exactly 100 frames.
std::vector<StereoFrame> Sine(int frames, double hz = 441.0, float level = 0.5f) {
    std::vector<StereoFrame> v(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float s = level * static_cast<float>(std::sin(2.0 * M_PI * hz * i / 44100.0));
        v[static_cast<std::size_t>(i)] = {s, -s};
    }
    return v;
}

// Runs a chain over its source in blocks of 2048 frames; the first block is
// a restart.
std::vector<StereoFrame> RunChain(EditorEffectChain& chain, RenderNode& source, int frames) {
    chain.SetInput(&source);
    std::vector<StereoFrame> out(static_cast<std::size_t>(frames));
    for (int at = 0; at < frames; at += 2048) {
        RenderContext c;
        c.sampleRate = 44100.0;
        // Differs from kEditorTempo on purpose: the check after Process then proves that the chain
        // sets the tempo itself.
        c.tempo = 2.0;
        c.reset = at == 0;
        c.begin = out.data() + at;
        // The last block may be short: 5000 frames run as 2048, 2048 and 904.
        c.end = out.data() + std::min(frames, at + 2048);
        chain.Process(c);
        EXPECT_DOUBLE_EQ(c.tempo, kEditorTempo) << "the chain plays at 140 BPM";
    }
    return out;
}

// Exact comparison with no tolerance. Only the length of a is looked at, so b must hold at least
// as many frames.
bool Same(const std::vector<StereoFrame>& a, const std::vector<StereoFrame>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
    }
    return true;
}

TEST(EditorChain, EverythingOffPassesTheVoicesUnchanged) {
    EditorEffectChain chain;
    FramesSource source(Sine(5000));
    const auto out = RunChain(chain, source, 5000);
    EXPECT_TRUE(Same(out, Sine(5000)));
}

TEST(EditorEqualiser, FadersPairUpIntoBands) {
    EditorEqualiser eq;
    EXPECT_FALSE(eq.SetFader(21, 1.0));
    EXPECT_FALSE(eq.SetFader(-1, 1.0));
    EXPECT_FALSE(eq.SetFader(4, std::nan("")));
    // The refused calls left no trace, and faders resting at 0.5 mean 0.5 x 24 - 12 = 0 dB.
    for (int b = 0; b < EditorEqualiser::kBands; ++b) EXPECT_EQ(eq.BandGain(b), 0.0f);

    EXPECT_TRUE(eq.SetFader(20, 1.0));
    EXPECT_FLOAT_EQ(eq.BandGain(9), 4.0f) << "(1.0 + 0.5 + 0.5) / 3 x 24 - 12";
    // The fader reads back as the mean of its group, not as the 1.0 just set.
    EXPECT_NEAR(eq.Fader(20), 2.0 / 3.0, 1e-12);
    EXPECT_TRUE(eq.SetFader(3, 1.0));
    EXPECT_FLOAT_EQ(eq.BandGain(1), 6.0f) << "fader 3 pairs with fader 2 in band 1";
    EXPECT_TRUE(eq.SetFader(17, 0.0));
    // Two faders share this band: (0.0 + 0.5) / 2 x 24 - 12 = -6, the mirror of the +6 above.
    EXPECT_FLOAT_EQ(eq.BandGain(8), -6.0f);

    eq.Reset();
    for (int b = 0; b < EditorEqualiser::kBands; ++b) EXPECT_EQ(eq.BandGain(b), 0.0f);
    // Gains and faders may disagree after a reset: the gain is 0 dB while the fader still reads
    // 2/3.
    EXPECT_NEAR(eq.Fader(20), 2.0 / 3.0, 1e-12) << "a reset keeps the faders";
}

TEST(EditorEqualiser, ABandAtZeroIsSkippedAndStartsCleanWhenItLeavesZero) {
    auto input = Sine(4096, 640.0);
    EditorEqualiser eq;
    auto flat = input;
    eq.Process(flat.data(), 4096);
    EXPECT_TRUE(Same(flat, input)) << "every band at 0 dB: bypassed";

    eq.SetFader(8, 1.0);  // band 4 up
    auto first = input;
    eq.Process(first.data(), 4096);
    eq.Reset();
    auto between = input;
    eq.Process(between.data(), 4096);
    // With the gain back at zero the block passes untouched, although the band was filtering just
    // before.
    EXPECT_TRUE(Same(between, input));
    eq.SetFader(8, 1.0);
    auto again = input;
    eq.Process(again.data(), 4096);
    // Bit-exact equality works because both passes do the same arithmetic from the same cleared
    // state; any filter memory left over would change the first samples.
    EXPECT_TRUE(Same(again, first)) << "no memory of the earlier pass";
    double peak = 0;
    // The first 2048 frames are skipped so that the filter's onset does not count. The input peaks
    // at 0.5, hence the division; fader 8 at 1.0 beside a partner at 0.5 gives 0.75 x 24 - 12 = 6
    // dB.
    for (std::size_t i = 2048; i < again.size(); ++i) peak = std::max(peak, double(std::fabs(again[i].left)));
    EXPECT_NEAR(20 * std::log10(peak / 0.5), 6.0, 0.2) << "the band's centre is lifted by its gain";
}

TEST(EditorEcho, DelaysUpToTwoBeatsAndCrossesTheChannels) {
    PingPongEcho echo;
    EXPECT_FALSE(echo.SetType(5));
    EXPECT_FALSE(echo.SetType(-1));
    EXPECT_TRUE(echo.SetType(2));
    EXPECT_EQ(echo.Coefficient(), 0.0f);
    struct Row {
        double t;
        double beats;
        int frames;
    };
    // At 140 BPM a beat is 44100 x 60 / 140 = 18900 frames, so 1.75 beats make 33075. Time 0.9
    // would be 1.8 beats, but the delay lands on 1.75.
    for (const Row& r : {Row{1.0, 2.0, 37800}, Row{0.9, 1.75, 33075}, Row{0.25, 0.5, 9450}, Row{0.0, 0.0, 0}}) {
        echo.SetTime(r.t);
        EXPECT_DOUBLE_EQ(echo.DelayBeats(), r.beats) << r.t;
        StereoFrame f{0, 0};
        // One silent frame is enough: this call is what hands the echo the tempo and rate that
        // turn beats into frames.
        echo.Process(&f, 1, kEditorTempo, 44100.0);
        EXPECT_EQ(echo.DelayFrames(), r.frames) << r.t;
    }

    echo.Clear();
    echo.SetTime(0.5);  // one beat: 18900 frames
    echo.SetVolume(1.0);
    echo.SetFeedback(0.0);
    std::vector<StereoFrame> block(20000, StereoFrame{0.0f, 0.0f});
    block[0].left = 1.0f;
    echo.Process(block.data(), 20000, kEditorTempo, 44100.0);
    // The echo comes back kSpread frames short of the full beat. With no feedback it comes once,
    // so the rest of the right channel has to be silent.
    EXPECT_NEAR(block[18900 - PingPongEcho::kSpread].right, 1.0f, 1e-6f) << "the left impulse returns on the right";
    // Starts at 1 because frame 0 carries the dry impulse.
    for (std::size_t i = 1; i < block.size(); ++i) {
        if (i != 18900 - PingPongEcho::kSpread) {
            ASSERT_LT(std::fabs(block[i].right), 1e-6f) << i;
        }
        ASSERT_LT(std::fabs(block[i].left), 1e-6f) << i;
    }
}

TEST(EditorSweep, SettingsStayInTheirRangesAndTheCurveInZeroToOne) {
    PowerSweep sweep;
    sweep.SetResonance(1.0);
    EXPECT_FLOAT_EQ(sweep.Resonance(), 0.82f);
    sweep.SetTime(0.0, 8.0);
    // Even a time of zero must give a decay strictly between 0 and 1.
    EXPECT_GT(sweep.Decay(), 0.0f);
    EXPECT_LT(sweep.Decay(), 1.0f);
    sweep.SetDirection(0.8);
    EXPECT_FALSE(sweep.Lowpass());
    // Twice the distance from the middle position: (0.8 - 0.5) x 2 = 0.6.
    EXPECT_NEAR(sweep.EnvelopeStart(), 0.6f, 1e-6f);
    sweep.SetDirection(0.25);
    EXPECT_TRUE(sweep.Lowpass());
    sweep.SetCutOff(0.5);
    EXPECT_FLOAT_EQ(sweep.BaseCutOff(), 0.25f);
    for (double d : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        for (double c : {0.0, 0.5, 1.0}) {
            for (double t : {0.01, 1.0, 8.0}) {
                sweep.SetDirection(d);
                sweep.SetCutOff(c);
                sweep.SetTime(t, 16.0);
                for (double x = 0.0; x <= 1.0; x += 0.05) {
                    for (double frac : {0.0, 0.5, 0.99}) {
                        const double v = sweep.SliderValue(x, frac, 1.0f);
                        // A NaN fails both comparisons, so this catches it as well as a value out
                        // of range.
                        ASSERT_TRUE(v >= 0.0 && v <= 1.0) << d << " " << c << " " << t << " " << x;
                    }
                }
            }
        }
    }
}

TEST(EditorSweep, ALowpassSweepDarkensASoundAndStaysFinite) {
    EditorEffectChain chain;
    chain.Use(EditorEffectChain::Sweep, true);
    chain.SweepFilter().SetDirection(0.0);
    chain.SweepFilter().SetCutOff(0.1);
    chain.SweepFilter().SetResonance(0.5);
    chain.SweepFilter().SetTime(0.05, 4.0);
    FramesSource source(Sine(44100, 5000.0, 0.5f));
    const auto out = RunChain(chain, source, 44100);
    double early = 0, late = 0;
    // The peak over frames 1000 to 2999 leaves out the filter's onset; the later one covers the
    // last 4100 frames, when the envelope has had time to fall.
    for (int i = 1000; i < 3000; ++i) early = std::max(early, double(std::fabs(out[static_cast<std::size_t>(i)].left)));
    for (int i = 40000; i < 44100; ++i) late = std::max(late, double(std::fabs(out[static_cast<std::size_t>(i)].left)));
    for (const auto& f : out) ASSERT_TRUE(std::isfinite(f.left) && std::isfinite(f.right));
    EXPECT_LT(late, early * 0.5) << "the cut-off falls as the envelope decays";
}

TEST(EditorDrive, SmallDrivesLiftAndLargeOnesSaturate) {
    EditorDrive drive;
    drive.SetDrive(0.05);
    EXPECT_FLOAT_EQ(drive.Factor(), 0.5f);
    // The expected values fit sin(x * f * pi / 2) / f: at x = 1 and f = 0.5 that is 1.41421, and
    // for f near zero it tends to x * pi / 2, which gives the 0.157 below for x = 0.1.
    EXPECT_NEAR(EditorDrive::Shape(1.0f, drive.Factor()), 1.41421f, 1e-4f);
    drive.SetDrive(0.0);
    EXPECT_GT(drive.Factor(), 0.0f);
    EXPECT_NEAR(EditorDrive::Shape(0.1f, drive.Factor()), 0.157f, 1e-3f);
    drive.SetDrive(10.0);
    EXPECT_FLOAT_EQ(EditorDrive::Shape(0.5f, drive.Factor()), 1.0f);
    EXPECT_FLOAT_EQ(EditorDrive::Shape(-0.5f, drive.Factor()), -1.0f);
}

TEST(EditorChorus, DepthZeroIsTheDrySoundAndDepthAddsTheTaps) {
    EditorChorus chorus;
    chorus.SetSpeed(1.0);
    EXPECT_EQ(chorus.Speed(), 400000);
    auto dry = Sine(3000);
    auto out = dry;
    chorus.Process(out.data(), 3000);
    EXPECT_TRUE(Same(out, dry));
    // Drops whatever the depth-zero pass left in the delay, which could otherwise return within
    // the 510 frames checked below.
    chorus.Clear();
    chorus.SetDepth(0.5);
    out = dry;
    chorus.Process(out.data(), 3000);
    EXPECT_FALSE(Same(out, dry));
    for (int i = 0; i < 510; ++i)
        ASSERT_NEAR(out[static_cast<std::size_t>(i)].left, dry[static_cast<std::size_t>(i)].left, 1e-6f)
            << "nothing comes back before the shorter tap's delay";
}

TEST(EditorReverb, TypesPredelaysAndARestartThatSilencesTheTail) {
    EditorEffectChain chain;
    EXPECT_FALSE(chain.ReverbSetType(-1));
    EXPECT_FALSE(chain.ReverbSetType(5));
    EXPECT_TRUE(chain.ReverbSetType(3));
    // The pre-delay never reads as zero here: its lowest value is one frame, both at first and
    // after a setting of 0.0.
    EXPECT_EQ(chain.ReverbPredelayFrames(), 1) << "no pre-delay until asked";
    chain.ReverbSetPredelay(1.0);
    EXPECT_EQ(chain.ReverbPredelayFrames(), 32766);
    chain.ReverbSetPredelay(0.0);
    EXPECT_EQ(chain.ReverbPredelayFrames(), 1);

    chain.Use(EditorEffectChain::Reverb, true);
    chain.ReverbSetVolume(1.0);
    chain.ReverbSetTime(1.0);
    std::vector<StereoFrame> burst(2048, StereoFrame{0.0f, 0.0f});
    burst[0] = {1.0f, 1.0f};
    FramesSource source(burst);
    const auto out = RunChain(chain, source, 8192);
    double tail = 0;
    // The source has been silent since frame 1, so anything heard from frame 4096 on is the
    // reverb's tail.
    for (int i = 4096; i < 8192; ++i) tail = std::max(tail, double(std::fabs(out[static_cast<std::size_t>(i)].left)));
    EXPECT_GT(tail, 1e-4) << "a wet tail";

    FramesSource quiet({});
    // The chain still rings from the first run and the new source gives only zeros, so the restart
    // alone has to silence it. The limit is tiny rather than zero to leave room for harmless
    // residues.
    const auto after = RunChain(chain, quiet, 4096);  // its first block is a restart
    for (const auto& f : after) ASSERT_LT(std::fabs(f.left), 1e-20f);
}

}  // namespace
}  // namespace kv::editor
