#pragma once
// Small system and file services of the tools library: the graphics runtime's
// version answer, a named lock another program instance holds, and a copy
// that expands files packed with the SZDD compressor.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::tools {

// The root folder of a drive by its number (0 = A, 1 = B, ...). The system
// drive C is the root file system; there are no other drives here, so every
// other number answers an empty path.
std::string DriveRoot(int32_t drive);

// Swaps the two blocks byte by byte (they may overlap; each byte pair is
// swapped in order from the start). -1 when a block is null or length is 0
// or less, nothing changed; otherwise the address just past block b.
intptr_t SwapBlocks(std::uint8_t* a, std::uint8_t* b, int32_t length);

// The program's uninstall entry, a key file <key>.ini in folder (the
// stand-in for the system's list of installed programs) holding the lines
// "DisplayName=" and "UninstallString=". 0 when written, 1 when the key name
// cannot name a file there, a text holds a line break or other control
// character, or the file was not written.
int32_t WriteUninstallEntry(const std::string& folder, std::string_view key, std::string_view command,
                            std::string_view displayName);
// 0 when the key file was deleted; 1 when there was none or the name is not one.
int32_t DeleteUninstallEntry(const std::string& folder, std::string_view key);

// What the graphics runtime query answers on this system.
inline constexpr int32_t kGraphicsRuntimeVersion = 9;

// 1 when another holder has the lock of that name (a lock file in folder),
// else 0; a name that cannot name a file there answers 0.
int32_t NamedLockHeld(const std::string& folder, std::string_view name);

// The SZDD file's bytes expanded; false when it is not one or ends inside
// its header. The output stops at the length its header declares.
bool ExpandSzdd(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out);
// Copies source to target, expanding an SZDD file and copying any other file
// as it is. 0 when the copy is complete, 1 otherwise (the target then stays as it was).
int32_t ExpandFileCopy(const std::string& source, const std::string& target);

}  // namespace kv::tools
