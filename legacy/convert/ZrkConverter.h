// File conversions between 16-bit mono PCM WAV files and packed samples.
//
// Each converter holds the paths of one conversion; the codec keeps no
// shared state, so converters may run on several threads at once. A failed
// conversion writes nothing: results go through a temporary file that is
// renamed over the target only when complete.
#pragma once

#include <cstdint>
#include <string>

namespace kv::legacy {

enum class ZrkConvertStatus {
    Ok,
    CannotOpen,   // the source can't be read or isn't recognised
    WrongKind,    // a packed sample given to the encoder, or a WAV to the decoder
    Unsupported,  // a WAV that isn't 16-bit mono PCM
    BadSample,    // a packed sample whose header doesn't check
    CannotWrite,  // the target couldn't be written whole
};

class ZrkConverter {
public:
    std::string packedPath;
    std::string wavPath;
    // Free text stored in the packed sample (cut to the 126 characters
    // readers can skip).
    std::string textInfo;

    // wavPath to packedPath.
    ZrkConvertStatus Encode() const;
    // packedPath to wavPath: a 44-byte header (mono, 44100 Hz, 16-bit), then
    // the header's sample count of samples.
    ZrkConvertStatus Decode() const;
};

// The 44-byte header of a decoded WAV of sampleCount mono samples.
void ZrkWriteWavHeader(std::uint8_t* out, std::uint32_t sampleCount);

// The console forms: WAV2ZRK wav zrk textinfo, ZRK2Wav zrk wav. Both print
// what they do (or their usage line) and answer 0 on success, 1 otherwise.
int WAV2ZRK(int argc, const char* const* argv);
int ZRK2Wav(int argc, const char* const* argv);

}  // namespace kv::legacy
