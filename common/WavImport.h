#pragma once
// A WAV file of any common encoding (8-, 16-, 24- or 32-bit PCM, 32-bit
// float), rate and channel count (mono or stereo) brought to the working
// format, 44100 Hz 16-bit with its channels kept, for the import of samples.
// The rate is converted by libswresample.
#include <cstdint>
#include <string>

namespace kv {

enum class WavImportStatus {
    Working,    // the file is in the working format already: nothing written
    Converted,  // the target holds the file in the working format
    Refused,    // not converted; why says why
};

struct WavImportResult {
    WavImportStatus status = WavImportStatus::Refused;
    std::string why;
};

// The rates taken, in Hz.
inline constexpr std::uint32_t kLowestImportRate = 4000;
inline constexpr std::uint32_t kHighestImportRate = 384000;

// Reads source (at most maxDataBytes of data) and, unless it is in the
// working format, writes it converted to target (through a temporary file
// renamed into place). The target is left alone on failure.
WavImportResult ConvertToWorkingFormat(const std::string& source, const std::string& target,
                                       std::uint64_t maxDataBytes);

}  // namespace kv
