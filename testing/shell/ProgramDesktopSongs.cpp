/*
 * Writes song containers in which only the last part is filled, with the data a tone engine helper
 * returns. The public writers hand a maker to WithoutDisplay, which takes DISPLAY out of the
 * environment, runs the maker and puts the variable back. The environment belongs to the whole
 * process, so no other thread may use it meanwhile.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "shell/state/kv_Mix.h"
#include "testing/shell/AnimatedSong.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

namespace {

bool MakeToneSong(const fs::path& program, const fs::path& mix, int bars) {
    const std::string data = ToneEngineData(program, mix.parent_path(), bars, false);
    // Returning before the stream opens leaves an existing mix file as it was.
    if (data.empty()) return false;
    std::ofstream(mix, std::ios::binary) << kv_Mix::BuildContainer("", "", "", "", "", data);
    return true;
}

bool MakeAnimatedToneSong(const fs::path& program, const fs::path& mix, int bars) {
    const std::string song = AnimatedToneEngineData(program, mix.parent_path(), bars);
    if (song.empty()) return false;
    std::ofstream(mix, std::ios::binary) << kv_Mix::BuildContainer("", "", "", "", "", song);
    return true;
}

// Runs a song maker with the bridge shown no song view.
template <class Maker>
bool WithoutDisplay(Maker make) {
    const char* shown = std::getenv("DISPLAY");
    // Copied, since getenv's pointer may not survive unsetenv. An unset variable stays apart from
    // an empty one, so only one that existed is set again.
    const std::optional<std::string> display = shown ? std::optional<std::string>(shown) : std::nullopt;
    ::unsetenv("DISPLAY");
    const bool written = make();
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
    return written;
}

}  // namespace

bool WriteToneSong(const fs::path& programFolder, const fs::path& mix) { return WriteToneSong(programFolder, mix, 2); }

bool WriteToneSong(const fs::path& programFolder, const fs::path& mix, int bars) {
    return WithoutDisplay([&] { return MakeToneSong(programFolder, mix, bars); });
}

bool WriteAnimatedToneSong(const fs::path& programFolder, const fs::path& mix, int bars) {
    return WithoutDisplay([&] { return MakeAnimatedToneSong(programFolder, mix, bars); });
}

}  // namespace kv::shell::test
