/*
 * Splits a text table into texts by key, and separately checks the raw bytes for encoding and line
 * ends; the two functions share no state.
 */
#include "content/tests/TextTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kv::content::test {

std::map<std::string, std::string> ReadTexts(const std::string& bytes) {
    std::map<std::string, std::string> out;
    std::string key;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        if (line.size() >= 2 && line[1] == '_') {
            key = line;
            // A repeated key keeps its earlier text, and the lines that follow are appended to it.
            out.emplace(key, std::string());
        } else if (!key.empty()) {
            auto& text = out[key];
            // Blank lines directly after a key vanish, later ones stay: "", "A", "", "B" gives
            // "A\r\n\r\nB".
            if (!text.empty()) text += "\r\n";
            text += line;
        }
    }
    return out;
}

void ExpectWindows1252WithCrLf(const std::string& bytes) {
    ASSERT_FALSE(bytes.empty());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Where char is signed, 0x81 would be negative and count as a control character below
        // 0x20.
        const auto c = static_cast<uint8_t>(bytes[i]);
        EXPECT_FALSE(c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) << "byte " << i;
        EXPECT_FALSE(c < 0x20 && c != '\r' && c != '\n') << "byte " << i;
        if (c == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

}  // namespace kv::content::test
