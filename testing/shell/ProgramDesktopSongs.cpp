#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "shell/state/kv_Mix.h"
#include "testing/FileBytes.h"
#include "testing/LoadedLibrary.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

namespace {

// Beats of one clip of the tone: two bars.
constexpr int kClipBeats = 8;

bool MakeToneSong(const fs::path& program, const fs::path& mix, int bars) {
    const fs::path engineData = mix.parent_path() / "tone.engine";
    {
        kv::test::LoadedLibrary bridge((program / "libSoundgate.so").string());
        const std::string modules = (program / "modules").string(), tone = (program / "TonA.Wav").string();
        if (bridge.Call<int>("DoSoundgateInit", modules.c_str(), "ArrangerConstants_a.txt", "", 2168, 116, 1060, 646,
                             140.0 / 60.0, 48, 1, 1, 1) != 0)
            return false;
        // The track at the mixer's defaults (volume 500, pan in the middle),
        // as a song the program saved has it.
        bool made = true;
        for (int beat = 0; made && beat < bars * 4; beat += kClipBeats)
            made = bridge.Call<int>("ArrangerCreateNewClip", 0, float(beat), double(kClipBeats), "TonA", tone.c_str(),
                                    1, -1, 0, 0, 0, 0, -1) >= 0;
        made = made && bridge.Call<int>("SetTrackVol", 0, 0.5) == 0 && bridge.Call<int>("SetTrackPan", 0, 0.5) == 0 &&
               bridge.Call<int>("SaveMix", engineData.c_str(), 0) == 0;
        bridge.Call<int>("DoSoundgateCleanUp");
        if (!made) return false;
    }
    const std::string data = kv::test::ReadFileText(engineData);
    fs::remove(engineData);
    if (data.empty()) return false;
    std::ofstream(mix, std::ios::binary) << kv_Mix::BuildContainer("", "", "", "", "", data);
    return true;
}

}  // namespace

bool WriteToneSong(const fs::path& programFolder, const fs::path& mix) { return WriteToneSong(programFolder, mix, 2); }

bool WriteToneSong(const fs::path& programFolder, const fs::path& mix, int bars) {
    // The bridge here shows no song view.
    const char* shown = std::getenv("DISPLAY");
    const std::optional<std::string> display = shown ? std::optional<std::string>(shown) : std::nullopt;
    ::unsetenv("DISPLAY");
    const bool written = MakeToneSong(programFolder, mix, bars);
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
    return written;
}

}  // namespace kv::shell::test
