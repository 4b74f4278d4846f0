#include "content/demo/DemoMixerSets.h"

#include <cmath>
#include <cstdio>

#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::content::demo {

namespace {

using Store = kv::skin::ZkPersistanceMaster2;

void Put(std::string& set, const std::string& key, const std::string& value) {
    set += key + Store::kKeyEnd + value + Store::kRecordEnd;
}

// A setting of the audio side (0..1) as the mixer's control shows it.
std::string Scaled(double value) { return std::to_string(std::lround(value * 1000)); }

std::string State(bool on) { return on ? "active" : "passive"; }

std::string Numbered(const char* key, int track) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d", key, track);
    return text;
}

}  // namespace

MixerSets MixerSetsOf(const DemoSong& song) {
    MixerSets s;
    // The tempo box: the archive's loops are 140 BPM.
    Put(s.set5, "maPitch", "140");
    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        const TrackMix& m = song.tracks[t];
        const int track = static_cast<int>(t) + 1;
        Put(s.set6, Numbered("mxMute", track), State(false));
        Put(s.set6, Numbered("mxMuteOld", track), State(false));
        Put(s.set6, Numbered("mxSolo", track), State(false));
        Put(s.set6, Numbered("mxVol", track), Scaled(m.volume));
        Put(s.set6, Numbered("mxPan", track), Scaled(m.pan));
        Put(s.set5, Numbered("mxEcho", track), Scaled(m.echo));
        Put(s.set5, Numbered("mxChor", track), "0");
        Put(s.set5, Numbered("mxRev", track), Scaled(m.reverb));
    }
    // Every switch of the master section is stored, so an effect the song
    // before left on does not carry over into the demo.
    const MasterMix& master = song.master;
    for (const char* key : {"mxEQOn", "mxChorOn", "mxEchoOn", "mxCompOn"}) Put(s.set5, key, State(false));
    Put(s.set5, "mxRevOn", State(master.reverb));
    Put(s.set5, "mxStereoOn", State(master.stereoWide));
    Put(s.set5, "mxRevType", "0");
    Put(s.set5, "mxRevDelay", Scaled(master.reverbPredelay));
    Put(s.set5, "mxRevTime", Scaled(master.reverbTime));
    Put(s.set5, "mxRevVol", Scaled(master.reverbVolume));
    Put(s.set5, "mxStereoInt", Scaled(master.stereoWideIntensity));
    // The lamps of the mixer's effect pages that are on: a count of two
    // digits, then each entry, every one followed by "$%$".
    std::string lamps;
    int lit = 0;
    for (const auto& [on, lamp] : {std::pair{master.reverb, "mxEffects3"}, std::pair{master.stereoWide, "mxBooster3"}})
        if (on) {
            lamps += std::string(lamp) + "$%$";
            ++lit;
        }
    char count[8];
    std::snprintf(count, sizeof count, "%02d$%%$", lit);
    Put(s.set5, "ledCollMX", count + lamps);
    Put(s.set6, "soloColl", "00$%$");
    return s;
}

}  // namespace kv::content::demo
