#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/PackedSampleData.h"
#include "common/KvIds.h"
#include "content/AppValues.h"
#include "legacy/codec/ZrkArchive.h"

namespace {

std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            items.push_back(item);
            item.clear();
        } else if (c != '\r') {
            item += c;
        }
    }
    items.push_back(item);
    return items;
}

}  // namespace

TEST(SampleArchiveBridgeTest, OneLoopOfEachMainCategoryLoadsAsTheBridgeLoadsIt) {
    const std::string dir = KV_SAMPLE_DIR;
    const std::string blockPath = dir + "/" + kv::content::kBlockName + kv::content::kBlockSuffix;
    std::ifstream db(dir + "/" + kv::content::kSampleDatabaseName, std::ios::binary);
    ASSERT_TRUE(db.good());
    std::ifstream bf(blockPath, std::ios::binary);
    const std::vector<std::uint8_t> block((std::istreambuf_iterator<char>(bf)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> records;
    bool inRecords = false;
    for (std::string line; std::getline(db, line);) {
        if (inRecords) records.push_back(SplitLine(line));
        if (line.find("[SAMPLES]") != std::string::npos) inRecords = true;
    }
    std::map<int, bool> seen;
    for (std::size_t r = 0; r + 1 < records.size(); ++r) {
        const auto& left = records[r];
        ASSERT_EQ(left.size(), 12u);
        const int category = std::stoi(left[8]);
        if (category < 1 || category > 10 || seen[category]) continue;
        seen[category] = true;
        SCOPED_TRACE(left[5]);
        const auto& right = records[r + 1];
        const int frames = std::stoi(left[7]) * 75600;

        PackedSampleData p;
        auto& l = p.Params();
        l.Set(KvId::ZRKFileName, UniText(blockPath.c_str()));
        l.Set(KvId::ZRKLeftOffset, UniInt(std::stoi(left[3])));
        l.Set(KvId::ZrkLeftLength, UniInt(std::stoi(left[4])));
        l.Set(KvId::ZRKRightOffset, UniInt(std::stoi(right[3])));
        l.Set(KvId::ZrkRightLength, UniInt(std::stoi(right[4])));
        l.Set(KvId::ZRKByteLength, UniDouble(frames));
        l.Set(KvId::LoadZRK, UniDouble(1.0));
        p.DecodeNow();
        ASSERT_NE(p.Data(), nullptr);
        ASSERT_EQ(p.DecodedFrames(), frames);
        ASSERT_EQ(p.Channels(), 2);

        auto chunk = [&](const std::vector<std::string>& rec) {
            return std::span<const std::uint8_t>(block.data() + std::stoll(rec[3]), std::stoull(rec[4]));
        };
        std::vector<std::int16_t> expect(2 * static_cast<std::size_t>(frames));
        ASSERT_EQ(legacy::ZrkDecodeArchive(chunk(left), chunk(right), expect), 2 * frames);
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), p.Data()));
        p.Release();
    }
    EXPECT_EQ(seen.size(), 9u);  // 1 and 3 to 10
    BlockFiles::CloseAll();
}
