#pragma once
// The bridge's own sound output: a buffer in two blocks that a feeder thread
// keeps full by asking a sound source for 16-bit frames whenever the device
// has played a block. The DAC knows nothing of what it plays.
//
// Thread rule: every operation except the source's Render is called on the
// owner's thread (the first one that calls); Render and FillBuffer run on the
// feeder thread. An owner's call from the feeder would wait for the feeder
// itself (Pause for the fill, Close for the thread's end).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "common/ThreadCheck.h"

namespace kv::sound {
class SoundDevice;
class SoundOutput;
}  // namespace kv::sound

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Writes up to frameCount interleaved frames and returns how many it wrote.
    virtual int Render(std::int16_t* frames, int frameCount) = 0;
};

class DAC {
public:
    static constexpr int kDefaultChannels = 1;
    static constexpr int kDefaultSampleRate = 44100;
    static constexpr int kDefaultBufferFrames = 2048;

    // Plays through the given device, or the program's default device.
    explicit DAC(kv::sound::SoundDevice* device = nullptr);
    DAC(const DAC&) = delete;
    DAC& operator=(const DAC&) = delete;
    virtual ~DAC();

    // Each setter stops the output; the next Start reopens with the new value.
    virtual void SetChannels(int channels);
    virtual void SetSampleRate(int rate);
    virtual void SetBufferFrames(int frames);
    // Opens the output when it is not playing, then enables it.
    virtual void Start();
    // The output keeps running and plays silence. When Pause returns the
    // feeder is not inside the source and will not call it until Start.
    virtual void Pause();
    // The fill used when no source is set; this one throws.
    virtual void FillBuffer(std::int16_t* frames, int frameCount);

    void SetSource(SoundSource* source) {
        KV_ASSERT_THREAD(owner_);
        source_.store(source, std::memory_order_release);
    }
    // Stops the output, always waits for the feeder thread to end, then
    // releases the output.
    void Close();
    // For an owner whose callers come on several threads and who serialises
    // them itself: the next owner's call may come from another thread.
    void HandOver() { owner_.Release(); }

    bool IsPlaying() const { return playing_; }
    bool IsEnabled() const { return (state_.load(std::memory_order_acquire) & kEnabled) != 0; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int BufferFrames() const { return bufferFrames_; }

protected:
    // Called on the feeder after it has written a block of silence because
    // the output is paused, before it hands the block over: the moment a
    // Start must be able to come without that block playing first. Nothing
    // here; a test holds the feeder in it. A subclass that overrides it
    // closes the DAC in its own destructor, as the feeder calls it.
    virtual void PauseSilenceWritten() {}

private:
    // The state word: whether the source may play, and how many Starts have
    // resumed a pause (the output's discard era).
    static constexpr std::uint64_t kEnabled = 1;
    static constexpr std::uint64_t kOneResume = 2;

    void Open();
    void Feed(kv::sound::SoundOutput* output);
    // Fills one block and answers the state word it was filled under.
    std::uint64_t FillHalf(std::int16_t* half, int frames, int channels);

    int channels_ = kDefaultChannels;
    int sampleRate_ = kDefaultSampleRate;
    int bufferFrames_ = kDefaultBufferFrames;
    std::atomic<SoundSource*> source_{nullptr};
    kv::sound::SoundDevice* device_;
    std::unique_ptr<kv::sound::SoundOutput> output_;
    std::thread feeder_;
    // Held by the feeder while it fills; Pause takes it only to change the
    // flag. The feeder only tries it: a block that finds Pause holding it is
    // silence, which is what the pause asks for anyway.
    std::mutex fillMutex_;
    kv::ThreadRole owner_;
    bool playing_ = false;
    // One word, so that the feeder reads in one load whether it may play and
    // which resume the block belongs to: a block of pause silence is always
    // of an era that the resume after it discards, and a block the source
    // filled after that resume never is.
    std::atomic<std::uint64_t> state_{0};
};
