// The 3D animator's exports over the real animator module: its start, its
// tracks, its colours and window, and its clean-up.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bridge/Soundgate.h"
#include "bridge/tests/SoundgateLib.h"
#include "common/ArrangerRecords.h"
#include "common/DocCommandInterpreter.h"
#include "docmodel/MixChunks.h"
#include "docmodel/tests/ChunkBytes.h"
#include "platform/media/MediaProbe.h"
#include "testing/FileBytes.h"
#include "testing/QuietMixChunkVisitor.h"
#include "testing/TempFolder.h"

namespace {

class Animator : public BridgeTest {
protected:
    int Start3D(const char* folder = "3DResources", const char* resource = "textures.erf", int tracks = 3) {
        return sg.Call<int>("Do3DInit", folder, resource, 0, 0, 160, 120, static_cast<void*>(nullptr), tracks);
    }
};

TEST_F(Animator, StartsOnceAndAnswersEveryExport) {
    ASSERT_EQ(Init(51), 0);
    ASSERT_EQ(Start3D(), 0);
    EXPECT_EQ(Start3D(), 0);  // running already: nothing more is made
    const struct {
        const char* call;
        int result;
    } plain[] = {{"Update3DWindow", 0}, {"Clear3D", 0}, {"AnimatorExitedFullScreen", 0}};
    for (const auto& c : plain) EXPECT_EQ(sg.Call<int>(c.call), c.result) << c.call;
    EXPECT_EQ(sg.Call<int>("SetAmbientColors", 10, 20, 300), 0);
    EXPECT_EQ(sg.Call<int>("SetDiffuseColors", 0, 128, 255), 0);
    EXPECT_EQ(sg.Call<int>("Move3DWindow", 5, 6, 320, 240), 0);
    EXPECT_EQ(sg.Call<int>("Set3DParent", static_cast<void*>(nullptr), 0), 0);
    EXPECT_EQ(sg.Call<int>("AnimatorFullScreen", 640, 480, static_cast<void*>(nullptr)), 0);
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "Update3D", 0.0), 0);
    // A new song brings the animator's tracks back.
    EXPECT_EQ(sg.Call<int>("ClearAll"), 0);
    EXPECT_EQ(sg.Call<int>("Clear3D"), 0);
    running_ = false;
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    // After the clean-up nothing reaches the module that is gone.
    EXPECT_EQ(sg.Call<int>("Update3DWindow"), -1);
    EXPECT_EQ(sg.Call<int>("SetAmbientColors", 1, 2, 3), 0);
}

// The object types a saved mix holds, however placed.
class ObjectTypes : public kv::test::QuietMixChunkVisitor {
public:
    void OnArrObj(std::int32_t, const KVGUID* type) override { types.push_back(*type); }
    long Count(const KVGUID& type) const { return std::count(types.begin(), types.end(), type); }
    std::vector<KVGUID> types;
};

// The song's tracks as a saved mix lists them, by type, in track order.
class TrackTypes : public kv::test::QuietMixChunkVisitor {
public:
    void OnArrObj(std::int32_t id, const KVGUID* type) override { types_[id] = *type; }
    void OnInsertTrack(std::int32_t id) override { order_.push_back(id); }
    std::vector<KVGUID> InOrder() const {
        std::vector<KVGUID> out;
        for (std::int32_t id : order_) {
            auto it = types_.find(id);
            out.push_back(it != types_.end() ? it->second : KVGUID{});
        }
        return out;
    }

private:
    std::map<std::int32_t, KVGUID> types_;
    std::vector<std::int32_t> order_;
};

// The animator's tracks follow the song's 51 (48 audio tracks and the three
// generators): three object tracks, then the background; a second start adds
// none, and a new song has them at the same numbers again.
TEST_F(Animator, TracksFollowTheSongsTracksAndComeBackAfterANewSong) {
    StartBridge();
    ASSERT_EQ(Start3D(), 0);
    kv::test::TempFolder tmp{"kv-bridge-animator"};
    int saves = 0;
    const auto expectLayout = [&](const char* when) {
        const std::string path = tmp.File("tracks-" + std::to_string(++saves) + ".mix");
        ASSERT_EQ(sg.Call<int>("SaveMix", path.c_str(), 0), 0) << when;
        const std::vector<unsigned char> bytes = kv::test::ReadFileBytes(path);
        TrackTypes tracks;
        ASSERT_EQ(ReadMixChunks(bytes.data(), bytes.size(), tracks), 1) << when;
        const std::vector<KVGUID> types = tracks.InOrder();
        ASSERT_EQ(types.size(), 55u) << when;
        const struct {
            int index;
            const KVGUID* type;
        } rows[] = {{50, &KvId::DrumTrack},
                    {51, &KvId::ObjectTrack},
                    {52, &KvId::ObjectTrack},
                    {53, &KvId::ObjectTrack},
                    {54, &KvId::BackgroundTrack}};
        for (const auto& r : rows)
            EXPECT_TRUE(types[static_cast<std::size_t>(r.index)] == *r.type) << when << " " << r.index;
        // The animator's tracks are no mixer tracks.
        EXPECT_EQ(sg.Call<int>("SetTrackPan", 50, 0.5), 0) << when;
        EXPECT_EQ(sg.Call<int>("SetTrackPan", 51, 0.5), -1) << when;
    };
    expectLayout("at the start");
    EXPECT_EQ(Start3D(), 0);
    expectLayout("after a second start");
    ASSERT_EQ(sg.Call<int>("ClearAll"), 0);
    expectLayout("after a new song");
    // A song saved with them opens with them at the same numbers, and
    // emptying them leaves the audio tracks' clips.
    ASSERT_EQ(CreateWaveClip(47, 0.0f), 0);
    const std::string saved = tmp.File("saved.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", saved.c_str(), 0), 0);
    ASSERT_EQ(sg.Call<int>("LoadMix", saved.c_str()), 0);
    expectLayout("after a reload");
    EXPECT_EQ(sg.Call<int>("Clear3D"), 0);
    EXPECT_EQ(ClipCount(47), 1);
}

// A song saved before the animator ran (or by a program without it) opens
// with the animator's tracks after its own, as a new song has them, so the
// animator's clips have their tracks.
TEST_F(Animator, ASongWithoutTheAnimatorsTracksOpensWithThem) {
    StartBridge();
    kv::test::TempFolder tmp{"kv-bridge-animator"};
    const std::string plain = tmp.File("no-3d.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", plain.c_str(), 0), 0);
    ASSERT_EQ(Start3D(), 0);
    ASSERT_EQ(CreateWaveClip(47, 0.0f), 0);
    ASSERT_EQ(sg.Call<int>("LoadMix", plain.c_str()), 0);
    // The tracks come with the song: no change to undo or to save.
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 0);
    const std::string again = tmp.File("again.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", again.c_str(), 0), 0);
    const std::vector<unsigned char> bytes = kv::test::ReadFileBytes(again);
    TrackTypes tracks;
    ASSERT_EQ(ReadMixChunks(bytes.data(), bytes.size(), tracks), 1);
    const std::vector<KVGUID> types = tracks.InOrder();
    ASSERT_EQ(types.size(), 55u);
    for (int i = 51; i < 54; ++i) EXPECT_TRUE(types[static_cast<std::size_t>(i)] == KvId::ObjectTrack) << i;
    EXPECT_TRUE(types[54] == KvId::BackgroundTrack);
    // Emptying them touches no other track.
    ASSERT_EQ(CreateWaveClip(47, 0.0f), 0);
    EXPECT_EQ(sg.Call<int>("Clear3D"), 0);
    EXPECT_EQ(ClipCount(47), 1);
}

TEST_F(Animator, NamesMustStayInsideTheModulesFolder) {
    ASSERT_EQ(Init(), 0);
    const struct {
        const char* folder;
        const char* resource;
    } refused[] = {{"3DResources", "missing.erf"},
                   {"..", "textures.erf"},
                   {"3DResources", "../textures.erf"},
                   {"", "textures.erf"},
                   {"3DResources", ""}};
    for (const auto& c : refused) EXPECT_EQ(Start3D(c.folder, c.resource), -1) << c.folder << " " << c.resource;
    EXPECT_EQ(Start3D("3DResources", "textures.erf", -1), -1);
    // A refused start leaves nothing behind: a good one still runs.
    EXPECT_EQ(Start3D(), 0);
    EXPECT_EQ(sg.Call<int>("Update3DWindow"), 0);
}

TEST_F(Animator, WithoutTheModuleTheStartFails) {
    ASSERT_EQ(Init(48, 10, KV_BRIDGE_ENGINE_ONLY), 0);
    EXPECT_EQ(Start3D(), -1);
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "Update3D", 0.0), -1);
    EXPECT_EQ(sg.Call<int>("SetAmbientColors", 1, 2, 3), 0);
    EXPECT_EQ(sg.Call<int>("Move3DWindow", 1, 2, 3, 4), 0);
}

TEST_F(Animator, BeforeTheBridgeRunsNothingStarts) {
    running_ = false;
    EXPECT_EQ(Start3D(), -1);
    EXPECT_EQ(sg.Call<int>("Clear3D"), 0);
}

// A mix of the archive double-clicked there is shown on its own: read into
// the song as a temporary object until the song stops, a second preview
// replacing the first. Without the animator nothing is read.
TEST_F(Animator, AMiniMixIsPreviewedUntilTheSongStops) {
    StartBridge();
    kv::test::TempFolder tmp{"kv-bridge-minimix"};
    const std::string mix = tmp.File("Stars.mix");
    {
        const Bytes stars = Stream({{0xC000, Payload().I32(11).Guid(KvId::VezezeVazev), {}}});
        std::ofstream(mix, std::ios::binary)
            .write(reinterpret_cast<const char*>(stars.data()), std::streamsize(stars.size()));
    }
    auto* controller =
        Arranger().Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(sg.Call<int>("CreateArchiveView", "ArrangerConstants_a.txt", 0, 0, 300, 200, nullptr, 0), 0);
    ASSERT_EQ(sg.Call<int>("CreateArchiveTrack"), 0);
    ASSERT_EQ(sg.Call<int>("CreateArchiveClip", 0, 1, "Stars", mix.c_str(), 0.0f, 8.0, 4, 30, -1, 0, 0, 0, -1), 0);
    void* clip = Arranger().Call<void*>("TestArranger_PartWithText", "Stars");
    ASSERT_NE(clip, nullptr);
    KvArchiveDragEvent drag;
    drag.text = "/cache/Clip.raw";
    drag.width = 60;
    drag.height = 30;
    drag.clip = clip;
    int saves = 0;
    const auto starsInSong = [&] {
        const std::string path = tmp.File("song-" + std::to_string(++saves) + ".mix");
        EXPECT_EQ(sg.Call<int>("SaveMix", path.c_str(), 0), 0);
        const std::vector<unsigned char> bytes = kv::test::ReadFileBytes(path);
        ObjectTypes objects;
        EXPECT_EQ(ReadMixChunks(bytes.data(), bytes.size(), objects), 1);
        return objects.Count(KvId::VezezeVazev);
    };

    controller->ArchiveDragStarted(drag);
    controller->PreviewClip(KvId::SentByArchive, clip, nullptr);
    EXPECT_EQ(starsInSong(), 0);  // no animator: nothing read

    ASSERT_EQ(Start3D(), 0);
    controller->PreviewClip(KvId::SentByArchive, clip, nullptr);
    EXPECT_EQ(starsInSong(), 1);
    controller->PreviewClip(KvId::SentByArchive, clip, nullptr);
    EXPECT_EQ(starsInSong(), 1);  // the second replaced the first
    ASSERT_EQ(sg.Call<int>("MainPlay", 1), 0);
    EXPECT_EQ(starsInSong(), 1);
    ASSERT_EQ(sg.Call<int>("MainPlay", 0), 0);
    EXPECT_EQ(starsInSong(), 0);
    ASSERT_EQ(sg.Call<int>("MainPlay", 0), 0);  // nothing left to end
}

}  // namespace

namespace {

int gCancelAfter = 0;
int CancelAfter(int done, int) { return done >= gCancelAfter ? 1 : 0; }

// The animation rendered offscreen into a video: sixteen beats at 140 beats
// a minute and 25 frames a second are 172 frames; an unknown compressor
// fails the build and writes nothing; a cancel ends after the current frame
// with a playable file.
TEST_F(Animator, ExportsTheAnimationAsAVideo) {
    ASSERT_EQ(Init(51), 0);
    ASSERT_EQ(Start3D(), 0);
    kv::test::TempFolder dir("video");
    const std::string target = dir.File("song.avi");
    ASSERT_EQ(sg.Call<int>("DoLive3DExport", 64, 48, target.c_str(), 0.0, 16.0, 25, "MJPEG Compressor"), 0);
    auto info = kv::media::ProbeFile(target);
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(info->streams.size(), 1u);
    EXPECT_EQ(info->streams[0].codec, "mjpeg");
    EXPECT_EQ(info->streams[0].width, 64);
    EXPECT_EQ(info->streams[0].height, 48);
    EXPECT_NEAR(info->seconds, 16 * 60.0 / 140.0, 1.0 / 25);

    const std::string other = dir.File("other.avi");
    EXPECT_EQ(sg.Call<int>("DoLive3DExport", 64, 48, other.c_str(), 0.0, 16.0, 25, "No Such Compressor"), 3);
    EXPECT_EQ(sg.Call<int>("DoLive3DExport", 0, 48, other.c_str(), 0.0, 16.0, 25, ""), -1);
    EXPECT_FALSE(std::filesystem::exists(other));

    EXPECT_EQ(sg.Call<int>("ShowFilterPropertyPage", static_cast<void*>(nullptr), 1, "MJPEG Compressor"), 0);

    gCancelAfter = 5;
    EXPECT_EQ(sg.Call<int>("SetExportProgress", &CancelAfter), 0);
    EXPECT_EQ(sg.Call<int>("DoLive3DExport", 63, 47, other.c_str(), -2.0, 16.0, 12, ""), 0);
    EXPECT_EQ(sg.Call<int>("SetExportProgress", static_cast<KvExportProgressProc>(nullptr)), 0);
    info = kv::media::ProbeFile(other);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->streams[0].codec, "rawvideo");
    EXPECT_EQ(info->streams[0].width, 63);
    EXPECT_NEAR(info->seconds, 5 / 12.0, 1.0 / 12);
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(e.path().filename().string().find(".kvsave-"), std::string::npos) << e.path();
    }
}

}  // namespace
