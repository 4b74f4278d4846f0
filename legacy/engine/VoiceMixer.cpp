/*
 * Mixes a fixed set of voices, each a ring of 16-bit samples, into stereo output blocks. A caller
 * creates a voice, writes into its ring, starts it and follows the play cursor and wrap count to
 * keep writing behind it. The feeder thread takes blocks from the output, has Render sum the
 * playing voices in float and publishes the result. The structure_ lock guards a voice's settings
 * and position, while samples, cursors and wrap counts are atomics that pass between the threads
 * without it.
 */
#include "legacy/engine/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "legacy/engine/VoiceGain.h"
#include "platform/sound/SoundOutput.h"

namespace kv::legacy {

namespace {

constexpr std::uint32_t kMaxRingBytes = 16u << 20;
constexpr int kOutputChannels = 2;

// The limits are tested before the conversion, so lrintf sees only values that fit 16 bits.
std::int16_t Saturate(float v) {
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(std::lrintf(v));
}

}  // namespace

// mix_ gets its size once here, so rendering needs no allocation. Without a device or an output no
// feeder starts: voices can still be created and written, but no thread moves their cursors.
VoiceMixer::VoiceMixer(kv::sound::SoundDevice* device, int blockFrames)
    : mix_(static_cast<std::size_t>(std::max(blockFrames, 1)) * kOutputChannels, 0.0f) {
    if (device == nullptr) return;
    const kv::sound::OutputFormat format{kOutputChannels, kOutputRate, std::max(blockFrames, 1)};
    output_ = device->CreateOutput(format);
    if (output_ == nullptr) return;
    // Started only after output_ is set, because FeederLoop uses it without a check.
    feeder_ = std::thread([this, device] {
        device->RaiseFeederPriority();
        FeederLoop();
    });
    output_->Play();
}

VoiceMixer::~VoiceMixer() {
    if (output_ != nullptr) {
        // FeederLoop ends only on a null block, so the join relies on Stop making AcquireBlock
        // return one.
        output_->Stop();
        if (feeder_.joinable()) feeder_.join();
    }
}

void VoiceMixer::FeederLoop() {
    const std::size_t samples = output_->BlockSamples();
    while (std::int16_t* block = output_->AcquireBlock()) {
        Render(std::span<std::int16_t>(block, samples));
        output_->PublishBlock();
    }
}

// Refuses a ring of fewer than two frames. A size that is no whole number of frames is rounded
// down: 4099 bytes in stereo give 1024 frames, and RingBytes then reports 4096. The new ring holds
// zeros, so it plays as silence until written.
bool VoiceMixer::Create(int voice, int channels, std::uint32_t ringBytes) {
    if (!ValidVoice(voice) || (channels != 1 && channels != 2)) return false;
    const std::uint32_t frameBytes = 2u * static_cast<std::uint32_t>(channels);
    const std::uint32_t frames = ringBytes / frameBytes;
    if (frames < 2 || ringBytes > kMaxRingBytes) return false;
    // Allocated before the feeder is kept out, so that it misses no block for it.
    auto ring = std::make_unique<std::atomic<std::int16_t>[]>(static_cast<std::size_t>(frames) * channels);
    std::lock_guard lock(structure_);
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    // Creating an existing voice again replaces its ring and puts all its settings back to their
    // defaults.
    v.ring = std::move(ring);
    v.ringFrames = frames;
    v.channels = channels;
    v.frequency = kOutputRate;
    v.volume = kVolumeFull;
    v.pan = 0;
    v.playing = false;
    v.looping = false;
    v.position = 0;
    v.playByte.store(0, std::memory_order_relaxed);
    v.wraps.store(0, std::memory_order_relaxed);
    return true;
}

void VoiceMixer::Close(int voice) {
    if (!ValidVoice(voice)) return;
    // Declared outside the locked block so that the ring's memory is released after the lock, not
    // while the feeder is kept out.
    std::unique_ptr<std::atomic<std::int16_t>[]> old;
    {
        std::lock_guard lock(structure_);
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        old = std::move(v.ring);
        v.ringFrames = 0;
        v.channels = 0;
        v.playing = false;
        v.position = 0;
        v.playByte.store(0, std::memory_order_relaxed);
        v.wraps.store(0, std::memory_order_relaxed);
    }
}

bool VoiceMixer::Created(int voice) const {
    return ValidVoice(voice) && voices_[static_cast<std::size_t>(voice)].ring != nullptr;
}

std::uint32_t VoiceMixer::RingBytes(int voice) const {
    if (!Created(voice)) return 0;
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    return v.ringFrames * 2u * static_cast<std::uint32_t>(v.channels);
}

// Stores little-endian samples from offset on, wrapping at the ring's end: in a ring of 4096
// bytes, offset 4100 begins at sample 2. An odd offset is rounded down and an odd last byte
// ignored. More than a ringful is refused, as it would overwrite its own start. The lock is not
// taken, so this relies on no Create or Close of the same voice running meanwhile. Nothing here
// checks the play cursor; keeping clear of it is up to the caller.
bool VoiceMixer::Write(int voice, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    const std::uint32_t ringBytes = RingBytes(voice);
    if (ringBytes == 0 || bytes.size() > ringBytes) return false;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    const std::uint32_t samples = ringBytes / 2;
    std::uint32_t at = (offset % ringBytes) / 2;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
        v.ring[at].store(s, std::memory_order_relaxed);
        if (++at == samples) at = 0;
    }
    return true;
}

// Follows Write's rules for wrapping, rounding and refusal.
bool VoiceMixer::WriteSilence(int voice, std::uint32_t offset, std::uint32_t bytes) {
    const std::uint32_t ringBytes = RingBytes(voice);
    if (ringBytes == 0 || bytes > ringBytes) return false;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    const std::uint32_t samples = ringBytes / 2;
    std::uint32_t at = (offset % ringBytes) / 2;
    for (std::uint32_t i = 0; i + 1 < bytes; i += 2) {
        v.ring[at].store(0, std::memory_order_relaxed);
        if (++at == samples) at = 0;
    }
    return true;
}

std::vector<std::uint8_t> VoiceMixer::Read(int voice, std::uint32_t offset, std::uint32_t bytes) const {
    std::vector<std::uint8_t> out;
    const std::uint32_t ringBytes = RingBytes(voice);
    if (ringBytes == 0) return out;
    // A request longer than the ring is shortened here, where Write refuses it, and the count is
    // made even to give whole samples.
    bytes = std::min(bytes, ringBytes) & ~1u;
    out.reserve(bytes);
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    const std::uint32_t samples = ringBytes / 2;
    std::uint32_t at = (offset % ringBytes) / 2;
    for (std::uint32_t i = 0; i < bytes; i += 2) {
        const auto s = static_cast<std::uint16_t>(v.ring[at].load(std::memory_order_relaxed));
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>(s >> 8));
        if (++at == samples) at = 0;
    }
    return out;
}

std::optional<VoiceMixer::Cursors> VoiceMixer::GetCursors(int voice) const {
    if (!Created(voice)) return std::nullopt;
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    // Pairs with the release store in RenderVoice. The cursor advances once per rendered stretch,
    // not per frame, so it moves in jumps.
    const std::uint32_t play = v.playByte.load(std::memory_order_acquire);
    // The feeder has read everything up to the play cursor already, so the
    // ring is free for writing from there on.
    return Cursors{play, play};
}

bool VoiceMixer::SetPlayCursor(int voice, std::uint32_t byteOffset) {
    if (!Created(voice)) return false;
    std::lock_guard lock(structure_);
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    const std::uint32_t frameBytes = 2u * static_cast<std::uint32_t>(v.channels);
    const std::uint32_t frame = (byteOffset / frameBytes) % v.ringFrames;
    // The upper 32 bits of position are the frame and the lower 32 the fraction between two
    // frames, which restarts at 0. In stereo, byte 1001 becomes frame 250, and the cursor then
    // reads 1000. The wrap count is left as it is.
    v.position = static_cast<std::uint64_t>(frame) << 32;
    v.playByte.store(frame * frameBytes, std::memory_order_release);
    return true;
}

std::uint64_t VoiceMixer::Wraps(int voice) const {
    return Created(voice) ? voices_[static_cast<std::size_t>(voice)].wraps.load(std::memory_order_acquire) : 0;
}

// Takes effect with the next rendered stretch, since RenderVoice works out its step from the
// frequency on entry.
bool VoiceMixer::SetFrequency(int voice, int hz) {
    if (!Created(voice) || hz < kMinFrequency || hz > kMaxFrequency) return false;
    std::lock_guard lock(structure_);
    voices_[static_cast<std::size_t>(voice)].frequency = hz;
    return true;
}

bool VoiceMixer::SetVolume(int voice, int centibel) {
    if (!Created(voice) || centibel < kVolumeSilent || centibel > kVolumeFull) return false;
    std::lock_guard lock(structure_);
    voices_[static_cast<std::size_t>(voice)].volume = centibel;
    return true;
}

// kPanMute lies just outside the pan range and has to be let through separately.
bool VoiceMixer::SetPan(int voice, int pan) {
    if (!Created(voice) || ((pan < kPanLeft || pan > kPanRight) && pan != kPanMute)) return false;
    std::lock_guard lock(structure_);
    voices_[static_cast<std::size_t>(voice)].pan = pan;
    return true;
}

int VoiceMixer::Frequency(int voice) const {
    if (!Created(voice)) return 0;
    std::lock_guard lock(structure_);
    return voices_[static_cast<std::size_t>(voice)].frequency;
}

int VoiceMixer::Volume(int voice) const {
    if (!Created(voice)) return 0;
    std::lock_guard lock(structure_);
    return voices_[static_cast<std::size_t>(voice)].volume;
}

int VoiceMixer::Pan(int voice) const {
    if (!Created(voice)) return 0;
    std::lock_guard lock(structure_);
    return voices_[static_cast<std::size_t>(voice)].pan;
}

bool VoiceMixer::Play(int voice, bool looping) {
    const int one[] = {voice};
    return PlayTogether(one, looping);
}

// The voices are checked before the first one starts, so one that does not exist leaves the others
// untouched. Positions are not reset: a stopped voice goes on where it stood, while a one-shot
// that ran out begins at 0 again.
bool VoiceMixer::PlayTogether(std::span<const int> voices, bool looping) {
    for (int voice : voices)
        if (!Created(voice)) return false;
    // One hold of the lock: the feeder renders either none or all of them.
    std::lock_guard lock(structure_);
    for (int voice : voices) {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        v.playing = true;
        v.looping = looping;
    }
    return true;
}

bool VoiceMixer::PlayInStepWith(int voice, int leader, bool looping) {
    if (!Created(voice) || !Created(leader)) return false;
    std::lock_guard lock(structure_);
    const Voice& l = voices_[static_cast<std::size_t>(leader)];
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    // The place is copied in frames, not bytes, so a mono and a stereo voice can run in step. A
    // shorter ring takes the remainder: leader frame 5000 in a ring of 2048 gives 904. Copying and
    // starting under one lock keeps the feeder from moving the leader in between.
    const std::uint32_t frame = static_cast<std::uint32_t>(l.position >> 32) % v.ringFrames;
    v.position = static_cast<std::uint64_t>(frame) << 32;
    v.playByte.store(frame * 2u * static_cast<std::uint32_t>(v.channels), std::memory_order_release);
    v.playing = true;
    v.looping = looping;
    return true;
}

bool VoiceMixer::Stop(int voice) {
    if (!Created(voice)) return false;
    std::lock_guard lock(structure_);
    // The position stays, so a later Play resumes from here.
    voices_[static_cast<std::size_t>(voice)].playing = false;
    return true;
}

bool VoiceMixer::IsPlaying(int voice) const {
    if (!Created(voice)) return false;
    std::lock_guard lock(structure_);
    return voices_[static_cast<std::size_t>(voice)].playing;
}

void VoiceMixer::SetOutputLevel(std::uint16_t level) { outputLevel_.store(level, std::memory_order_relaxed); }

// Adds one voice to mix with linear interpolation between neighbouring frames. Render calls it
// with structure_ held, which is why it may change position and playing directly.
void VoiceMixer::RenderVoice(Voice& v, std::span<float> mix) {
    const ChannelGains gains = PanGains(v.volume, v.pan);
    // Frames to advance per output frame, in the same 32.32 form as position: a voice at half the
    // output rate steps by 0x80000000, half a frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(v.frequency) << 32) / kOutputRate;
    const std::uint64_t end = static_cast<std::uint64_t>(v.ringFrames) << 32;
    const std::size_t ch = static_cast<std::size_t>(v.channels);
    // A silent voice skips the sample work but still advances, so it is in the right place when it
    // becomes audible again.
    const bool silent = gains.left == 0.0f && gains.right == 0.0f;
    for (std::size_t f = 0; f + 1 < mix.size(); f += 2) {
        const auto frame = static_cast<std::uint32_t>(v.position >> 32);
        if (!silent) {
            std::uint32_t next = frame + 1;
            // Behind the last frame a looping voice blends into frame 0; a one-shot has nothing to
            // follow, so it holds its last frame.
            if (next == v.ringFrames) next = v.looping ? 0 : frame;
            // Scales the lower 32 bits to 0..1; 0x40000000 gives 0.25, a quarter of the way to the
            // next frame.
            const float frac = static_cast<float>(v.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            const std::size_t a = frame * ch;
            const std::size_t b = next * ch;
            const float l0 = v.ring[a].load(std::memory_order_relaxed);
            const float l1 = v.ring[b].load(std::memory_order_relaxed);
            const float left = l0 + (l1 - l0) * frac;
            float right = left;
            if (ch == 2) {
                const float r0 = v.ring[a + 1].load(std::memory_order_relaxed);
                const float r1 = v.ring[b + 1].load(std::memory_order_relaxed);
                right = r0 + (r1 - r0) * frac;
            }
            mix[f] += left * gains.left;
            mix[f + 1] += right * gains.right;
        }
        v.position += step;
        if (v.position >= end) {
            if (!v.looping) {
                v.playing = false;
                v.position = 0;
                break;
            }
            // Subtracting the length, not resetting to 0, keeps the overshoot and the fraction, so
            // the loop neither clicks nor drifts in pitch at the seam.
            v.position -= end;
            v.wraps.fetch_add(1, std::memory_order_release);
        }
    }
    const auto frame = static_cast<std::uint32_t>(v.position >> 32);
    // Stored after the ring has been read, so a writer that sees this cursor knows the feeder is
    // done with the samples before it.
    v.playByte.store(frame * 2u * static_cast<std::uint32_t>(v.channels), std::memory_order_release);
}

void VoiceMixer::Render(std::span<std::int16_t> out) {
    // The feeder does not wait for a caller: if the lock is taken, the block is silent and no
    // voice advances, so playback resumes at the same place. Whoever holds structure_ should
    // therefore do little under it.
    std::unique_lock lock(structure_, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    const float level = static_cast<float>(outputLevel_.load(std::memory_order_relaxed)) / 65535.0f;
    while (!out.empty()) {
        // Whole frames only, at most one mix_ at a time; a longer block takes several passes.
        const std::size_t n = std::min(out.size() & ~std::size_t{1}, mix_.size());
        if (n == 0) {
            // A single value left over from an odd length has no partner channel and is set to
            // silence.
            out[0] = 0;
            break;
        }
        std::span<float> mix(mix_.data(), n);
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (Voice& v : voices_)
            if (v.ring != nullptr && v.playing) RenderVoice(v, mix);
        // Limiting comes once, after the sum and the output level, so loud voices that cancel each
        // other out are not clipped on the way.
        for (std::size_t i = 0; i < n; ++i) out[i] = Saturate(mix[i] * level);
        out = out.subspan(n);
    }
}

}  // namespace kv::legacy
