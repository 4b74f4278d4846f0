#pragma once
// The list of waves a mix carries, kept in persistence set 5 as
// "<sample name>$#$<saved path>$%$" per wave. A name or path that holds a
// list mark, or that the persistence file refuses (a quote, a line break, its
// own record marks), cannot stand in the list as it is: such a list is
// written with %XX escapes, and a second key says so. Lists without that key
// read as they always have.
#include <string>
#include <vector>

namespace kv::shell {

struct ImportEntry {
    std::string name, path;
};

inline constexpr const char* kImportsKey = "ImportSamples";
inline constexpr const char* kImportsEscapedKey = "ImportSamplesEscaped";

std::string JoinImports(const std::vector<ImportEntry>& entries, bool escaped);
// The entries up to the last whole one (the marks searched without regard to
// case, as lists have always been read).
std::vector<ImportEntry> SplitImports(const std::string& list, bool escaped);
// Whether every entry comes back the same from its plain list.
bool PlainListHolds(const std::vector<ImportEntry>& entries);

}  // namespace kv::shell
