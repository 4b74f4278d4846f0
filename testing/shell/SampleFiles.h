#pragma once
// What a sample the program saved holds, for the program's desktop tests:
// the working format (44100 Hz, 16-bit stereo), its length, and sound rather
// than silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/WavFile.h"

namespace kv::shell::test {

// The frames of a 16-bit stereo WAV of 44100 Hz; none when the file is
// missing, unreadable or of another format (why in the failure).
inline ::testing::AssertionResult WorkingFormat(const std::filesystem::path& file, uint64_t* frames = nullptr) {
    MappedWav w;
    WavLimits limits;
    limits.maxDataBytes = uint64_t{1} << 30;
    if (const WavStatus s = w.Open(file.string(), limits); s != WavStatus::Ok)
        return ::testing::AssertionFailure() << file << " is no readable WAV";
    const WavFormat f = w.Format();
    if (f.channels != 2 || f.sampleRate != 44100 || f.bitsPerSample != 16)
        return ::testing::AssertionFailure()
               << file << ": " << f.channels << " channels, " << f.sampleRate << " Hz, " << f.bitsPerSample << " bits";
    if (frames != nullptr) *frames = w.Frames();
    return ::testing::AssertionSuccess();
}

// A 16-bit stereo WAV of 44100 Hz with the given frames.
inline ::testing::AssertionResult ValidWav(const std::filesystem::path& file, uint64_t frames) {
    uint64_t got = 0;
    if (::testing::AssertionResult r = WorkingFormat(file, &got); !r) return r;
    if (got != frames) return ::testing::AssertionFailure() << file << " holds " << got << " frames, not " << frames;
    return ::testing::AssertionSuccess();
}

// The file's level over all its samples is above a quiet sound's
// (-30 dBFS, or the level given): a render of notes, not of silence.
inline ::testing::AssertionResult HoldsSound(const std::filesystem::path& file, double belowDbfs = -30) {
    MappedWav w;
    WavLimits limits;
    limits.maxDataBytes = uint64_t{1} << 30;
    if (w.Open(file.string(), limits) != WavStatus::Ok || w.Format().bitsPerSample != 16)
        return ::testing::AssertionFailure() << file << " is no readable 16-bit WAV";
    const uint64_t n = w.Frames() * w.Format().channels;
    double sum = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const double v = w.Samples()[std::ptrdiff_t(i)];
        sum += v * v;
    }
    const double dbfs = n == 0 || sum == 0 ? -200 : 20 * std::log10(std::sqrt(sum / double(n)) / 32768);
    if (dbfs > belowDbfs) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file << " is at " << dbfs << " dBFS";
}

}  // namespace kv::shell::test
