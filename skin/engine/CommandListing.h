#pragma once
// The developer's listing of the UB_ commands that "UB_GetUniversalbefehle"
// writes: each command with the values it takes and what it does, in
// Windows-1252 with CR LF line ends like every text the program writes.
#include <filesystem>
#include <string>

namespace kv::skin {

// The whole listing, each entry closed by its empty line.
std::string UniversalbefehleListing();

// Replaces file with the listing and one more line end; false when it could
// not be written (the old file then stays).
bool WriteUniversalbefehle(const std::filesystem::path& file);

}  // namespace kv::skin
