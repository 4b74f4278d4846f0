#pragma once
// Golden files: what a run produced against the copy committed beside the
// test. One rule for every test program: with KV_UPDATE_GOLDEN set to a
// non-empty value other than "0" the golden file is written from this run
// first, and the comparison still runs, so that an update run also checks that
// the writer and the reader agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "testing/FileBytes.h"

namespace kv::test {

inline bool UpdatingGoldenFiles() {
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    return update != nullptr && *update != '\0' && std::string_view(update) != "0";
}

// bytes against the golden file at path, without the update rule (for a run
// that must not write it, such as a second locale of the same dump).
inline ::testing::AssertionResult SameAsGoldenFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return ::testing::AssertionFailure()
               << "golden " << path.string() << " is missing; run with KV_UPDATE_GOLDEN=1 to write it";
    const std::string golden = ReadFileText(path);
    if (golden == bytes) return ::testing::AssertionSuccess();
    const std::size_t common = std::min(golden.size(), bytes.size());
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(common), golden.begin()).first -
        bytes.begin());
    // The line around the first difference, which is what a text dump's reader
    // needs; for binary files the offset says enough.
    const auto lineOf = [at](std::string_view s) {
        if (at >= s.size()) return std::string("<end>");
        const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t begin = from == std::string_view::npos || at == 0 ? 0 : from + 1;
        return std::string(s.substr(begin, std::min<std::size_t>(s.find('\n', at), s.size()) - begin).substr(0, 120));
    };
    return ::testing::AssertionFailure() << "differs from golden " << path.string() << " at byte " << at << " ("
                                         << bytes.size() << " bytes, golden " << golden.size()
                                         << ")\n  run:    " << lineOf(bytes) << "\n  golden: " << lineOf(golden);
}

// bytes against the golden file at path, written from them first when golden
// files are being updated.
inline ::testing::AssertionResult MatchesGoldenFile(const std::filesystem::path& path, std::string_view bytes) {
    if (UpdatingGoldenFiles() && !WriteFileBytes(path, bytes))
        return ::testing::AssertionFailure() << "golden " << path.string() << " could not be written";
    return SameAsGoldenFile(path, bytes);
}

template <class Byte>
requires(sizeof(Byte) == 1)::testing::AssertionResult
    MatchesGoldenFile(const std::filesystem::path& path, const std::vector<Byte>& bytes) {
    return MatchesGoldenFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace kv::test
