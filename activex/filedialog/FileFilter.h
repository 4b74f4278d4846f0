#pragma once
// The chooser's file types: "description|patterns|description|patterns||",
// patterns separated by ";" and matched without case.

#include <string>
#include <string_view>
#include <vector>

namespace kv::filedialog {

struct FileType {
    std::string description;
    std::vector<std::string> patterns;
};

// Pairs in order; a description without its pattern part is dropped. An
// empty or pattern-less filter gives one type that shows every file.
std::vector<FileType> ParseFilter(std::string_view filter);

bool MatchesType(const FileType& type, std::string_view name);

}  // namespace kv::filedialog
