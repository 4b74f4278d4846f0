#pragma once
// The two binary RAW cache files, byte for byte: little-endian, no header
// beyond the library version, records in field order. Texts are a 16-bit byte
// count and the bytes; lists and pair arrays carry their dimension count and
// (element count, lower bound) per dimension, the first bounds pair first.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kv/skin/records.h"

namespace kv::skin {

using LibraryVersion = std::array<int32_t, 3>;  // Major, Minor, Revision

// The skin library's version, in this one place: the engine reports it, the
// RAW files and the cache stamp carry it, and a cache stamped with another
// version is rebuilt.
inline constexpr LibraryVersion kLibraryVersion{1, 0, 0};

// nullopt when a text is too long for its 16-bit count.
std::optional<std::string> EncodeApplicationRaw(const LibraryVersion& version, const ZkApplicationRecord& app,
                                                const RecordTable<ZkSceneRecord>& scenes);
std::optional<std::string> EncodeElementRaw(const LibraryVersion& version, const RecordTable<ZkElementRecord>& elements,
                                            const RecordTable<ZkBitmapRecord>& bitmaps);

// False, with the outputs untouched, for content that does not match the
// format exactly: a count that cannot fit in what is left, bounds other than
// the ones written, a file ending early or bytes left over. The version is
// read and handed back, not judged.
bool DecodeApplicationRaw(std::string_view bytes, LibraryVersion& version, ZkApplicationRecord& app,
                          RecordTable<ZkSceneRecord>& scenes);
bool DecodeElementRaw(std::string_view bytes, LibraryVersion& version, RecordTable<ZkElementRecord>& elements,
                      RecordTable<ZkBitmapRecord>& bitmaps);

}  // namespace kv::skin
