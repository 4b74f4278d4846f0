#pragma once
// Where list entries come from besides the host: a list text file and a
// folder scan. Texts stay as the file's bytes (the skin's Windows-1252).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::skin {

// The items of a list text file: items end at a comma or a line end; blanks
// before an item are skipped; an item that starts with a double quote runs to
// the next one (both removed) and may hold commas; a blank line gives an
// empty item. Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReadListTextFile(const std::string& path);
std::vector<std::string> ParseListText(const std::string& text);

// The names (without folder) of the files, hidden ones too, never folders,
// that match the pattern after the last '/' of folderPattern ("*" when it is
// empty), wildcards without regard to case, sorted without regard to case.
std::vector<std::string> ScanFolderFiles(const std::string& folderPattern);

}  // namespace kv::skin
