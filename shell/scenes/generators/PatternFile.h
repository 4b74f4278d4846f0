#pragma once
// The chord pattern file (.pat): exactly chordCells then chordStrokes, 2210
// signed 32-bit little-endian integers each, 17680 bytes, no header.
//
// Pattern files are shared between users, so a file is read as untrusted: any
// other size is refused; a cell other than 0, 1 or 5 and a stroke other than
// 0, 1 or 3334 and more read as 0, as does every place outside the steps,
// rows and bars in use; a stroke never reaches past step 16 of bar 4. A file
// that is refused leaves the caller's arrays as they were.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shell/state/ChordArrays.h"

namespace kv::shell {

inline constexpr size_t kPatternFileBytes = 2 * ChordArrays::kElements * 4;  // 17680

// The arrays of a file image, or nothing for an image of another size.
std::optional<ChordArrays> DecodePattern(std::span<const unsigned char> bytes);
// The file image of the arrays, as they are.
std::string EncodePattern(const ChordArrays& arrays);

// Reads a pattern file into arrays only when the whole file is sound; false
// (and arrays untouched) otherwise.
bool ReadPatternFile(const std::string& path, ChordArrays& arrays);
// Writes the arrays through the safe save; false when it could not be written.
bool WritePatternFile(const std::string& path, const ChordArrays& arrays);

}  // namespace kv::shell
