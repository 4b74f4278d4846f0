// The master send effects measured with test signals: each reverb type is a
// room of its own (first arrival, decay time, how fast the highs die), each
// echo type has repeats of its own (tone, spread, ping-pong), and the echo
// keeps note values at the song's tempo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "modules/audio/MasterChain.h"
#include "modules/audio/tests/EngineFixture.h"

namespace kv::audio::test {
namespace {

struct Stereo {
    std::vector<float> l, r;
};

enum class Bus { Echo, Reverb };

// The chain's answer to a unit impulse (both channels) on one send bus.
Stereo Response(const MasterSettings& s, Bus bus, int frames) {
    MasterChain chain;
    Stereo out{std::vector<float>(static_cast<std::size_t>(frames)),
               std::vector<float>(static_cast<std::size_t>(frames))};
    std::vector<float> mix(2 * 1024), in(2 * 1024), silent(2 * 1024, 0.0f);
    for (int at = 0; at < frames; at += 1024) {
        const int n = std::min(1024, frames - at);
        std::fill(mix.begin(), mix.end(), 0.0f);
        std::fill(in.begin(), in.end(), 0.0f);
        if (at == 0) in[0] = in[1] = 1.0f;
        chain.Process(mix.data(), silent.data(), bus == Bus::Echo ? in.data() : silent.data(),
                      bus == Bus::Reverb ? in.data() : silent.data(), n, s, nullptr);
        for (int i = 0; i < n; ++i) {
            out.l[static_cast<std::size_t>(at + i)] = mix[static_cast<std::size_t>(2 * i)];
            out.r[static_cast<std::size_t>(at + i)] = mix[static_cast<std::size_t>(2 * i + 1)];
        }
    }
    return out;
}

// Reverberation time from the backward-integrated energy: twice the time the
// decay takes from -5 to -35 dB.
double T30Seconds(const std::vector<double>& energy) {
    std::vector<double> edc(energy.size() + 1, 0.0);
    for (std::size_t i = energy.size(); i-- > 0;) edc[i] = edc[i + 1] + energy[i];
    auto at = [&](double db) {
        const double level = edc[0] * std::pow(10.0, db / 10.0);
        for (std::size_t i = 0; i < energy.size(); ++i)
            if (edc[i] <= level) return static_cast<double>(i);
        return static_cast<double>(energy.size());
    };
    return 2.0 * (at(-35.0) - at(-5.0)) / kSampleRate;
}

struct RoomMeasure {
    double firstMs, t30, highT30Share;
};

RoomMeasure MeasureReverb(int type) {
    MasterSettings s;
    s.reverbOn = true;
    s.reverbType = type;
    s.reverbTime = 0.3f;
    s.reverbPredelay = 0.0f;
    s.reverbVolume = 1.0f;
    const Stereo h = Response(s, Bus::Reverb, 8 * kSampleRate);
    std::vector<double> e(h.l.size()), hi(h.l.size());
    double peak = 0.0;
    for (std::size_t i = 0; i < h.l.size(); ++i)
        peak = std::max(peak, std::fabs(double(h.l[i])) + std::fabs(double(h.r[i])));
    RoomMeasure m{-1.0, 0.0, 0.0};
    for (std::size_t i = 0; i < h.l.size(); ++i) {
        const double l = h.l[i], r = h.r[i];
        if (m.firstMs < 0.0 && std::fabs(l) + std::fabs(r) > 1e-3 * peak) m.firstMs = 1000.0 * double(i) / kSampleRate;
        e[i] = l * l + r * r;
        // The first difference stands for the upper half of the spectrum.
        const double dl = i == 0 ? l : l - h.l[i - 1], dr = i == 0 ? r : r - h.r[i - 1];
        hi[i] = dl * dl + dr * dr;
    }
    m.t30 = T30Seconds(e);
    m.highT30Share = T30Seconds(hi) / m.t30;
    return m;
}

TEST(MasterEffectsTest, EachReverbTypeIsARoomOfItsOwn) {
    RoomMeasure m[5];
    for (int t = 0; t < 5; ++t) {
        m[t] = MeasureReverb(t);
        std::printf("reverb type %d: first arrival %.1f ms, T30 %.2f s, highs decay in %.2f of T30\n", t, m[t].firstMs,
                    m[t].t30, m[t].highT30Share);
    }
    // Expected character: first arrival grows with the room, the hall and
    // the plate ring longest, the dark chamber loses its highs fastest and
    // the plate keeps them.
    const struct {
        double firstLo, firstHi, t30Lo, t30Hi, highLo, highHi;
    } expect[5] = {
        {11, 20, 0.4, 0.8, 0.5, 0.7},    // small room
        {21, 30, 0.9, 1.5, 0.5, 0.7},    // medium room
        {36, 48, 1.5, 2.4, 0.5, 0.7},    // large hall
        {29, 38, 1.1, 1.8, 0.25, 0.45},  // dark chamber
        {17, 24, 2.4, 3.8, 0.75, 1.0},   // bright plate
    };
    for (int t = 0; t < 5; ++t) {
        EXPECT_GE(m[t].firstMs, expect[t].firstLo) << "type " << t;
        EXPECT_LE(m[t].firstMs, expect[t].firstHi) << "type " << t;
        EXPECT_GE(m[t].t30, expect[t].t30Lo) << "type " << t;
        EXPECT_LE(m[t].t30, expect[t].t30Hi) << "type " << t;
        EXPECT_GE(m[t].highT30Share, expect[t].highLo) << "type " << t;
        EXPECT_LE(m[t].highT30Share, expect[t].highHi) << "type " << t;
    }
    // And no two types alike: at least one measure 20% apart.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            auto apart = [](double x, double y) { return std::fabs(x - y) > 0.2 * std::max(x, y); };
            EXPECT_TRUE(apart(m[a].firstMs, m[b].firstMs) || apart(m[a].t30, m[b].t30) ||
                        apart(m[a].highT30Share, m[b].highT30Share))
                << "types " << a << " and " << b;
        }
}

struct RepeatMeasure {
    int left, right;   // frame of each channel's first repeat
    double highShare;  // energy of the first difference over the energy, first repeat
};

RepeatMeasure MeasureEcho(int type, int delay) {
    MasterSettings s;
    s.echoOn = true;
    s.echoType = type;
    s.echoTime = 0.5f;  // a quarter note: one beat
    s.echoFeedback = 0.5f;
    s.echoVolume = 1.0f;
    const Stereo h = Response(s, Bus::Echo, 3 * delay);
    auto first = [](const std::vector<float>& v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (std::fabs(v[i]) > 1e-3f) return static_cast<int>(i);
        return -1;
    };
    RepeatMeasure m{first(h.l), first(h.r), 0.0};
    double e = 0.0, d = 0.0;
    for (int i = m.left; i >= 0 && i < m.left + delay / 2; ++i) {
        const double x = h.l[static_cast<std::size_t>(i)], p = h.l[static_cast<std::size_t>(i - 1)];
        e += x * x;
        d += (x - p) * (x - p);
    }
    m.highShare = e > 0.0 ? d / e : 0.0;
    return m;
}

TEST(MasterEffectsTest, EachEchoTypeRepeatsInItsOwnWay) {
    const int beat = static_cast<int>(kNativeFramesPerBeat);
    const int spread = static_cast<int>(0.015 * kSampleRate);
    // An unfiltered repeat (a single impulse) has a share of exactly 2.
    const struct {
        int left, right;
        double highLo, highHi;
    } expect[5] = {
        {beat, beat, 0.0, 0.6},           // warm
        {beat, 2 * beat, 1.99, 2.01},     // ping-pong: the first repeat on the left only
        {beat, beat, 1.99, 2.01},         // clean
        {beat, beat, 2.5, 4.0},           // thin
        {beat, beat + spread, 0.5, 1.5},  // wide
    };
    for (int t = 0; t < 5; ++t) {
        const RepeatMeasure m = MeasureEcho(t, beat);
        std::printf("echo type %d: first repeat left %d, right %d, high share %.2f\n", t, m.left, m.right, m.highShare);
        EXPECT_EQ(m.left, expect[t].left) << "type " << t;
        EXPECT_EQ(m.right, expect[t].right) << "type " << t;
        EXPECT_GE(m.highShare, expect[t].highLo) << "type " << t;
        EXPECT_LE(m.highShare, expect[t].highHi) << "type " << t;
    }
}

using MasterEchoSongTest = EngineTest;

TEST_F(MasterEchoSongTest, EchoDelayIsANoteValueAtTheSongTempo) {
    const struct {
        double tempo;  // beats per second
        float time;
        int frames;
    } cases[] = {
        {7.0 / 3.0, 0.1f, 4725}, {7.0 / 3.0, 0.5f, 18900}, {7.0 / 3.0, 0.9f, 75600},  // 140 BPM
        {2.0, 0.1f, 5512},       {2.0, 0.5f, 22050},       {2.0, 0.9f, 88200},        // 120 BPM
    };
    IArrangeObj* track = AddTrack();
    Set(track, KvId::TrackEcho, 1.0);
    AddClip(track, KvId::AudioClip, 0.0, 5.0, 0.0, Sound(MakeWav("click.wav", {16000})));
    module_->SetParam(KvId::MasterEchoSwitch, UniInt(1));
    module_->SetParam(KvId::MasterEchoType, UniInt(2));
    module_->SetParam(KvId::MasterEchoFeedback, UniDouble(0.0));
    module_->SetParam(KvId::MasterEchoVol, UniDouble(1.0));
    for (const auto& c : cases) {
        player_->SetTempo(c.tempo);
        module_->SetParam(KvId::MasterEchoTime, UniDouble(c.time));
        EXPECT_EQ(MasterChain::EchoDelayFrames(c.time, kSampleRate / c.tempo), c.frames);
        const WavData w = ExportSong();
        ASSERT_GT(w.Frames(), static_cast<std::size_t>(c.frames)) << c.tempo << " " << c.time;
        // The click itself, played at another tempo, spreads over two frames.
        int repeat = -1;
        for (std::size_t f = 8; f < w.Frames(); ++f)
            if (w.L(f) != 0) {
                repeat = static_cast<int>(f);
                break;
            }
        EXPECT_EQ(repeat, c.frames) << "tempo " << c.tempo << " time " << c.time;
        EXPECT_NEAR(w.L(static_cast<std::size_t>(c.frames)), 16000, 1) << "tempo " << c.tempo << " time " << c.time;
    }
}

TEST(MasterEffectsTest, NoteLongerThanTheLineIsHalvedUntilItFits) {
    // A whole note at 30 BPM is 8 s; the line holds 4 s.
    EXPECT_EQ(MasterChain::EchoDelayFrames(1.0f, 2.0 * kSampleRate), 4 * kSampleRate);
    EXPECT_EQ(MasterChain::EchoDelayFrames(1.0f, 3.0 * kSampleRate), 3 * kSampleRate);
    EXPECT_EQ(MasterChain::EchoDelayFrames(1.0f, 1.0), 4);
    EXPECT_EQ(MasterChain::EchoDelayFrames(0.0f, 1.0), 1);
}

}  // namespace
}  // namespace kv::audio::test
