#pragma once
// The master output stage as a host sees it: one abstract class and the one C
// factory that makes it (the library is loaded with dlopen and looked up by
// that name). Audio is 16-bit stereo at 44100 Hz, interleaved; a frame is 4
// bytes. The stereo chain of the effect rack (equaliser, compressor, width,
// volume) processes everything played or exported; the pitch plays as a rate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Runs a call later, in order, on the host's user-interface thread.
using KvEndstufePostFn = std::function<void(std::function<void()>)>;

class KV_Endstufe2 {
public:
    virtual ~KV_Endstufe2() = default;

    // ---- the stereo chain, passed on unchanged
    virtual void EnableEqualizer(std::int32_t bEnable) = 0;
    virtual void SetEqualizerGain(std::int16_t band, float gain) = 0;
    virtual void EnableCompressor(std::int32_t bEnable) = 0;
    virtual void SetCompressorDrive(std::int16_t promille) = 0;
    virtual void SetCompressorSpeed(std::int16_t promille) = 0;
    virtual void SetCompressorGain(std::int16_t promille) = 0;
    virtual void EnableStereoWide(std::int32_t bEnable) = 0;
    virtual void SetStereoWide(std::int16_t promille) = 0;
    virtual void SetMasterVolume(std::int16_t promille) = 0;
    // Length in 16-bit values of the buffers RenderBuffer takes.
    virtual void SetBufferLen(std::int32_t bufferLen) = 0;
    virtual void RestartSound() = 0;
    // Renders the set length from source into dest (the source takes the
    // processed values too while a stage is on). False, rendering nothing,
    // when either buffer is shorter than the chain needs.
    virtual bool RenderBuffer(std::int16_t* source, std::size_t sourceLen, std::int16_t* dest, std::size_t destLen) = 0;
    virtual std::int32_t GetDestBufferLen() = 0;

    // ---- playback
    // Two halves of bufferLen frames each; stops a running playback first.
    virtual bool SetPlaybackBufferlen(std::int32_t bufferLen) = 0;
    // Copies one half (half size bytes) into the half due next; false without
    // a double buffer or when fewer values are given.
    virtual bool AddPlaybackBuffer(const std::int16_t* buffer, std::size_t length) = 0;
    virtual void AddPlaybackNull() = 0;
    virtual void PlaybackStart() = 0;
    virtual void PlaybackStop() = 0;
    // 0..1000, 500 the original speed; the rate is 22050 x 2^(promille x 0.002) Hz.
    virtual void SetPlaybackPitch(std::int16_t promille) = 0;
    // Bytes played since the start (176400 a second).
    virtual std::int64_t GetPlayTime() = 0;

    // ---- what is heard: a copy of the processed audio at the ring's offsets
    virtual const std::int16_t* GetAnimatorBuffer() = 0;
    virtual std::int32_t GetAnimatorBufferLen() = 0;  // bytes
    virtual void AktualizePeeks() = 0;
    virtual std::int16_t GetPeekLeft() = 0;  // 0..1000
    virtual std::int16_t GetPeekRight() = 0;

    // ---- export to a file, processed and resampled to the pitch
    virtual bool ExportFileStart(const std::string& fileName, std::int32_t bFileHeader) = 0;
    // bufferLen 16-bit values; false when nothing was appended.
    virtual bool ExportFileNext(std::int16_t* buffer, std::int32_t bufferLen) = 0;

    // ---- host wiring: PlaybackBufferFinished goes to the sink through the
    // poster. Without a poster nothing is delivered.
    virtual void SetEventSink(std::function<void()> playbackBufferFinished) = 0;
    virtual void SetPoster(KvEndstufePostFn post) = 0;
};

#define KV_ENDSTUFE2_API __attribute__((visibility("default")))

extern "C" {
// A new master output stage playing through the program's sound device; the
// caller owns it and deletes it.
KV_ENDSTUFE2_API KV_Endstufe2* Kv_Endstufe2_Create();
}
