// A song built through the document, as the bridge builds it, with the
// engine loaded from its library by the module factory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "legacy/codec/ZrkCodec.h"
#include "modules/audio/tests/EngineFixture.h"
#include "testing/TempFolder.h"

namespace kv::audio::test {
namespace {

using namespace std::chrono_literals;

// The document, counting the song times that reach it.
class CountingDoc : public CDoc {
public:
    // Counts before handing the call on, so the document still handles the time as usual. Playback
    // calls this while the test thread sleeps, hence the atomic fields.
    void TimeIs(double beats) override {
        calls.fetch_add(1);
        last.store(beats);
        CDoc::TimeIs(beats);
    }
    std::atomic<int> calls{0};
    // Starts at -1 so that a report of beat 0 can be told from no report at all.
    std::atomic<double> last{-1.0};
};

class DocumentTest : public ::testing::Test {
protected:
    // The engine must be attached to the document before it can serve as its clock. The tempo is
    // in beats per second: 44100 / (7/3) is exactly 18900 frames per beat, the figure that the
    // frame checks in the tests rest on.
    void SetUp() override {
        CModuleFactory& factory = CModuleFactory::GetTheInstance();
        factory.Load(KV_AUDIO_MODULE_PATH);
        engine_ = factory.CreateModule(KvId::AudioEngine);
        ASSERT_NE(engine_, nullptr);
        doc_.AddEngineModule(engine_);
        doc_.SetMasterClock(engine_);
        doc_.SetTempo(7.0 / 3.0);
    }
    // Order matters: playback stops first, then the song's objects go while the engine is still
    // attached, and only then is the engine detached and destroyed. The document itself outlives
    // the engine, being a member of the fixture.
    void TearDown() override {
        doc_.Play(0);
        doc_.EmptyAll();
        doc_.RemoveEngineModule(engine_);
        CModuleFactory::GetTheInstance().DestroyModule(engine_);
    }
    std::string Path(const char* name) const { return folder_.File(name); }

    // An audio track with one clip of `sound` at `pos` for `len` beats.
    void* AudioTrackWithClip(const std::string& sound, double pos, double len) {
        void* track = doc_.CreateArrangeObj(KvId::AudioTrack);
        doc_.SetObjParam(track, KvId::TrackNumber, UniInt(0));
        doc_.InsertArrangeObj(track, -1);
        // The sound's path doubles as the property's name, so a test can fetch the same property
        // again with GetPropertyObj.
        void* prop = doc_.CreatePropertyObj(KvId::Wave, sound.c_str());
        doc_.RealizeParam(prop);
        void* clip = doc_.CreateArrangeObj(KvId::AudioClip);
        doc_.SetPropertyObj(clip, KvId::WaveSlot, prop);
        doc_.InsertArrangeObj(clip, track, pos, len, 0.0);
        return track;
    }
    // Null for both arguments renders the whole song; a track and a clip render that clip alone.
    WavData Export(void* from = nullptr, void* to = nullptr) {
        const std::string out = Path("out.wav");
        // Removes the previous render, so an export that writes nothing cannot pass off the old
        // file as its result.
        std::filesystem::remove(out);
        doc_.SetPlayerParam(KvId::AudioPlayerExportFile, UniText(out.c_str()));
        doc_.Export(from, to);
        return ReadWav(out);
    }

    // Declared before the document so that it is destroyed after it.
    kv::test::TempFolder folder_{"kv-audio-doc-tests"};
    CountingDoc doc_;
    // Byte position of the wanted sample inside the block file of the packed sample test.
    int offset_ = 0;
    IModule* engine_ = nullptr;
};

TEST_F(DocumentTest, ClickAtKnownBeatsLandsOnExactFramesAtTwoTempos) {
    const std::string click = Path("click.wav");
    WriteWav(click, {25000, 12000}, 1);
    void* track = AudioTrackWithClip(click, 2.0, 1.0);
    // Fetches the property the helper created, so both clips share one sound.
    void* prop = doc_.GetPropertyObj(click.c_str());
    void* second = doc_.CreateArrangeObj(KvId::AudioClip);
    doc_.SetPropertyObj(second, KvId::WaveSlot, prop);
    doc_.InsertArrangeObj(second, track, 5.0, 1.0, 0.0);
    // The length is the end of the last clip: 5 + 1 beats.
    EXPECT_DOUBLE_EQ(doc_.GetLength(), 6.0);
    for (double tempo : {7.0 / 3.0, 2.5}) {
        doc_.SetTempo(tempo);
        const WavData out = Export();
        // Six beats are 113400 frames at 7/3 and 105840 at 2.5. Rounding is needed because 7/3 has
        // no exact double, and plain truncation could lose a frame.
        ASSERT_EQ(out.Frames(), static_cast<std::size_t>(std::llround(6.0 * 44100 / tempo)));
        for (double beat : {2.0, 5.0}) {
            const auto f = static_cast<std::size_t>(std::llround(beat * 44100 / tempo));
            // The frame before the beat must be silent and the beat's own frame must hold the
            // first click sample, so a shift of one frame either way fails. At 7/3, beat 2 is
            // frame 37800.
            EXPECT_EQ(out.L(f - 1), 0) << tempo;
            EXPECT_EQ(out.L(f), 25000) << tempo;
            EXPECT_EQ(out.R(f), 25000) << tempo;
        }
    }
}

TEST_F(DocumentTest, SavedAndReloadedSongRendersTheSame) {
    const std::string dc = Path("dc.wav");
    // 20000 samples outlast the clip's 18900 frames, so the level is constant throughout the clip.
    WriteWav(dc, std::vector<std::int16_t>(20000, 9000), 1);
    void* track = AudioTrackWithClip(dc, 1.0, 1.0);
    doc_.SetObjParam(track, KvId::TrackPanorama, UniDouble(0.5));
    doc_.SetObjParam(track, KvId::TrackVolume, UniDouble(0.5));
    float meter[2] = {};
    doc_.SetObjParam(track, KvId::TrackVU, UniPointer(meter));
    const WavData before = Export();
    // Volume halves 9000 to 4500 on both sides, and the panorama of 0.5 halves the left side again
    // to 2250. The clip starts at beat 1, frame 18900.
    EXPECT_EQ(before.L(18900 + 5), 2250);
    EXPECT_EQ(before.R(18900 + 5), 4500);
    const std::string mix = Path("song.mix");
    ASSERT_NE(doc_.SaveDocument(mix.c_str(), 0), 0);
    doc_.EmptyAll();
    // Proves that the song is really gone, so the later render can only come from the saved file.
    EXPECT_EQ(Export().Frames(), 0u);
    ASSERT_NE(doc_.OpenDocument(mix.c_str()), 0);
    const WavData after = Export();
    EXPECT_EQ(after.samples, before.samples);
}

TEST_F(DocumentTest, PackedSampleSurvivesSaveAndReload) {
    std::vector<std::int16_t> pcm(6000);
    // A ramp within -8000 to 7999 that differs from sample to sample, so a wrong offset shows:
    // sample 100 is 3700 - 8000 = -4300.
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>((i * 37) % 16000 - 8000);
    const auto packed = kv::legacy::ZrkEncode(pcm, "loop", 44100);
    const std::string block = Path("block.bin");
    {
        // Another sample at offset 0, so that a load with the offset still
        // unset finds a valid but wrong sound.
        const auto other = kv::legacy::ZrkEncode(std::vector<std::int16_t>(6000, 1234), "other", 44100);
        std::ofstream out(block, std::ios::binary);
        out.write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
        out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
        offset_ = static_cast<int>(other.size());
    }
    void* track = doc_.CreateArrangeObj(KvId::AudioTrack);
    doc_.InsertArrangeObj(track, -1);
    // The name is no path here; the sound is located by the parameters that follow.
    void* prop = doc_.CreatePropertyObj(KvId::Wave, "Loop A");
    doc_.SetObjParam(prop, KvId::ZRKLeftOffset, UniInt(offset_));
    doc_.SetObjParam(prop, KvId::ZrkLeftLength, UniInt(static_cast<int>(packed.size())));
    doc_.SetObjParam(prop, KvId::ZRKByteLength, UniDouble(75600.0));
    doc_.SetObjParam(prop, KvId::ZRKFileName, UniText(block.c_str()));
    // Comes last because loading needs the file name, offset and length already in place.
    doc_.SetObjParam(prop, KvId::LoadZRK, UniDouble(1.0));
    void* clip = doc_.CreateArrangeObj(KvId::AudioClip);
    doc_.SetPropertyObj(clip, KvId::WaveSlot, prop);
    doc_.InsertArrangeObj(clip, track, 0.0, 1.0, 0.0);
    const WavData before = Export();
    std::vector<std::int16_t> decoded;
    // The expected value comes from decoding the packed bytes, not from the source samples, so the
    // test does not demand a lossless codec.
    ASSERT_EQ(kv::legacy::ZrkDecode(packed, decoded), kv::legacy::ZrkStatus::Ok);
    EXPECT_EQ(before.L(100), decoded[100]);
    const std::string mix = Path("song.mix");
    ASSERT_NE(doc_.SaveDocument(mix.c_str(), 0), 0);
    doc_.EmptyAll();
    ASSERT_NE(doc_.OpenDocument(mix.c_str()), 0);
    EXPECT_EQ(Export().samples, before.samples);
}

TEST_F(DocumentTest, TimeIsReachesTheDocumentWhilePlaying) {
    const std::string dc = Path("dc.wav");
    WriteWav(dc, std::vector<std::int16_t>(1000, 100), 1);
    // 64 beats last about 27 seconds, so the song cannot end during the short sleep.
    AudioTrackWithClip(dc, 0.0, 64.0);
    doc_.Play(1);
    std::this_thread::sleep_for(300ms);
    doc_.Play(0);
    EXPECT_GE(doc_.calls.load(), 5);
    EXPECT_GT(doc_.last.load(), 0.0);
    EXPECT_GT(doc_.GetPosition(), 0.0);
    // Taken after the stop has returned; a report arriving during the next 60 ms would change the
    // count.
    const int calls = doc_.calls.load();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(doc_.calls.load(), calls);  // stopped: no more reports
}

TEST_F(DocumentTest, PreviewAndClipExportThroughTheDocument) {
    const std::string dc = Path("dc.wav");
    WriteWav(dc, std::vector<std::int16_t>(40000, 3000), 1);
    void* track = doc_.CreateArrangeObj(KvId::BassTrack);
    doc_.InsertArrangeObj(track, -1);
    void* prop = doc_.CreatePropertyObj(KvId::Wave, dc.c_str());
    void* clip = doc_.CreateArrangeObj(KvId::BassClip);
    doc_.SetPropertyObj(clip, KvId::WaveSlot, prop);
    doc_.InsertArrangeObj(clip, track, 8.0, 4.0, 0.0);
    void* stroke = doc_.CreateArrangeObj(KvId::BassStroke);
    // The position is relative to the clip: beat 1 of the clip, which itself starts at beat 8 of
    // the song.
    doc_.InsertArrangeObj(stroke, clip, 1.0, 0.5, 0.0);
    doc_.SetObjParam(stroke, KvId::StrokeAccent, UniDouble(1.5));
    const WavData one = Export(track, clip);
    // The render starts at the clip, not at the song's start: four beats, 75600 frames.
    ASSERT_EQ(one.Frames(), 4u * 18900u);
    EXPECT_EQ(one.L(18900 - 1), 0);
    // The accent scales the sound: 3000 * 1.5 = 4500. Half a beat later, 9450 frames on, the
    // stroke ends although its 40000-sample sound has more to give.
    EXPECT_EQ(one.L(18900), 4500);
    EXPECT_EQ(one.L(18900 + 9450), 0);
    // The stroke reads back only what was written.
    UNIPARAM v = UniDouble(-2.0);
    // The slide was never set, so the call must leave the -2.0 marker untouched.
    doc_.GetObjParam(stroke, KvId::StrokeSlide, v);
    EXPECT_EQ(v.dVal, -2.0);
    doc_.GetObjParam(stroke, KvId::StrokeAccent, v);
    EXPECT_EQ(v.dVal, 1.5);
    // A preview through the document sounds at once without moving the song.
    doc_.Preview(track, clip);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(doc_.GetPosition(), 0.0);
    doc_.Play(0);
}

}  // namespace
}  // namespace kv::audio::test
