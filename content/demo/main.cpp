// Writes the demo song: kv_demo_song <program folder> <sample folder> <mix>.
// The song is made through the audio side's own calls and saved by its own
// save, and the mixer's sets are stored beside it as the program's save
// stores them, so the file is what the program writes for such a song.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bridge/Soundgate.h"
#include "common/AtomicFile.h"
#include "content/AppValues.h"
#include "content/demo/DemoMixerSets.h"
#include "content/demo/DemoSong.h"
#include "shell/state/kv_Mix.h"

namespace fs = std::filesystem;
using namespace kv::content::demo;

namespace {

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Fail(const std::string& why) {
    std::fprintf(stderr, "demo song: %s\n", why.c_str());
    return false;
}

bool BuildSong(const DemoSong& song, const fs::path& engineData) {
    for (const DemoClip& c : song.clips) {
        // The packed-sample clip the pool makes: the block file's name, the
        // category's colour, both channels' places in the block.
        if (ArrangerCreateNewClip(c.track, static_cast<float>(c.beat), c.loop.bars * 4.0, c.loop.title.c_str(),
                                  "Vimba50D", 0, c.loop.category - 1, c.loop.leftOffset, c.loop.leftLength,
                                  c.loop.rightOffset, c.loop.rightLength, 1) < 0)
            return Fail("the arranger refused a clip of " + c.loop.title);
    }
    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        const int track = static_cast<int>(t);
        const TrackMix& m = song.tracks[t];
        if (SetTrackVol(track, m.volume) != 0 || SetTrackPan(track, m.pan) != 0 ||
            SetTrackReverb(track, m.reverb) != 0 || SetTrackEcho(track, m.echo) != 0)
            return Fail("cannot set the mixer of track " + std::to_string(track + 1));
    }
    const MasterMix& m = song.master;
    if (MReverbUse(m.reverb ? 1 : 0) != 0 || MReverbSetTime(m.reverbTime) != 0 ||
        MReverbSetPredelay(m.reverbPredelay) != 0 || MReverbSetVolume(m.reverbVolume) != 0 ||
        UseStereoWide(m.stereoWide ? 1 : 0) != 0 || SetStereoWide(m.stereoWideIntensity) != 0)
        return Fail("cannot set the master effects");
    if (SaveMix(engineData.c_str(), 0) != 0) return Fail("cannot save the song");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program folder> <sample folder> <mix>\n", argv[0]);
        return 2;
    }
    const fs::path program = argv[1], samples = argv[2], mix = argv[3];
    const DemoSong song = PlanDemoSong(ReadArchiveLoops(ReadWhole(samples / kv::content::kSampleDatabaseName)));
    if (song.clips.empty()) return Fail("the sample archive has no beats or bass loops"), 1;

    // Made without a song view: the audio side opens none without a display.
    ::unsetenv("DISPLAY");
    // Nothing is played: the song is only made and saved.
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    const std::string modules = (program / "modules").string();
    if (DoSoundgateInit(modules.c_str(), "ArrangerConstants_a.txt", "", 2168, 116, 1060, 646, 140.0 / 60.0, 48, 1, 1,
                        1) != 0)
        return Fail("the audio side does not start"), 1;
    const fs::path engineData = mix.parent_path() / (mix.filename().string() + ".engine");
    const bool built = BuildSong(song, engineData);
    DoSoundgateCleanUp();
    const std::string data = built ? ReadWhole(engineData) : std::string();
    std::error_code ec;
    fs::remove(engineData, ec);
    if (data.empty()) return Fail("the saved song is empty"), 1;
    // The mixer's sets beside the song, as the program's save stores them:
    // opening the song restores the strips and master effects from them.
    const MixerSets sets = MixerSetsOf(song);
    const std::string bytes = kv::shell::kv_Mix::BuildContainer("", "", sets.set5, sets.set6, "", data);
    if (!kv::WriteFileAtomically(mix.string(), bytes, kv::SavePolicy::Cache))
        return Fail("cannot write " + mix.string()), 1;
    return 0;
}
