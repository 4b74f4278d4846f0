#pragma once
// The tool box of path and text helpers the engine and its elements share.
//
// Skin paths use "\" as written in the skin; they become native paths (with
// each component matched without regard to case) only when a file is touched.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kv::skin {

// The existing file a skin path names (separators of either kind, case
// ignored per component), or nothing.
std::optional<std::filesystem::path> FindSkinFile(const std::string& path);
// The native spelling of a skin path, whether or not the file exists.
std::filesystem::path NativeSkinPath(const std::string& path);
// False for a path named by the skin, relative to its folder, that would lead
// out of that folder (".." above it, or a drive).
bool StaysInSkinFolder(const std::string& relative);

// Either separator of a skin path.
inline bool IsSkinSeparator(char c) { return c == '\\' || c == '/'; }

class ZkToolBox2 {
public:
    // The first path with a separator appended unless it ends in one, then the
    // second without a leading separator.
    static std::string AddPaths(const std::string& first, const std::string& second);
    static bool CheckFile(const std::string& path);
    static bool CheckDir(const std::string& path);
    // 1-based position of the last occurrence of part, case ignored; 0 if none.
    static int32_t FindLast(const std::string& text, const std::string& part);
    // The path up to and including its last separator ("" when it has none).
    static std::string FindPath(const std::string& path);
    // The text after the last separator (the whole text when it has none).
    static std::string FindFile(const std::string& path);
    // A colour text as "&H" and six hex digits: "&H"/"0x" and the like are cut
    // off, short rests padded with "0" on the left.
    static std::string RGBHexen(const std::string& colour);
    static std::string NormalizePath(const std::string& path);
    // 1 when the first file was last written later than the second, -1 when
    // earlier, 0 when in the same second (or either cannot be read).
    static int32_t CompareFileTimes(const std::string& first, const std::string& second);
    // Sets the file's access and write times to the moment (whole seconds)
    // plus the milliseconds (0..999; any other value counts as 0). False when
    // the file cannot be touched.
    static bool SetFileTimeTo(const std::string& path, std::chrono::system_clock::time_point moment,
                              int32_t milliseconds);
    // Deletes the file, trying again for at most 800 ms while it is still
    // there. True when it is gone (or never was).
    static bool WaitKill(const std::string& path);
    static std::string GetWindowsVersion();
};

}  // namespace kv::skin
