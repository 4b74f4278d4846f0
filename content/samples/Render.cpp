/*
 * Supplies the raw material and the tools for building samples: drum hits read from kit folders,
 * single notes played by FluidSynth, and functions that mix, cut and level buffers. Drum files are
 * sorted into kinds by name, read as mono and brought to 44100 Hz, the rate at which the notes are
 * rendered too. A note is rendered once and then served from a cache. A loop goes through MixIn,
 * SecondPass and LevelLoop in that order, while a single sound needs only LevelPeak.
 */
#include "content/samples/Render.h"

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/CaseFolding.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace kv::content::samples {

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.find(w) != std::string::npos) return true;
    return false;
}

// The hit category a file's name suggests, or 0.
int KindOf(const std::string& name) {
    // The first match wins, so the order of the tests matters: SnareDrum is a 14 because snare is
    // tested before drum, and a name with both rim and tom is an 18. The broad word drum has to
    // stay in the last test.
    const std::string n = kv::ascii::LowerCase(name);
    if (Has(n, {"empty", "demo"})) return 0;
    if (Has(n, {"kick", "bassdrum", "_bd", "bd_", "bd "})) return 13;
    if (Has(n, {"snare", "_sn_", "_sn"})) return 14;
    if (Has(n, {"hat", "hh", "chh", "ohh"})) return 15;
    if (Has(n, {"crash", "ride", "cymbal", "china", "splash", "cym"})) return 16;
    if (Has(n, {"clap", "click", "whistle", "fx", "snap", "stick", "rim"})) return 18;
    if (Has(n, {"tom", "conga", "bongo", "cowbell", "bell", "shake", "perc", "tamb", "clave", "agogo", "drum"}))
        return 17;
    return 0;
}

std::vector<float> Resample(const std::vector<float>& in, int rate) {
    if (rate == 44100 || in.empty()) return in;
    SwrContext* swr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // On failure the result is empty, which LoadDrumHits drops as too short.
    if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, 44100, &mono, AV_SAMPLE_FMT_FLT, rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return {};
    }
    const int outMax = swr_get_out_samples(swr, static_cast<int>(in.size())) + 256;
    std::vector<float> out(static_cast<std::size_t>(outMax));
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    const auto* i = reinterpret_cast<const std::uint8_t*>(in.data());
    int got = swr_convert(swr, &o, outMax, &i, static_cast<int>(in.size()));
    int total = std::max(got, 0);
    // The resampler holds back some frames; calls without input bring them out until none come.
    // outMax bounds the total, so out is not overrun.
    while (got > 0 && total < outMax) {
        o = reinterpret_cast<std::uint8_t*>(out.data() + total);
        got = swr_convert(swr, &o, outMax - total, nullptr, 0);
        total += std::max(got, 0);
    }
    swr_free(&swr);
    out.resize(static_cast<std::size_t>(total));
    return out;
}

std::vector<float> ReadMono(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return {};
    std::vector<float> frames;
    // Files of 1,323,000 frames or more, 30 seconds at 44100 Hz, are left out by returning
    // nothing.
    if (info.channels >= 1 && info.frames > 0 && info.frames < 44100 * 30) {
        std::vector<float> all(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_float(f, all.data(), info.frames);
        frames.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            float s = 0;
            for (int c = 0; c < info.channels; ++c) s += all[i * static_cast<std::size_t>(info.channels) + c];
            frames[i] = s / static_cast<float>(info.channels);
        }
    }
    sf_close(f);
    return Resample(frames, info.samplerate);
}

}  // namespace

DrumHits LoadDrumHits(const std::string& folder, std::size_t perKind) {
    // Per kind, the candidate files of each kit, kits and files in name order.
    std::map<int, std::vector<std::vector<fs::path>>> candidates;
    std::vector<fs::path> kits;
    std::error_code ec;
    // With the error code, a missing folder gives no kits instead of throwing, and the caller gets
    // empty lists.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_directory()) kits.push_back(e.path());
    // Directories are listed in no fixed order; sorting here and within each kit keeps the chosen
    // hits the same from run to run.
    std::sort(kits.begin(), kits.end());
    for (const auto& kit : kits) {
        std::map<int, std::vector<fs::path>> inKit;
        for (const auto& e : fs::recursive_directory_iterator(kit, ec)) {
            const std::string ext = kv::ascii::LowerCase(e.path().extension().string());
            if (!e.is_regular_file() || (ext != ".wav" && ext != ".flac" && ext != ".aif" && ext != ".aiff")) continue;
            if (const int k = KindOf(e.path().stem().string())) inKit[k].push_back(e.path());
        }
        for (auto& [k, files] : inKit) {
            std::sort(files.begin(), files.end());
            candidates[k].push_back(std::move(files));
        }
    }
    DrumHits hits;
    for (auto& [k, perKit] : candidates) {
        auto& list = hits.byCategory[k];
        // Round robin over the kits, so every kit gives some.
        for (std::size_t round = 0; list.size() < perKind; ++round) {
            // Stays false once every kit has run out of files. With kits of 3 and 1 files, round 0
            // takes one from each, rounds 1 and 2 one from the first, and round 3 ends the search.
            bool any = false;
            for (const auto& files : perKit) {
                if (round >= files.size() || list.size() >= perKind) continue;
                any = true;
                std::vector<float> x = ReadMono(files[round]);
                // A hit must be heard and not be a long recording.
                float peak = 0;
                for (float s : x) peak = std::max(peak, std::abs(s));
                // Drops sounds under 200 frames, about 4.5 ms, or with a peak under 0.001, which
                // is -60 dB. A dropped file leaves its place to a later one.
                if (x.size() < 200 || peak < 1e-3f) continue;
                list.push_back({files[round].stem().string(), std::move(x)});
            }
            if (!any) break;
        }
    }
    return hits;
}

struct NoteSynth::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int font = -1;
};

NoteSynth::NoteSynth(const std::string& soundFont) : impl_(std::make_unique<Impl>()) {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);
    impl_->settings = new_fluid_settings();
    // The settings have to be in place before new_fluid_synth, which reads them.
    fluid_settings_setnum(impl_->settings, "synth.sample-rate", 44100.0);
    fluid_settings_setint(impl_->settings, "synth.reverb.active", 0);
    fluid_settings_setint(impl_->settings, "synth.chorus.active", 0);
    fluid_settings_setint(impl_->settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(impl_->settings, "synth.gain", 0.5);
    impl_->synth = new_fluid_synth(impl_->settings);
    if (impl_->synth != nullptr) impl_->font = fluid_synth_sfload(impl_->synth, soundFont.c_str(), 1);
    ok_ = impl_->synth != nullptr && impl_->font != FLUID_FAILED;
}

NoteSynth::~NoteSynth() {
    // The synth uses the settings, so it has to go first.
    if (impl_->synth != nullptr) delete_fluid_synth(impl_->synth);
    if (impl_->settings != nullptr) delete_fluid_settings(impl_->settings);
}

const Stereo& NoteSynth::Note(int bank, int program, int key, int velocity, int holdFrames, int maxTail) {
    // All six arguments form the cache key, so a sound is shared only when each of them matches. A
    // synth that is not ok caches empty sounds.
    const auto id = std::make_tuple(bank, program, key, velocity, holdFrames, maxTail);
    if (auto it = cache_.find(id); it != cache_.end()) return it->second;
    Stereo s;
    if (ok_) {
        fluid_synth_t* syn = impl_->synth;
        // A silent synth at a block edge: the note starts at frame 0.
        fluid_synth_system_reset(syn);
        fluid_synth_program_select(syn, 0, static_cast<unsigned>(impl_->font), static_cast<unsigned>(bank),
                                   static_cast<unsigned>(program));
        constexpr int kBlock = 64;
        // Rounds up to whole blocks of 64 frames: 1000 becomes 1024.
        const int hold = (holdFrames + kBlock - 1) / kBlock * kBlock;
        // The tail loop adds whole blocks and may pass maxTail by up to 63 frames, hence the extra
        // block.
        std::vector<float> l(static_cast<std::size_t>(hold + maxTail + kBlock)), r(l.size());
        fluid_synth_noteon(syn, 0, key, velocity);
        fluid_synth_write_float(syn, hold, l.data(), 0, 1, r.data(), 0, 1);
        fluid_synth_noteoff(syn, 0, key);
        int done = hold;
        while (done < hold + maxTail) {
            fluid_synth_write_float(syn, kBlock, l.data(), done, 1, r.data(), done, 1);
            float peak = 0;
            for (int i = done; i < done + kBlock; ++i)
                peak = std::max(
                    {peak, std::abs(l[static_cast<std::size_t>(i)]), std::abs(r[static_cast<std::size_t>(i)])});
            done += kBlock;
            // Both tests are needed: a voice can pass through a quiet block and still sound again.
            if (peak < 1e-5f && fluid_synth_get_active_voice_count(syn) == 0) break;
        }
        // The last frames fade out, so a cut tail does not click.
        const int fade = std::min(done, 512);
        for (int i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            l[static_cast<std::size_t>(done - 1 - i)] *= g;
            r[static_cast<std::size_t>(done - 1 - i)] *= g;
        }
        l.resize(static_cast<std::size_t>(done));
        r.resize(static_cast<std::size_t>(done));
        s.l = std::move(l);
        s.r = std::move(r);
        // Leaves no voice behind for the next note.
        fluid_synth_all_sounds_off(syn, -1);
    }
    return cache_.emplace(id, std::move(s)).first->second;
}

void MixIn(Stereo& dst, const Stereo& src, std::size_t at, float gainL, float gainR) {
    // Adds to what is there and drops whatever reaches past the end of dst, which is where tails
    // of the second pass are cut.
    for (std::size_t i = 0; i < src.Frames() && at + i < dst.Frames(); ++i) {
        dst.l[at + i] += gainL * src.l[i];
        dst.r[at + i] += gainR * src.r[i];
    }
}

void MixIn(Stereo& dst, const std::vector<float>& mono, std::size_t at, float gainL, float gainR) {
    for (std::size_t i = 0; i < mono.size() && at + i < dst.Frames(); ++i) {
        dst.l[at + i] += gainL * mono[i];
        dst.r[at + i] += gainR * mono[i];
    }
}

Stereo SecondPass(const Stereo& twice, std::size_t loopFrames) {
    Stereo out(loopFrames);
    for (std::size_t i = 0; i < loopFrames && loopFrames + i < twice.Frames(); ++i) {
        out.l[i] = twice.l[loopFrames + i];
        out.r[i] = twice.r[loopFrames + i];
    }
    return out;
}

namespace {

double Rms(const Stereo& s) {
    double sq = 0;
    for (std::size_t i = 0; i < s.Frames(); ++i) sq += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
    return std::sqrt(sq / std::max<double>(1, 2.0 * static_cast<double>(s.Frames())));
}

float Peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::abs(v));
    return p;
}

void Scale(std::vector<float>& x, double g) {
    for (float& v : x) v = static_cast<float>(v * g);
}

}  // namespace

void LevelLoop(Stereo& s, double rmsDb, double peakDb) {
    for (auto* ch : {&s.l, &s.r}) {
        double sum = 0;
        for (float v : *ch) sum += v;
        // Each channel loses its own mean, as a constant offset would count as loudness and use up
        // headroom.
        const auto mean = static_cast<float>(sum / std::max<double>(1, static_cast<double>(ch->size())));
        for (float& v : *ch) v -= mean;
    }
    const double target = std::pow(10.0, rmsDb / 20.0);
    const double ceiling = std::pow(10.0, peakDb / 20.0);
    // The limiter: above the knee, peaks bend smoothly towards the ceiling.
    const double knee = 0.5 * ceiling;
    // Raising the loudness can push peaks over the ceiling, and bending them lowers the loudness
    // again, so the two steps alternate. The loop ends early once the scaled sound fits with its
    // loudness on target; after six passes the loudness may stay slightly below it.
    for (int pass = 0; pass < 6; ++pass) {
        const double rms = Rms(s);
        // No gain can bring a silent loop to the target.
        if (rms <= 0) return;
        const double g = target / rms;
        Scale(s.l, g);
        Scale(s.r, g);
        if (std::max(Peak(s.l), Peak(s.r)) <= ceiling * 0.98) return;
        for (auto* ch : {&s.l, &s.r})
            for (float& v : *ch) {
                const double a = std::abs(v);
                if (a <= knee) continue;
                // With a ceiling of 1 the knee is 0.5, and a peak of 0.97 gives over = 1, so it
                // comes out as 0.5 + 0.47 * 0.76 = 0.86. tanh does not pass 1, so the result stays
                // within 0.97 of the ceiling.
                const double over = (a - knee) / (ceiling * 0.97 - knee);
                v = static_cast<float>(std::copysign(knee + (ceiling * 0.97 - knee) * std::tanh(over), v));
            }
    }
    const double p = std::max(Peak(s.l), Peak(s.r));
    if (p > ceiling * 0.98) {
        Scale(s.l, ceiling * 0.98 / p);
        Scale(s.r, ceiling * 0.98 / p);
    }
}

// The mean is removed before the peak is measured, since the shift moves the peak. Silence is left
// as it is. For a target of -6 dB and a peak of 0.25, the gain is 0.501 / 0.25, about 2.
void LevelPeak(std::vector<float>& x, double peakDb) {
    double sum = 0;
    for (float v : x) sum += v;
    const auto mean = static_cast<float>(sum / std::max<double>(1, static_cast<double>(x.size())));
    for (float& v : x) v -= mean;
    const float p = Peak(x);
    if (p > 0) Scale(x, std::pow(10.0, peakDb / 20.0) / p);
}

}  // namespace kv::content::samples
