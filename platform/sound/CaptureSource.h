#pragma once
// Where recorded input comes from: a source fills a capture ring with 16-bit
// mono samples at 44100 Hz from Start until Stop. The recorder reads only
// this seam, so a sound card, an audio CD reader or a test script can stand
// behind it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sound/CaptureRing.h"

namespace kv::sound {

struct CaptureFormat {
    static constexpr int kChannels = 1;
    static constexpr int kSampleRate = 44100;
    static constexpr int kBytesPerSecond = kSampleRate * 2 * kChannels;
};

class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // Starts filling the ring (reset first). False, with the reason in error,
    // when the input cannot be opened; the ring is then left alone.
    virtual bool Start(CaptureRing& ring, std::string& error) = 0;
    // Stops the input; once it returns nothing writes to the ring any more,
    // and the block being filled is marked done with what it holds.
    virtual void Stop() = 0;
    // Bytes of input delivered since Start; nothing when it cannot tell.
    virtual std::optional<std::int64_t> Position() const = 0;
};

}  // namespace kv::sound
