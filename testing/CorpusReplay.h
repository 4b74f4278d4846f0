#pragma once
// Replays a fuzz target's seed folder (and any finding added to it) in the
// normal test build: every file goes through the target once and must be
// taken without a complaint. Answers how many files there were.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kvtest {

inline std::size_t ReplayCorpus(const std::filesystem::path& folder,
                                int (*target)(const std::uint8_t* data, std::size_t size)) {
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(target(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    return seeds;
}

}  // namespace kvtest
