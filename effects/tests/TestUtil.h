#pragma once
// Small helpers shared by the effect tests.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace kv::test {

inline std::vector<float> Sine(double hz, double amplitude, int n, double rate = 44100.0) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return v;
}

// RMS of the samples from `from` on.
template <typename T>
double Rms(const std::vector<T>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double s = 0.0;
    to = std::min(to, v.size());
    for (std::size_t i = from; i < to; ++i) s += static_cast<double>(v[i]) * static_cast<double>(v[i]);
    return to > from ? std::sqrt(s / static_cast<double>(to - from)) : 0.0;
}

inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace kv::test

// ------------------------------------------------------------ golden files
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"

namespace kv::test {

#ifndef KV_GOLDEN_DIR
#error "the test target defines KV_GOLDEN_DIR, the folder of its golden files"
#endif

// The golden files live in the source tree, found the same way from any
// working folder.
inline std::string GoldenDir() { return KV_GOLDEN_DIR; }

// Compares `got` with <dir>/<name> (raw little-endian samples), each sample
// within tolerance of the golden one. The golden is written from this run
// first when golden files are being updated (testing/GoldenFile.h).
template <typename T>
void CheckGoldenIn(const std::string& dir, const std::string& name, const std::vector<T>& got, double tolerance = 0.0) {
    const std::string path = dir + "/" + name;
    const auto* raw = reinterpret_cast<const char*>(got.data());
    if (UpdatingGoldenFiles() && !WriteFileBytes(path, std::string_view(raw, got.size() * sizeof(T)))) {
        ADD_FAILURE() << "golden " << path << " could not be written";
        return;
    }
    if (!std::filesystem::is_regular_file(path)) {
        ADD_FAILURE() << "golden " << path << " is missing; run with KV_UPDATE_GOLDEN=1 to write it";
        return;
    }
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    if (bytes.size() != got.size() * sizeof(T)) {
        ADD_FAILURE() << path << (bytes.size() < got.size() * sizeof(T) ? " is shorter" : " is longer")
                      << " than the run";
        return;
    }
    std::vector<T> want(got.size());
    if (!bytes.empty()) std::memcpy(want.data(), bytes.data(), bytes.size());
    std::size_t bad = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const double d = std::fabs(static_cast<double>(got[i]) - static_cast<double>(want[i]));
        if (d > tolerance) {
            if (++bad <= 5) ADD_FAILURE() << path << "[" << i << "]: " << got[i] << " vs golden " << want[i];
        }
    }
    EXPECT_EQ(bad, 0u) << path;
}

template <typename T>
void CheckGolden(const std::string& name, const std::vector<T>& got, double tolerance = 0.0) {
    CheckGoldenIn(GoldenDir(), name, got, tolerance);
}

}  // namespace kv::test
