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

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace kv::test {

#ifndef KV_GOLDEN_DIR
#error "the test target defines KV_GOLDEN_DIR, the folder of its golden files"
#endif

// The golden files live in the source tree, found the same way from any
// working folder.
inline std::string GoldenDir() { return KV_GOLDEN_DIR; }

inline bool UpdatingGoldens() {
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    return update != nullptr && std::strcmp(update, "1") == 0;
}

// Compares `got` with <dir>/<name> (raw little-endian samples). Only with
// KV_UPDATE_GOLDEN=1 in the environment is the file written from this run,
// and the check then fails once, so that a new golden is looked at before it
// is committed; a missing golden otherwise just fails.
template <typename T>
void CheckGoldenIn(const std::string& dir, const std::string& name, const std::vector<T>& got, double tolerance = 0.0) {
    const std::string path = dir + "/" + name;
    if (UpdatingGoldens()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(got.data()), static_cast<std::streamsize>(got.size() * sizeof(T)));
        out.close();
        if (!out)
            ADD_FAILURE() << "golden " << path << " could not be written";
        else
            ADD_FAILURE() << "golden " << path << " written from this run; check it and run again";
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "golden " << path << " is missing; run with KV_UPDATE_GOLDEN=1 to write it";
        return;
    }
    std::vector<T> want(got.size());
    in.read(reinterpret_cast<char*>(want.data()), static_cast<std::streamsize>(want.size() * sizeof(T)));
    ASSERT_EQ(static_cast<std::size_t>(in.gcount()), want.size() * sizeof(T)) << path << " is shorter than the run";
    ASSERT_EQ(in.peek(), std::char_traits<char>::eof()) << path << " is longer than the run";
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
