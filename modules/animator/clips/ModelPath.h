#pragma once
// Where a model clip's file lies. The name comes from a mix file, so it may
// only name a file under the objects folder: an absolute name, or a relative
// one that climbs out of the folder, keeps only its last part. Either
// separator counts, and the search ignores case, as the names were written
// on a system whose file names do.
#include <optional>
#include <string>
#include <string_view>

namespace kv::animator {

// The path of the existing file that name stands for under folder, or
// nothing. When the name is not found as given, its title (last part without
// its extension) is tried.
std::optional<std::string> FindModelFile(std::string_view folder, std::string_view name);

}  // namespace kv::animator
