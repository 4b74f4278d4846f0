// The speech engine over espeak-ng in its synchronous mode. Every call into
// the library runs on the one worker thread, since the library keeps global
// state; the owner's calls only queue work and set flags.
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

#include "common/WavFile.h"
#include "platform/sound/SoundOutput.h"
#include "platform/speech/SpeechEngine.h"

namespace kv::speech {

namespace {

// Order: rate, pitch, volume, secondVolume.
constexpr SpeechLimits kLimits{{espeakRATE_MINIMUM, espeakRATE_MAXIMUM}, {0, 100}, {0, 200}, {0, 1000}};
// Exactly half the output rate, which is why Play can convert by writing each sample twice.
constexpr int kRenderRate = 22050;
constexpr int kOutputRate = 44100;
constexpr int kOutputBlockFrames = 2048;

// Takes the smaller end as the lower bound, since a range may run downwards and std::clamp needs
// its bounds in order. With the volume range 0 to 200, 250 becomes 200.
int Clamp(int value, SpeechRange range) {
    return std::clamp(value, std::min(range.atMin, range.atMax), std::max(range.atMin, range.atMax));
}

struct Voice {
    std::string name;
    std::string identifier;
};

// The library starts once per process and stays: started again after
// espeak_Terminate it takes the process down.
int LibrarySampleRate() {
    // The static makes later engines reuse the first result, a failed start included. The last
    // flag has the library return an error instead of ending the process when its data is missing.
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
    return rate;
}

class EspeakEngine;
// The engine whose text the library is synthesising; its callback has no
// other way back to it.
std::atomic<EspeakEngine*> gSynthesising{nullptr};

// Speak leaves a Job in pending_; the worker takes it in Run, and Synthesise feeds it to the
// library, whose callback comes back through Take. From there samples go to the sound output by
// way of Play, or gather in rendered_ for a wave file. Stop reaches a running job by two ways:
// abort_, which the callback polls, and playing_, whose Stop wakes a worker waiting for a free
// block.
class EspeakEngine final : public SpeechEngine {
public:
    // Waits until the worker has listed the voices. After that voices_ no longer changes, so the
    // other methods read it without the lock.
    explicit EspeakEngine(sound::SoundDevice& device) : device_(device), worker_([this] { Run(); }) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }

    ~EspeakEngine() override {
        // Stop comes first so that a worker in the middle of a text gets out of AcquireBlock and
        // the callback; otherwise the join would last until the text had been played.
        Stop();
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    std::vector<std::string> Voices() const override {
        std::vector<std::string> names;
        for (const Voice& voice : voices_) names.push_back(voice.name);
        return names;
    }

    bool SelectVoice(int number) override {
        // With no voices every number is refused, so voice_ keeps its initial 0 and Speak must
        // check for the empty list itself.
        if (number < 1 || number > int(voices_.size())) return false;
        std::lock_guard lock(mutex_);
        voice_ = number - 1;
        return true;
    }

    SpeechLimits Limits() const override { return kLimits; }

    void SetParams(const SpeechParams& params) override {
        std::lock_guard lock(mutex_);
        params_.rate = Clamp(params.rate, kLimits.rate);
        params_.pitch = Clamp(params.pitch, kLimits.pitch);
        params_.volume = Clamp(params.volume, kLimits.volume);
        params_.secondVolume = Clamp(params.secondVolume, kLimits.secondVolume);
    }

    SpeechParams Params() const override {
        std::lock_guard lock(mutex_);
        return params_;
    }

    void PassTag(std::string_view text) override {
        const std::optional<SpeechTag> tag = ParseSpeechTag(text);
        if (!tag) return;
        SpeechParams params = Params();
        switch (tag->kind) {
            case SpeechTag::Kind::Rate:
                params.rate = tag->value;
                break;
            case SpeechTag::Kind::Pitch:
                params.pitch = tag->value;
                break;
            case SpeechTag::Kind::Volume:
                params.volume = tag->value;
                break;
        }
        // Goes through SetParams so that a tag is held to the limits too: "\vol=500" sets 200.
        SetParams(params);
    }

    void SetOutput(std::string path) override {
        std::lock_guard lock(mutex_);
        output_ = std::move(path);
    }

    bool Speak(std::string text) override {
        if (voices_.empty()) return false;
        {
            std::lock_guard lock(mutex_);
            end_.reset();
            // The job carries copies of the parameters, voice and output path, so later setters
            // touch only later texts. There is one pending place: a second Speak before the worker
            // wakes replaces the first text.
            pending_ = Job{std::move(text), params_, voices_[std::size_t(voice_)].identifier, output_, ++serial_};
        }
        changed_.notify_all();
        return true;
    }

    void Stop() override {
        std::lock_guard lock(mutex_);
        // The new serial keeps a job that is just finishing from reporting its end after this
        // call.
        ++serial_;
        pending_.reset();
        end_.reset();
        abort_.store(true);
        if (playing_ != nullptr) playing_->Stop();
    }

    std::optional<SpeechEnd> TakeEnd() override {
        std::lock_guard lock(mutex_);
        return std::exchange(end_, std::nullopt);
    }

    // Synthesis callback, on the worker thread: 0 goes on, 1 aborts.
    int Take(const short* samples, int count) {
        // Checked before the samples are used, so nothing more is queued after a Stop.
        if (abort_.load()) return 1;
        // The library also calls with null samples, to mark the end of the synthesis.
        if (samples != nullptr && count > 0) {
            if (sink_ != nullptr) {
                if (!Play(std::span(samples, std::size_t(count)))) return 1;
            } else {
                rendered_.insert(rendered_.end(), samples, samples + count);
            }
        }
        return abort_.load() ? 1 : 0;
    }

private:
    struct Job {
        std::string text;
        SpeechParams params;
        std::string voice;
        std::string output;
        std::uint64_t serial = 0;
    };

    void Run() {
        // A failed start gives a negative rate, which fails this test too. voices_ then stays
        // empty and Speak refuses, but the worker still reports started_, or the constructor would
        // wait forever.
        if (LibrarySampleRate() == kRenderRate) {
            espeak_SetSynthCallback(&EspeakEngine::Callback);
            ListVoices();
        }
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        changed_.notify_all();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return quit_ || pending_; });
                if (quit_) break;
                job = std::move(*pending_);
                pending_.reset();
                // Cleared under the same lock that takes the job: an earlier Stop has already
                // removed the job, and a later one sets the flag again, so no Stop is lost.
                abort_.store(false);
            }
            const bool ok = Synthesise(job);
            std::lock_guard lock(mutex_);
            // Only the latest request may report. If job 3 finishes after a Speak has raised
            // serial_ to 4, its end is dropped.
            if (job.serial == serial_ && !abort_.load()) end_ = ok ? SpeechEnd::Done : SpeechEnd::Failed;
        }
    }

    void ListVoices() {
        const espeak_VOICE** list = espeak_ListVoices(nullptr);
        for (; list != nullptr && *list != nullptr; ++list) {
            const espeak_VOICE& voice = **list;
            if (voice.name == nullptr || voice.identifier == nullptr) continue;
            const std::string name = voice.name;
            // Keeps the first voice of each name, so the numbers SelectVoice takes match the list
            // that Voices returns.
            if (std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; })) continue;
            voices_.push_back({name, voice.identifier});
        }
    }

    static int Callback(short* samples, int count, espeak_EVENT*) {
        EspeakEngine* engine = gSynthesising.load();
        return engine == nullptr ? 1 : engine->Take(samples, count);
    }

    bool Synthesise(const Job& job) {
        if (espeak_SetVoiceByName(job.voice.c_str()) != EE_OK) return false;
        espeak_SetParameter(espeakRATE, job.params.rate, 0);
        espeak_SetParameter(espeakPITCH, job.params.pitch, 0);
        espeak_SetParameter(espeakVOLUME, job.params.volume, 0);
        std::unique_ptr<sound::SoundOutput> output;
        rendered_.clear();
        if (job.output.empty()) {
            output = device_.CreateOutput({2, kOutputRate, kOutputBlockFrames});
            if (!output) return false;
            std::lock_guard lock(mutex_);
            // Under the lock, a Stop has either set abort_ already and is seen here, or comes
            // later and finds playing_ set. Without it the output could start after the Stop.
            if (abort_.load()) return false;
            playing_ = output.get();
            playing_->Play();
        }
        sink_ = output.get();
        block_ = nullptr;
        filled_ = 0;
        gSynthesising.store(this);
        // In synchronous mode this returns once the callback has had all the samples. The size
        // counts the closing zero byte.
        const espeak_ERROR result = espeak_Synth(job.text.c_str(), job.text.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, nullptr);
        gSynthesising.store(nullptr);
        bool ok = result == EE_OK && !abort_.load();
        if (output) {
            if (ok) ok = Drain();
            // playing_ is cleared under the lock before the output is destroyed on return, so Stop
            // cannot reach a dead object.
            std::lock_guard lock(mutex_);
            playing_ = nullptr;
            output->Stop();
        } else if (ok) {
            // The samples of the program are stereo: the one voice on both channels.
            std::vector<std::int16_t> stereo(rendered_.size() * 2);
            for (std::size_t i = 0; i < rendered_.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = rendered_[i];
            // The file keeps the library's own rate; only playback doubles the samples.
            WavWriter wav(job.output, 2, kRenderRate);
            ok = wav.Open() && wav.Write(stereo) && wav.Close();
        }
        sink_ = nullptr;
        rendered_.clear();
        rendered_.shrink_to_fit();
        return ok;
    }

    // Plays 22050 Hz mono as 44100 Hz stereo: each sample twice, on both channels.
    bool Play(std::span<const short> samples) {
        for (const short sample : samples) {
            for (int twice = 0; twice < 2; ++twice) {
                if (block_ == nullptr) {
                    block_ = sink_->AcquireBlock();
                    // Null means the output was stopped; false makes Take abort the synthesis.
                    if (block_ == nullptr) return false;
                    filled_ = 0;
                }
                // One input sample becomes four values, so a block of 2048 stereo frames, 4096
                // values, holds 1024 of them, about 46 ms.
                block_[filled_++] = sample;
                block_[filled_++] = sample;
                if (filled_ == sink_->BlockSamples()) {
                    sink_->PublishBlock();
                    block_ = nullptr;
                }
            }
        }
        return true;
    }

    // Hands over the last part block and waits until the device has played
    // it: once both blocks have come back empty, nothing of the text is queued.
    bool Drain() {
        // block_ is null when the text ended exactly on a block boundary. Otherwise the rest is
        // silenced: 1500 samples give 6000 values, one full block and 1904 in the next, leaving
        // 2192 zeros.
        if (block_ != nullptr) {
            std::fill(block_ + filled_, block_ + sink_->BlockSamples(), std::int16_t(0));
            sink_->PublishBlock();
            block_ = nullptr;
        }
        for (int i = 0; i < sound::SoundOutput::kBlocks; ++i) {
            std::int16_t* silence = sink_->AcquireBlock();
            if (silence == nullptr) return false;
            std::fill(silence, silence + sink_->BlockSamples(), std::int16_t(0));
            sink_->PublishBlock();
        }
        return !abort_.load();
    }

    sound::SoundDevice& device_;
    std::vector<Voice> voices_;  // written by the worker before started_
    mutable std::mutex mutex_;
    // Serves both the constructor's wait for started_ and the worker's wait for work.
    std::condition_variable changed_;
    bool started_ = false;
    bool quit_ = false;
    SpeechParams params_;
    int voice_ = 0;
    std::string output_;
    std::optional<Job> pending_;
    std::optional<SpeechEnd> end_;
    std::uint64_t serial_ = 0;
    // Atomic because the callback reads it without taking mutex_.
    std::atomic<bool> abort_{false};
    sound::SoundOutput* playing_ = nullptr;  // under mutex_
    // Worker thread only.
    sound::SoundOutput* sink_ = nullptr;
    std::int16_t* block_ = nullptr;
    std::size_t filled_ = 0;
    std::vector<std::int16_t> rendered_;
    // Declared last, so every member the thread uses is initialised before it starts.
    std::thread worker_;
};

}  // namespace

std::unique_ptr<SpeechEngine> CreateEspeakEngine(sound::SoundDevice* device) {
    return std::make_unique<EspeakEngine>(device != nullptr ? *device : sound::DefaultSoundDevice());
}

}  // namespace kv::speech
