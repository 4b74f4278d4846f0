#pragma once
// Scratch files for the framework tests: each test gets its own folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/TempFolder.h"

namespace kv::trackview::test {

class ScratchDir {
public:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string Path(const std::string& name) const { return folder_.File(name); }

private:
    kv::test::TempFolder folder_{"trackfw"};
};

std::vector<uint8_t> Bytes(const std::string& text);
std::vector<uint8_t> ReadFile(const std::string& path);

// A glyph file of that many glyphs, each width x height and opaque.
std::vector<uint8_t> MakeFont(int glyphs, uint8_t width, uint8_t height);

// A 24-bit bitmap file; pixels given bottom row first, blue-green-red, rows
// padded to 4 bytes by this helper.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows, uint16_t bits = 24,
                             uint32_t headerSize = 40, uint32_t extraGap = 0);

}  // namespace kv::trackview::test
