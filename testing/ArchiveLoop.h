#pragma once
// The first loop of the generated sample archive (a loop category, 1..10)
// decoded to stereo samples, for tests that edit real material. Empty when
// the archive cannot be read. The records are split by the program's own
// reader; a test that includes this links legacy_codec and kv_database_items.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/AppValues.h"
#include "legacy/codec/ZrkArchive.h"
#include "shell/state/DatabaseItems.h"
#include "testing/FileBytes.h"

namespace kv::test {

inline std::vector<std::int16_t> FirstArchiveLoop(const std::string& dir, int& bars) {
    const std::string text = ReadFileText(dir + "/" + kv::content::kSampleDatabaseName);
    const auto records = kv::shell::ReadDatabaseRecords(text);
    const auto block = ReadFileBytes(dir + "/" + kv::content::kBlockName + kv::content::kBlockSuffix);
    for (std::size_t r = 0; r + 1 < records.size(); ++r) {
        if (records[r].size() != 12u) continue;
        const int category = std::stoi(records[r][8]);
        if (category < 1 || category > 10) continue;
        bars = std::stoi(records[r][7]);
        const auto chunk = [&](const std::vector<std::string>& rec) {
            return std::span<const std::uint8_t>(block.data() + std::stoll(rec[3]), std::stoull(rec[4]));
        };
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(bars) * 75600);
        if (kv::legacy::ZrkDecodeArchive(chunk(records[r]), chunk(records[r + 1]), out) != static_cast<int>(out.size()))
            return {};
        return out;
    }
    return {};
}

}  // namespace kv::test
