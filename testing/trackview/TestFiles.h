#pragma once
// Input files for the track view's tests: text and pictures as bytes, fonts,
// written into a test's own temporary folder.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/TempFolder.h"

namespace kv::trackview::test {

// Writes bytes as the file name inside folder and answers its path.
std::string WriteFileIn(const kv::test::TempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes);

std::vector<uint8_t> Bytes(const std::string& text);

// A 24-bit bitmap file; pixels given bottom row first, blue-green-red, rows
// padded to 4 bytes by this helper.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows, uint16_t bits = 24,
                             uint32_t headerSize = 40, uint32_t extraGap = 0);

// A texture font file of `glyphs` glyphs, each glyphWidth x height pixels
// of solid white.
std::vector<uint8_t> MakeSolidFont(int32_t glyphWidth, int32_t height, int glyphs = 94);

}  // namespace kv::trackview::test
