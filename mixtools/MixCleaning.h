#pragma once
// The work of the cleaner's export: the argument rules, the reading, the
// analysis and the corrected file.

#include <cstdint>
#include <string>

namespace kv::mixtools {

// The export's steps with the program folder given (relative sources are
// taken from it). True when the corrected file is in place. A failing file
// operation throws the shared exceptions.
bool CleanMixFile(const char* source, const char* target, const char* logFolder, std::int32_t logSwitch,
                  const std::string& programFolder);

}  // namespace kv::mixtools
