#pragma once
// Songs of the program's tuning tone as its own bridge library saves them
// (engine data, no mix container), for tests and benchmarks that run the
// built program's libraries.
#include <filesystem>
#include <string>

namespace kv::shell::test {

namespace fs = std::filesystem;

// The tone on track 1 for `bars` bars (two-bar clips end to end), made by
// the bridge of the program folder, which is started and cleaned up here;
// with `animated` the animator's tracks (three object tracks and the
// background) follow the song's own. A scratch file goes through folder.
// Empty when it could not be made.
std::string ToneEngineData(const fs::path& program, const fs::path& folder, int bars, bool animated);
// The animated tone song with the pool's Sky on the background track and
// its Cube on the first object track, both as long as the song.
std::string AnimatedToneEngineData(const fs::path& program, const fs::path& folder, int bars);

}  // namespace kv::shell::test
