// Real-time factor of every stage on 60 s of stereo audio (counter
// "x_realtime": seconds of audio per CPU second), each next to the nearest
// sox effect run on the same WAV file in the same run. Both sides count CPU
// time (ours of this thread, sox's of the child process), so a busy machine
// does not tilt the comparison. sox's figure includes starting the program
// and reading and writing the file; BM_Sox/copy (no effect) shows that share.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "effects/dsp/Chorus.h"
#include "effects/dsp/Distortion.h"
#include "effects/dsp/Echo.h"
#include "effects/dsp/MidSweep.h"
#include "effects/dsp/ReverbUnit.h"
#include "effects/effectbay/BandEqualizer.h"
#include "effects/effectbay/Chains.h"
#include "effects/effectbay/Compressor.h"
#include "effects/effectbay/PitchResampler.h"
#include "effects/effectbay/StereoWidth.h"
#include "testing/TempFolder.h"

namespace {

// Sixty seconds at this rate make 2,646,000 frames a channel. In blocks of 4096 that is 645 full
// blocks and a last one of 4080, 646 in all, so each loop below has to cope with one short block.
constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr int kFrames = kRate * kSeconds;
constexpr int kBlock = 4096;  // frames per call, as a playback thread would pass

// A minute of material: a slow sine sweep, a decaying percussive hit every
// half second and a little noise, different on the two channels.
struct Material {
    std::vector<std::int16_t> left, right, interleaved;
    // Members are built in the order they are declared, so folder has to stand before dir, whose
    // initialiser reads its path. Since the object also owns the folder, in.wav and out.wav share
    // its lifetime.
    kv::test::TempFolder folder{"kv-effects-bench"};
    std::string dir = folder.Path().string(), wav;

    Material() {
        left.resize(kFrames);
        right.resize(kFrames);
        // A fixed seed gives the same noise on every run, so figures from different runs refer to
        // the same input.
        std::uint32_t seed = 12345;
        double phase = 0.0;
        for (int i = 0; i < kFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Eight octaves in a minute, one every 7.5 s: 60 Hz at the start, 960 Hz after 30 s
            // and nearly 15,360 Hz at the end, which stays below half the sample rate even on the
            // right channel, where the phase runs 1% faster.
            const double hz = 60.0 * std::pow(2.0, 8.0 * t / kSeconds);
            // The phase is summed frame by frame because the frequency keeps changing; sin(2 pi hz
            // t) with a moving hz would sweep faster than hz says.
            phase += 2.0 * M_PI * hz / kRate;
            // Half a second holds exactly 45 cycles of 90 Hz, so each hit starts at a zero of the
            // sine and has no click of its own. By the next hit the envelope has fallen to e^-20,
            // practically silence.
            const double hit = std::exp(-40.0 * std::fmod(t, 0.5)) * std::sin(2.0 * M_PI * 90.0 * t);
            // The unsigned product wraps modulo 2^32, which the language defines and the generator
            // relies on. The top 24 bits, divided by 2^24 and centred, give noise in -0.025 to
            // 0.025, so at most 200 steps after the factor 8000.
            seed = seed * 1664525u + 1013904223u;
            const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.05;
            // The peaks cannot add up to more than 9000 + 12000 + 200 = 21200 here and 19200 on
            // the right, both inside 16 bits. Keep that bound when changing a level: converting an
            // out-of-range double to an integer is undefined.
            left[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(9000 * std::sin(phase) + 12000 * hit + 8000 * noise);
            right[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(9000 * std::sin(phase * 1.01) + 10000 * hit - 8000 * noise);
        }
        interleaved.resize(2 * static_cast<std::size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            interleaved[2 * static_cast<std::size_t>(i)] = left[static_cast<std::size_t>(i)];
            interleaved[2 * static_cast<std::size_t>(i) + 1] = right[static_cast<std::size_t>(i)];
        }
        wav = dir + "/in.wav";
        // Has to come last, once the path is set and the interleaved samples are complete.
        WriteWav(wav, interleaved);
    }
    // The effects' input, written with the program's own WAV writer.
    static void WriteWav(const std::string& path, const std::vector<std::int16_t>& s) {
        kv::WavWriter w(path, 2, kRate);
        // The chain stops at the first step that fails. A failure is only reported and
        // construction goes on, as our own stages read the vectors and just the sox runs need the
        // file.
        if (!w.Open() || !w.Write(s) || !w.Close()) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
};

// The static is built on the first call and then shared by all benchmarks, so they must leave its
// samples unchanged; stages that work in place get copies.
Material& M() {
    static Material m;
    return m;
}

// Made before the first benchmark: made inside one, it would count toward
// whichever runs first (ours, when a filter leaves out BM_Sox/copy).
[[maybe_unused]] const Material& kMaterial = M();

// Call it after the timing loop, when the iteration count is final. The library divides a rate
// counter by the measured time: 3 iterations are 180 s of audio, so 0.3 s of measured time gives
// 600.
void Report(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ------------------------------------------------------------------ ours

// Walks the material block by block, one channel after the other copied into
// in, and hands each block to process with its channel (0 left, 1 right) and
// length: a mono stage runs as one instance a channel.
template <typename Sample, typename Process>
void ForEachChannelBlock(std::vector<Sample>& in, Process&& process) {
    // in needs room for kBlock samples and is overwritten for the other channel, so process must
    // be done with it on return. Values keep their 16-bit scale even when Sample is float. The
    // copying falls inside the measured time.
    const Material& m = M();
    for (int o = 0; o < kFrames; o += kBlock) {
        const int n = std::min(kBlock, kFrames - o);
        for (int ch = 0; ch < 2; ++ch) {
            const auto& src = ch ? m.right : m.left;
            for (int i = 0; i < n; ++i) in[static_cast<std::size_t>(i)] = src[static_cast<std::size_t>(o + i)];
            process(ch, n);
        }
    }
}

// Walks the material block by block, both channels copied into l and r, and
// hands each block's length to process: a stereo stage sees both at once.
template <typename Sample, typename Process>
void ForEachStereoBlock(std::vector<Sample>& l, std::vector<Sample>& r, Process&& process) {
    // Both buffers are refilled before each call, so a stage may write its result over them
    // without its output coming back as the next input.
    const Material& m = M();
    for (int o = 0; o < kFrames; o += kBlock) {
        const int n = std::min(kBlock, kFrames - o);
        for (int i = 0; i < n; ++i) {
            l[static_cast<std::size_t>(i)] = m.left[static_cast<std::size_t>(o + i)];
            r[static_cast<std::size_t>(i)] = m.right[static_cast<std::size_t>(o + i)];
        }
        process(n);
    }
}

// A mono integer stage run on both channels, block by block.
template <typename Stage>
void RunIntPair(benchmark::State& state, const std::function<void(Stage&)>& setup,
                const std::function<void(Stage&, const std::int32_t*, std::int32_t*, int)>& run) {
    std::vector<std::int32_t> in(kBlock), out(kBlock);
    for (auto _ : state) {
        // New stages for every pass, so no echo tail or other state carries over from the last
        // one. Stage must be default-constructible, and its construction and setup are timed here,
        // unlike in the reverb and sweep benchmarks.
        Stage a, b;
        setup(a);
        setup(b);
        ForEachChannelBlock(in, [&](int ch, int n) {
            // One instance per channel keeps each one's history continuous although the calls
            // alternate left and right. The std::function costs one indirect call per block, 1292
            // per pass, against more than five million samples.
            run(ch ? b : a, in.data(), out.data(), n);
            benchmark::DoNotOptimize(out.data());
        });
    }
    Report(state);
}

void BM_Ours_Reverb(benchmark::State& state) {
    std::vector<float> in(kBlock), out(kBlock);
    for (auto _ : state) {
        // Building and setting up the two units stays off the clock; only the walk through the
        // material is measured. Reserve gets kBlock, the longest block that walk passes.
        state.PauseTiming();
        kv::dsp::ReverbUnit a(kv::dsp::DefaultReverbTables()), b(kv::dsp::DefaultReverbTables());
        for (auto* u : {&a, &b}) {
            u->SetColour(1);
            u->SetTime(700);
            u->SetFXVolume(500);
            u->Reserve(kBlock);
        }
        state.ResumeTiming();
        ForEachChannelBlock(in, [&](int ch, int n) {
            (ch ? b : a).Process(in.data(), out.data(), n);
            benchmark::DoNotOptimize(out.data());
        });
    }
    Report(state);
}

void BM_Ours_MultiTap(benchmark::State& state) {
    RunIntPair<kv::dsp::Echo>(
        state,
        [](kv::dsp::Echo& e) {
            e.SetPattern(15);
            e.SetFeedback(500);
            e.SetFXVolume(500);
        },
        [](kv::dsp::Echo& e, const std::int32_t* i, std::int32_t* o, int n) { e.Process(i, o, n); });
}

void BM_Ours_Chorus(benchmark::State& state) {
    RunIntPair<kv::dsp::Chorus>(
        state,
        [](kv::dsp::Chorus& c) {
            c.SetVolume(600);
            c.SetSpeed(400);
        },
        [](kv::dsp::Chorus& c, const std::int32_t* i, std::int32_t* o, int n) { c.Process(i, o, n); });
}

void BM_Ours_Exciter(benchmark::State& state) {
    // RunIntPair default-constructs its stages, while this Distortion constructor wants a flavour;
    // the wrapper fixes that argument.
    struct Exciter : kv::dsp::Distortion {
        Exciter() : kv::dsp::Distortion(kv::dsp::Flavour::Rack) {}
    };
    // Process has room for a second input and output; both are null here, as each instance handles
    // one channel.
    RunIntPair<Exciter>(
        state,
        [](Exciter& d) {
            d.SetDrive(300);
            d.SetFilter(600);
        },
        [](Exciter& d, const std::int32_t* i, std::int32_t* o, int n) { d.Process(i, nullptr, o, nullptr, n); });
}

void BM_Ours_Sweep(benchmark::State& state) {
    std::vector<float> in(kBlock), out(kBlock);
    for (auto _ : state) {
        state.PauseTiming();
        kv::dsp::MidSweep a(kv::dsp::Flavour::Rack), b(kv::dsp::Flavour::Rack);
        for (auto* s : {&a, &b}) {
            s->SetDepth(800);
            s->SetResonance(500);
        }
        state.ResumeTiming();
        ForEachChannelBlock(in, [&](int ch, int n) {
            (ch ? b : a).Process(in.data(), out.data(), n);
            benchmark::DoNotOptimize(out.data());
        });
    }
    Report(state);
}

void BM_Ours_Equaliser(benchmark::State& state) {
    std::vector<float> l(kBlock), r(kBlock);
    for (auto _ : state) {
        // The equaliser is built on the table, so the table is declared first and is destroyed
        // last.
        kv::rack::BandTable table;
        kv::rack::BandEqualizer eq(table);
        for (int b = 0; b < 10; ++b)
            eq.SetGain(static_cast<std::int16_t>(b), b % 2 ? 0.35f : 0.65f);  // every band active
        ForEachStereoBlock(l, r, [&](int n) {
            // Works in place: l and r are both input and output.
            eq.Process(l.data(), r.data(), n);
            benchmark::DoNotOptimize(l.data());
        });
    }
    Report(state);
}

void BM_Ours_Compressor(benchmark::State& state) {
    // The name orr avoids or, which is an operator keyword in C++.
    std::vector<std::int32_t> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    for (auto _ : state) {
        kv::rack::Compressor c;
        c.SetDrive(600);
        c.SetGain(300);
        c.SetSpeed(500);
        ForEachStereoBlock(l, r, [&](int n) {
            c.Process(l.data(), r.data(), ol.data(), orr.data(), n);
            benchmark::DoNotOptimize(ol.data());
        });
    }
    Report(state);
}

void BM_Ours_Width(benchmark::State& state) {
    std::vector<std::int32_t> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    for (auto _ : state) {
        kv::rack::StereoWidth w;
        w.SetSpread(700);
        ForEachStereoBlock(l, r, [&](int n) {
            w.Process(l.data(), r.data(), ol.data(), orr.data(), n);
            benchmark::DoNotOptimize(ol.data());
        });
    }
    Report(state);
}

void BM_Ours_Pitch(benchmark::State& state) {
    Material& m = M();
    kv::rack::PitchResampler p;
    p.SetPitch(350);  // ratio 1.23: a little more than a minor third down
    // Lengths here count samples of both channels, so a full block is 2 * 4096 = 8192. The buffer
    // is sized after SetPitch, for the pitch in use.
    std::vector<std::int16_t> out(static_cast<std::size_t>(p.NewLength(2 * kBlock)));
    for (auto _ : state) {
        for (int o = 0; o < kFrames; o += kBlock) {
            const int n = std::min(kBlock, kFrames - o);
            // Reads straight from the shared material, with no copy, because the result goes to a
            // separate buffer. Frame o starts at sample 2 * o.
            p.ResampleStereo(&m.interleaved[2 * static_cast<std::size_t>(o)], 2 * n, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    Report(state);
}

// The whole stereo chain as the master output control runs it.
void BM_Ours_StereoChain(benchmark::State& state) {
    Material& m = M();
    std::vector<std::int16_t> block(2 * kBlock);
    for (auto _ : state) {
        kv::rack::BandTable table;
        kv::rack::StereoChain chain(table);
        for (int b = 0; b < 10; ++b) chain.eq.SetGain(static_cast<std::int16_t>(b), b % 2 ? 0.35f : 0.65f);
        chain.compressor.SetDrive(600);
        chain.width.SetSpread(700);
        chain.eqOn = chain.compressorOn = chain.widthOn = 1;
        for (int o = 0; o < kFrames; o += kBlock) {
            const int n = std::min(kBlock, kFrames - o);
            std::int32_t len = 2 * n;
            // Set again for every block, since the last one has 8160 samples instead of 8192.
            chain.SetBufferLen(&len);
            // Render writes over its input, so it gets a copy; otherwise the second pass and later
            // benchmarks would run on already processed audio.
            std::copy_n(&m.interleaved[2 * static_cast<std::size_t>(o)], 2 * n, block.data());
            chain.Render(block.data(), block.data());
            benchmark::DoNotOptimize(block.data());
        }
    }
    Report(state);
}

// ------------------------------------------------------------------- sox

void Sox(benchmark::State& state, const std::string& effect) {
    Material& m = M();
    const std::string out = m.dir + "/out.wav";
    const std::string cmd = "sox -q " + m.wav + " " + out + " " + effect + " 2>/dev/null";
    // Checked before the loop, so a machine without sox reports these benchmarks as skipped and
    // still runs ours. The CPU time of this check is spent before the first reading and does not
    // count.
    if (std::system("sox --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("sox is not installed");
        return;
    }
    // The system keeps one running total of user and system time for all children that have ended
    // and been waited for, so a single run is the difference of two readings: 1.20 s before and
    // 1.45 s after make 0.25 s. std::system waits for the child, so its time is in the total by
    // the second reading.
    auto childCpu = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    for (auto _ : state) {
        const double before = childCpu();
        if (std::system(cmd.c_str()) != 0) {
            // sox's own message goes to /dev/null, so the command is given instead, to be run by
            // hand. After SkipWithError the loop has to be left explicitly.
            state.SkipWithError(("sox failed: " + cmd).c_str());
            return;
        }
        // Needed in every iteration, and used only because the sox benchmarks are registered with
        // UseManualTime.
        state.SetIterationTime(childCpu() - before);
    }
    Report(state);
}

constexpr int kIterations = 3;

}  // namespace

// name must be a string literal, since it is joined to the prefixes by literal concatenation. Ours
// keeps the library's default CPU time, sox supplies its own through UseManualTime; the last
// semicolon is left to the caller.
#define KV_PAIR(name, ours, soxEffect)                                                              \
    BENCHMARK(ours)->Name("BM_Ours/" name)->Unit(benchmark::kMillisecond)->Iterations(kIterations); \
    BENCHMARK_CAPTURE(Sox, name, std::string(soxEffect))                                            \
        ->Name("BM_Sox/" name)                                                                      \
        ->Unit(benchmark::kMillisecond)                                                             \
        ->Iterations(kIterations)                                                                   \
        ->UseManualTime()

BENCHMARK_CAPTURE(Sox, copy, std::string(""))
    ->Name("BM_Sox/copy")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();
KV_PAIR("reverb", BM_Ours_Reverb, "reverb 50 50 100 100 10");
// After the two gains come delay and decay pairs: four echoes at about 1, 3, 4 and 6 times 321 ms.
KV_PAIR("echo", BM_Ours_MultiTap, "echo 0.8 0.9 321 0.4 964 0.3 1285 0.3 1928 0.2");
KV_PAIR("chorus", BM_Ours_Chorus, "chorus 0.6 0.9 50 0.4 0.25 2 -t 60 0.32 0.4 2.3 -t 40 0.3 0.3 1.3 -s");
// Ours runs sixteen interpolated taps; sox takes at most seven voices.
BENCHMARK_CAPTURE(Sox, chorus_7_voices,
                  std::string("chorus 0.6 0.9 20 0.1 0.2 2 -t 25 0.1 0.25 2 -t 30 0.1 0.3 2 -t 35 0.1 0.35 2 -t "
                              "40 0.1 0.4 2 -t 45 0.1 0.45 2 -t 50 0.1 0.5 2 -t"))
    ->Name("BM_Sox/chorus_7_voices")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();
// Ten peaking filters alternating +3 and -3 dB, like the alternating gains BM_Ours_Equaliser sets
// on its ten bands.
KV_PAIR("equalizer", BM_Ours_Equaliser,
        "equalizer 60 4q 3 equalizer 80 4q -3 equalizer 160 4q 3 equalizer 320 4q -3 equalizer 640 4q 3 "
        "equalizer 1100 4q -3 equalizer 2200 4q 3 equalizer 4500 4q -3 equalizer 9000 4q 3 equalizer 12000 4q -3");
KV_PAIR("compand", BM_Ours_Compressor, "compand 0.01,0.3 6:-70,-60,-20 -5 -90 0.2");
KV_PAIR("sweep_vs_lowpass", BM_Ours_Sweep, "lowpass 2000 lowpass 2000");
KV_PAIR("exciter_vs_overdrive", BM_Ours_Exciter, "overdrive 20");
// Each output takes 0.6 of its own channel and 0.4 of the other, which keeps the sum and shrinks
// the difference to a fifth.
KV_PAIR("width_vs_remix", BM_Ours_Width, "remix 1v0.6,2v0.4 1v0.4,2v0.6");
// 0.81 is about 1 / 1.23, the ratio set in BM_Ours_Pitch. The output lasts about 74 s, but
// x_realtime counts the 60 s of input on both sides.
KV_PAIR("pitch_vs_speed", BM_Ours_Pitch, "speed 0.81");
// The equalizer and compand settings of the two pairs above, in series. The chain's width stage
// has no counterpart on the sox side.
KV_PAIR("stereo_chain_vs_equalizer_compand", BM_Ours_StereoChain,
        "equalizer 60 4q 3 equalizer 80 4q -3 equalizer 160 4q 3 equalizer 320 4q -3 equalizer 640 4q 3 "
        "equalizer 1100 4q -3 equalizer 2200 4q 3 equalizer 4500 4q -3 equalizer 9000 4q 3 equalizer 12000 4q -3 "
        "compand 0.01,0.3 6:-70,-60,-20 -5 -90 0.2");
