// Live playback through the null sound device: loop, previews, clock,
// meters, metronome, and editing while the song plays.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "modules/audio/SnapshotExchange.h"
#include "modules/audio/tests/EngineFixture.h"

namespace kv::audio::test {
namespace {

using LiveTest = EngineTest;
using namespace std::chrono_literals;

constexpr int kBeat = 18900;

// A sound whose sample i is i + 1, so every frame tells where it came from.
std::vector<std::int16_t> Ramp(int frames) {
    std::vector<std::int16_t> r(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) r[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 30000 + 1);
    return r;
}

TEST_F(LiveTest, LoopPlaysTheLoopRangeAgainAndAgain) {
    UseManualDevice();
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, 0.0, 4.0, 0.0, Sound(MakeWav("ramp.wav", Ramp(4 * kBeat))));
    player_->SetLoop(1.0, 2.0);
    player_->UseLoop(1);
    player_->Seek(1.0, MM_BEGIN);
    player_->Play(1);
    const auto played = Advance(3 * kBeat + 100);
    player_->Play(0);
    ASSERT_EQ(played.size(), static_cast<std::size_t>(2 * (3 * kBeat + 100)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int f : {0, 1, kBeat / 2, kBeat - 1}) {
            const std::size_t at = static_cast<std::size_t>(pass * kBeat + f) * 2;
            EXPECT_EQ(played[at], (kBeat + f) % 30000 + 1) << "pass " << pass << " frame " << f;
        }
    }
}

TEST_F(LiveTest, PreviewSoundsOnceAndPlayZeroEndsIt) {
    UseManualDevice();
    IArrangeObj* track = AddTrack(KvId::HyperTrack);
    IArrangeObj* clip = AddClip(track, KvId::HyperClip, 8.0, 1.0, 0.0, Sound(MakeWav("r.wav", Ramp(3000))));
    Set(AddStroke(clip, KvId::HyperStroke, 0.5, 0.25), KvId::StrokePitch, 1.0);
    player_->Preview(track, clip);
    auto played = Advance(kBeat);
    ASSERT_EQ(played.size(), static_cast<std::size_t>(2 * kBeat));
    EXPECT_EQ(played[0], 0);
    EXPECT_EQ(played[static_cast<std::size_t>(kBeat / 2) * 2], 1);
    EXPECT_EQ(played[static_cast<std::size_t>(kBeat / 2 + 10) * 2], 11);
    // The song itself did not move.
    EXPECT_EQ(player_->GetPosition(), 0.0);
    player_->Play(0);
    EXPECT_TRUE(Advance(1000).empty());

    // A temporary stroke can be destroyed right after its preview.
    IArrangeObj* key = AddStroke(clip, KvId::HyperStroke, 0.0, 1.0);
    Set(key, KvId::StrokePitch, 2.0);
    player_->Preview(clip, key);
    clip->RemoveArrangeObj(clip->GetChild(0));
    module_->DestroyArrangeObj(key);
    played = Advance(100);
    EXPECT_EQ(played[2 * 10], 21);
}

// A preview cut short by Play(0) before it sounded stays ended: the next
// Play does not bring it back.
TEST_F(LiveTest, PreviewStoppedBeforeItSoundedDoesNotReturnWithPlay) {
    UseManualDevice();
    IArrangeObj* track = AddTrack();
    IArrangeObj* clip = AddClip(track, KvId::AudioClip, 8.0, 1.0, 0.0, Sound(MakeWav("r.wav", Ramp(3000))));
    player_->Preview(track, clip);
    player_->Play(0);
    player_->Play(1);
    const auto played = Advance(2048);
    ASSERT_EQ(played.size(), 4096u);
    EXPECT_EQ(std::count(played.begin(), played.end(), std::int16_t{0}), 4096);
    player_->Play(0);
}

TEST_F(LiveTest, PadPreviewAndFastPreviewSoundAtOnce) {
    UseManualDevice();
    IPropertyObj* padSound = Sound(MakeWav("p.wav", Ramp(500)), KvId::Pad);
    Set(padSound, KvId::PadVolume, 0.5);
    IArrangeObj* pad = module_->CreateArrangeObj(KvId::Pad);
    pad->SetPropertyObj(KvId::WaveSlot, padSound);
    IArrangeObj* drums = AddTrack(KvId::DrumTrack);
    player_->Preview(drums, pad);
    auto played = Advance(600);
    EXPECT_EQ(played[2 * 99], 50);

    IArrangeObj* hyper = AddTrack(KvId::HyperTrack);
    AddClip(hyper, KvId::HyperClip, 4.0, 4.0, 0.0, Sound(MakeWav("h.wav", Ramp(80000))));
    unsigned char record[66] = {};
    const double position = 4.0, eight = 8.0, pitch = 2.0;
    std::memcpy(record, &KvId::HyperClip, 16);
    std::memcpy(record + 16, &KvId::HyperTrack, 16);
    std::memcpy(record + 32, &position, 8);
    std::memcpy(record + 48, &eight, 8);
    std::memcpy(record + 56, &pitch, 8);
    module_->SetParam(KvId::FastAudioPreview, UniPointer(record));
    played = Advance(3 * kBeat);
    // The output was already running: the preview starts after the blocks
    // queued before it.
    std::size_t k = 0;
    while (k < played.size() / 2 && played[2 * k] == 0) ++k;
    ASSERT_LT(k, static_cast<std::size_t>(kBeat / 2));
    EXPECT_EQ(played[2 * k], 1);
    EXPECT_EQ(played[2 * (k + 100)], 201);
    // Eight steps: two beats (counted, so that a late feeder's gap of
    // silence on a slow machine does not matter).
    std::size_t sounding = 0;
    for (std::size_t f = 0; f < played.size() / 2; ++f) sounding += played[2 * f] != 0;
    EXPECT_EQ(sounding, static_cast<std::size_t>(2 * kBeat));
}

class CountingClock : public ITimeConsumer {
public:
    void TimeIs(double beats) override {
        std::lock_guard lock(mutex);
        times.push_back(beats);
    }
    std::vector<double> Times() {
        std::lock_guard lock(mutex);
        return times;
    }
    std::mutex mutex;
    std::vector<double> times;
};

TEST_F(LiveTest, ClockReportsTheSongTimeOftenAndAtEveryWrap) {
    // The default device in tests: the null device in real time.
    CountingClock clock;
    player_->SetMasterClock(&clock);
    AddClip(AddTrack(), KvId::AudioClip, 0.0, 16.0);
    player_->SetLoop(0.0, 0.5);  // about 214 ms
    player_->UseLoop(1);
    player_->Play(1);
    // Long enough for a few wraps, longer on a loaded machine.
    const auto start = std::chrono::steady_clock::now();
    auto wrapsSeen = [&] {
        const auto t = clock.Times();
        int n = 0;
        for (std::size_t i = 1; i < t.size(); ++i) n += t[i] < t[i - 1];
        return n;
    };
    while (std::chrono::steady_clock::now() - start < 5s &&
           (wrapsSeen() < 2 || std::chrono::steady_clock::now() - start < 700ms))
        std::this_thread::sleep_for(20ms);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Our own time relayed back by the document changes nothing.
    const double before = player_->GetPosition();
    player_->TimeIs(100.0);
    EXPECT_LT(player_->GetPosition(), 1.0);
    EXPECT_LT(before, 1.0);
    player_->Play(0);
    player_->SetMasterClock(nullptr);
    const auto times = clock.Times();
    // At most 25 ms apart, with slack for a loaded machine.
    EXPECT_GE(times.size(), static_cast<std::size_t>(elapsed.count() / 50));
    int wraps = 0;
    for (std::size_t i = 1; i < times.size(); ++i) wraps += times[i] < times[i - 1];
    EXPECT_GE(wraps, 2);
    for (double t : times) EXPECT_LE(t, 0.5);
}

TEST_F(LiveTest, MetersFollowTheTrackAndStopWhenTheAddressIsReplaced) {
    UseManualDevice();
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, 0.0, 8.0, 0.0,
            Sound(MakeWav("dc.wav", std::vector<std::int16_t>(8 * kBeat, 16384))));
    Set(track, KvId::TrackPanorama, 1.0);
    float meter[2] = {-1.0f, -1.0f};
    track->SetParam(KvId::TrackVU, UniPointer(meter));
    // The engine stores each word whole; so does this reader.
    auto read = [](float& f) { return std::atomic_ref<float>(f).load(std::memory_order_relaxed); };
    player_->Play(1);
    Advance(4096);
    EXPECT_FLOAT_EQ(read(meter[0]), 0.0f);
    EXPECT_FLOAT_EQ(read(meter[1]), 0.5f);
    float other[2] = {-1.0f, -1.0f};
    track->SetParam(KvId::TrackVU, UniPointer(other));
    // From here on the old pair is never written again.
    std::atomic_ref<float>(meter[1]).store(-1.0f);
    Advance(4096);
    EXPECT_EQ(read(meter[1]), -1.0f);
    EXPECT_FLOAT_EQ(read(other[1]), 0.5f);
    player_->Play(0);
}

TEST_F(LiveTest, MetersFallToZeroWhenTheOutputStops) {
    enum class Stop { Play0, Play0AfterTheTrackLeft, Export };
    const struct {
        const char* name;
        Stop how;
    } cases[] = {{"play 0", Stop::Play0},
                 {"play 0 after the track left the song", Stop::Play0AfterTheTrackLeft},
                 {"export", Stop::Export}};
    UseManualDevice();
    const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(8 * kBeat, 16384));
    auto read = [](float& f) { return std::atomic_ref<float>(f).load(std::memory_order_relaxed); };
    for (const auto& c : cases) {
        module_->EmptyAll();
        IArrangeObj* track = module_->CreateArrangeObj(KvId::AudioTrack);
        void* entry = module_->InsertArrangeObj(track, -1);
        AddClip(track, KvId::AudioClip, 0.0, 8.0, 0.0, Sound(dc));
        float meter[2] = {-1.0f, -1.0f};
        track->SetParam(KvId::TrackVU, UniPointer(meter));
        player_->Seek(0.0, MM_BEGIN);
        player_->Play(1);
        Advance(4096);
        ASSERT_FLOAT_EQ(read(meter[0]), 0.5f) << c.name;
        switch (c.how) {
            case Stop::Play0:
                player_->Play(0);
                break;
            case Stop::Play0AfterTheTrackLeft:
                module_->RemoveArrangeObj(entry);
                Advance(2048);
                player_->Play(0);
                break;
            case Stop::Export:
                ExportSong();
                break;
        }
        EXPECT_EQ(read(meter[0]), 0.0f) << c.name;
        EXPECT_EQ(read(meter[1]), 0.0f) << c.name;
        // The pair dies with this pass: the track must let go of it.
        track->SetParam(KvId::TrackVU, UniPointer(nullptr));
    }
}

TEST_F(LiveTest, MetronomeClicksOnEveryBeatWhilePlaying) {
    UseManualDevice();
    module_->SetParam(KvId::MetronomeWave, UniText(MakeWav("tick.wav", {7000, 7000}).c_str()));
    module_->SetParam(KvId::MetronomeUse, UniInt(1));
    AddClip(AddTrack(), KvId::AudioClip, 0.0, 8.0);
    player_->Play(1);
    const auto played = Advance(3 * kBeat + 10);
    player_->Play(0);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(played[static_cast<std::size_t>(b * kBeat) * 2], 7000);
        EXPECT_EQ(played[static_cast<std::size_t>(b * kBeat + 2) * 2], 0);
    }
}

// A preview's progress shows in the offline position while the song stands,
// up to the preview's end (a generator's one-bar preview ends once the
// position has moved a bar). The song's own position stays where it was.
TEST_F(LiveTest, APreviewMovesTheOfflinePositionAndLeavesTheSongWhereItStands) {
    UseManualDevice();
    IArrangeObj* track = AddTrack(KvId::HyperTrack);
    IArrangeObj* clip = AddClip(track, KvId::HyperClip, 8.0, 1.0, 0.0, Sound(MakeWav("r.wav", Ramp(3000))));
    Set(AddStroke(clip, KvId::HyperStroke, 0.5, 0.25), KvId::StrokePitch, 1.0);
    auto offline = [&] {
        double at = -1.0;
        module_->SetParam(KvId::AudioPlayerPosition, UniPointer(&at));
        return at;
    };
    const double before = offline();
    player_->Preview(track, clip);
    Advance(2 * kBeat);
    // The one-beat clip, counted in whole blocks of the output.
    const double moved = offline() - before;
    EXPECT_GE(moved, 1.0);
    EXPECT_LT(moved, 1.05);
    EXPECT_EQ(player_->GetPosition(), 0.0);
    player_->Play(0);
}

TEST_F(LiveTest, PositionParameterAndSeekOrigins) {
    AddClip(AddTrack(), KvId::AudioClip, 0.0, 8.0);
    player_->Seek(3.0, MM_BEGIN);
    double at = -1.0;
    module_->SetParam(KvId::AudioPlayerPosition, UniPointer(&at));
    EXPECT_EQ(at, 3.0);
    player_->Seek(1.5, MM_CURRENT);
    EXPECT_EQ(player_->GetPosition(), 4.5);
    player_->Seek(-2.0, MM_END);
    EXPECT_EQ(player_->GetPosition(), 6.0);
    player_->Seek(-20.0, MM_BEGIN);
    EXPECT_EQ(player_->GetPosition(), 0.0);
    EXPECT_EQ(player_->GetPlayerFlag(), 1);
}

TEST_F(LiveTest, EditingWhilePlayingIsSafe) {
    // Run under ThreadSanitizer as well: the user-interface thread edits
    // tracks, clips, sounds and settings while the feeder renders.
    const std::string path = MakeWav("r.wav", Ramp(4000));
    IArrangeObj* track = AddTrack();
    float meter[2] = {};
    track->SetParam(KvId::TrackVU, UniPointer(meter));
    player_->SetLoop(0.0, 4.0);
    player_->UseLoop(1);
    player_->Play(1);
    const auto until = std::chrono::steady_clock::now() + 800ms;
    int round = 0;
    while (std::chrono::steady_clock::now() < until) {
        IPropertyObj* sound = Sound(path);
        IArrangeObj* clip = AddClip(track, KvId::AudioClip, (round % 4) * 1.0, 1.0, 0.0, sound);
        Set(track, KvId::TrackVolume, (round % 10) / 10.0);
        module_->SetParam(KvId::MasterReverbSwitch, UniInt(round % 2));
        player_->SetTempo(round % 3 == 0 ? 2.0 : kNativeTempo);
        if (round % 5 == 0) player_->Seek(1.0, MM_BEGIN);
        IArrangeObj* temp = AddTrack();
        float tempMeter[2] = {};
        temp->SetParam(KvId::TrackVU, UniPointer(tempMeter));
        AddClip(temp, KvId::AudioClip, 0.0, 4.0, 0.0, sound);
        std::this_thread::sleep_for(2ms);
        // The meter pair dies with this scope: the part must let go first.
        // Every other round the song is emptied, which frees all its parts.
        if (round % 2 == 0) {
            module_->EmptyAll();
            track = AddTrack();
            track->SetParam(KvId::TrackVU, UniPointer(meter));
        } else {
            module_->DestroyArrangeObj(temp);
            track->RemoveArrangeObj(track->GetChild(0));
            module_->DestroyArrangeObj(clip);
        }
        module_->DestroyPropertyObj(sound);
        ++round;
    }
    player_->Play(0);
    EXPECT_GT(round, 10);
    EXPECT_GT(module_->Player().Live().BlocksRendered(), 0u);
}

// The exchange driven by hand, render by render: what the audio thread may
// still hold survives a collection, and nothing else is kept. A preview left
// in its slot must not pin every song published after it while playing.
TEST(SnapshotExchangeTest, CollectFreesWhatTheAudioThreadNoLongerHolds) {
    SnapshotExchange exchange;
    const std::vector<std::int16_t> pcm(8, 100);
    auto withSound = [&](std::weak_ptr<const Sound>& watch) {
        auto snap = std::make_unique<Snapshot>();
        auto sound = Sound::FromPcm16(pcm, 1);
        watch = sound;
        snap->sounds.push_back(std::move(sound));
        return snap;
    };
    std::weak_ptr<const Sound> firstSong, preview, secondSong;
    exchange.PublishSong(withSound(firstSong));
    exchange.PublishPreview(withSound(preview));
    SnapshotExchange::Pick pick = exchange.BeginRender(nullptr);
    ASSERT_NE(pick.newPreview, nullptr);
    const Snapshot* active = pick.newPreview;
    exchange.EndRender();

    // The audio thread is inside a render of the first song when the second
    // one replaces it: the first must outlive that render.
    pick = exchange.BeginRender(active);
    exchange.PublishSong(withSound(secondSong));
    exchange.Collect(false);
    EXPECT_FALSE(firstSong.expired());
    exchange.EndRender();

    // Once a render has taken the second song, the first goes, though the
    // older preview still sits in its slot (and sounds).
    pick = exchange.BeginRender(active);
    EXPECT_EQ(pick.newPreview, nullptr);
    exchange.EndRender();
    exchange.PublishSong(std::make_unique<Snapshot>());
    exchange.Collect(false);
    EXPECT_TRUE(firstSong.expired());
    EXPECT_FALSE(secondSong.expired());  // not rendered past yet
    EXPECT_FALSE(preview.expired());
    pick = exchange.BeginRender(active);
    exchange.EndRender();
    exchange.Collect(false);
    EXPECT_TRUE(secondSong.expired());
    EXPECT_FALSE(preview.expired());

    // A new preview retires the old one, which goes once it is picked up.
    std::weak_ptr<const Sound> nextPreview;
    exchange.PublishPreview(withSound(nextPreview));
    exchange.Collect(false);
    EXPECT_FALSE(preview.expired());
    pick = exchange.BeginRender(active);
    ASSERT_NE(pick.newPreview, nullptr);
    exchange.EndRender();
    exchange.Collect(false);
    EXPECT_TRUE(preview.expired());
    EXPECT_FALSE(nextPreview.expired());
}

// The exchange is lock-free on the rule that one thread publishes and
// collects and one render runs at a time; the Debug build stops where either
// is broken.
TEST(SnapshotExchangeRules, OneThreadPublishesAndOneRenderRunsAtATime) {
#if defined(KV_THREAD_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SnapshotExchange exchange;
    exchange.PublishSong(std::make_unique<Snapshot>());
    exchange.Collect(true);
    EXPECT_DEATH(
        {
            std::thread other([&] { exchange.PublishSong(std::make_unique<Snapshot>()); });
            other.join();
        },
        "off the ui_ thread");
    EXPECT_DEATH(exchange.EndRender(), "without BeginRender");
    exchange.BeginRender(nullptr);
    EXPECT_DEATH(exchange.BeginRender(nullptr), "second render");
    exchange.EndRender();
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}

}  // namespace
}  // namespace kv::audio::test
