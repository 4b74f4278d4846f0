#pragma once
// Replays a fuzz target's seed folder (and any finding added to it) in the
// normal test build: every file goes through the target once and must be
// taken without a complaint. ForEachCorpusFile hands each file's bytes to a
// test that checks more than the target's answer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <vector>

#include "testing/FileBytes.h"

namespace kv::test {

// Calls check(bytes, path) once for each file in folder; answers how many
// files there were.
template <typename Check>
std::size_t ForEachCorpusFile(const std::filesystem::path& folder, Check&& check) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::vector<std::uint8_t> bytes = kv::test::ReadFileBytes(entry.path());
        check(bytes, entry.path());
        ++files;
    }
    return files;
}

inline std::size_t ReplayCorpus(const std::filesystem::path& folder,
                                int (*target)(const std::uint8_t* data, std::size_t size)) {
    return ForEachCorpusFile(folder,
                             [target](const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path) {
                                 EXPECT_EQ(target(bytes.data(), bytes.size()), 0) << path;
                             });
}

// Feeds a seed, every truncation of it, and the seed with each byte in turn
// set to each of the given values, to a target: the inputs one mutation away
// from each seed, replayed the same way on every run.
inline void ReplayNearSeed(std::span<const std::uint8_t> seed, std::initializer_list<std::uint8_t> values,
                           int (*target)(const std::uint8_t* data, std::size_t size)) {
    for (std::size_t n = 0; n <= seed.size(); ++n) target(seed.data(), n);
    std::vector<std::uint8_t> changed(seed.begin(), seed.end());
    for (std::size_t i = 0; i < changed.size(); ++i) {
        for (std::uint8_t v : values) {
            changed[i] = v;
            target(changed.data(), changed.size());
        }
        changed[i] = seed[i];
    }
}

}  // namespace kv::test
