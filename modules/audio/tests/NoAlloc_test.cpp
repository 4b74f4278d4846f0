// The render path never allocates: every operator new on the rendering
// thread is counted while a song with every effect on is rendered. The live
// feeder loop neither allocates nor locks: on the feeder thread, operator new
// and the lock and signal calls of the threads library are counted while a
// song plays and loops.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <new>

#include "modules/audio/Renderer.h"
#include "modules/audio/SnapshotBuilder.h"
#include "modules/audio/tests/EngineFixture.h"
#include "testing/AllocationCounter.h"

namespace {
// Set on the feeder thread by the device it plays through.
thread_local bool tFeeder = false;
std::atomic<bool> gCountFeeder{false};
std::atomic<int> gFeederAllocations{0};
std::atomic<int> gFeederLocks{0};

// Allocations on the feeder thread, counted through the counter's hook.
void CountFeederAllocation() {
    if (tFeeder && gCountFeeder.load(std::memory_order_relaxed)) gFeederAllocations.fetch_add(1);
}

void CountFeederLock() {
    if (tFeeder && gCountFeeder.load(std::memory_order_relaxed)) gFeederLocks.fetch_add(1);
}

// The next definition of a threads library call: a sanitizer's linked into
// this program (clang's ThreadSanitizer), which a lookup past the program
// would skip, else the next one after ours (the C library's, or a
// sanitizer's in front of it). Looked up without a guard variable: the
// lookup must not itself go through a lock of ours, nor allocate.
template <typename Fn>
Fn Next(Fn& cache, const char* name) {
    if (cache == nullptr) {
        char intercepted[64] = "__interceptor_";
        std::strncat(intercepted, name, sizeof intercepted - std::strlen(intercepted) - 1);
        void* found = dlsym(RTLD_DEFAULT, intercepted);
        cache = reinterpret_cast<Fn>(found != nullptr ? found : dlsym(RTLD_NEXT, name));
    }
    return cache;
}
}  // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m) {
    static int (*real)(pthread_mutex_t*) = nullptr;
    CountFeederLock();
    return Next(real, "pthread_mutex_lock")(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    static int (*real)(pthread_mutex_t*) = nullptr;
    CountFeederLock();
    return Next(real, "pthread_mutex_trylock")(m);
}
int pthread_cond_signal(pthread_cond_t* c) {
    static int (*real)(pthread_cond_t*) = nullptr;
    CountFeederLock();
    return Next(real, "pthread_cond_signal")(c);
}
int pthread_cond_broadcast(pthread_cond_t* c) {
    static int (*real)(pthread_cond_t*) = nullptr;
    CountFeederLock();
    return Next(real, "pthread_cond_broadcast")(c);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    static int (*real)(pthread_rwlock_t*) = nullptr;
    CountFeederLock();
    return Next(real, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    static int (*real)(pthread_rwlock_t*) = nullptr;
    CountFeederLock();
    return Next(real, "pthread_rwlock_wrlock")(l);
}
}

namespace kv::audio::test {
namespace {

// The null device, manually clocked, that marks the thread feeding it.
class FeederMarkingDevice : public sound::SoundDevice {
public:
    std::string Name() const override { return inner_.Name(); }
    std::unique_ptr<sound::SoundOutput> CreateOutput(const sound::OutputFormat& format) override {
        return inner_.CreateOutput(format);
    }
    void RaiseFeederPriority() override { tFeeder = true; }
    void Advance(int frames) {
        for (int done = 0; done < frames; done += 1024) inner_.Advance(std::min(1024, frames - done));
        inner_.TakeCaptured();
    }

private:
    sound::NullSoundDevice inner_{sound::NullSoundDevice::Clocking::Manual};
};

class NoAllocTest : public EngineTest {
protected:
    // Four tracks (three audio clips, a bass clip with a slide and a pitched
    // stroke) with every send, every master effect and every equaliser band.
    void BuildSongWithEveryEffect();
    std::vector<IArrangeObj*> tracks_;
    std::vector<IArrangeObj*> clips_;
};

void NoAllocTest::BuildSongWithEveryEffect() {
    std::vector<std::int16_t> noise(30000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
    IPropertyObj* sound = Sound(MakeWav("n.wav", noise));
    for (int t = 0; t < 4; ++t) {
        IArrangeObj* track = AddTrack(t == 3 ? KvId::BassTrack : KvId::AudioTrack);
        tracks_.push_back(track);
        Set(track, KvId::TrackReverb, 0.5);
        Set(track, KvId::TrackEcho, 0.5);
        Set(track, KvId::TrackChorus, 0.5);
        if (t < 3) {
            clips_.push_back(AddClip(track, KvId::AudioClip, t, 2.0, 0.25, sound));
        } else {
            IArrangeObj* clip = AddClip(track, KvId::BassClip, 0.0, 4.0, 0.0, sound);
            clips_.push_back(clip);
            Set(AddStroke(clip, KvId::BassStroke, 0.5, 1.0), KvId::StrokeSlide, 1.0);
            Set(AddStroke(clip, KvId::BassStroke, 1.5, 1.0), KvId::StrokePitch, 1.5);
        }
    }
    for (const KVGUID& sw : {KvId::MasterReverbSwitch, KvId::MasterEchoSwitch, KvId::MasterChorusSwitch,
                             KvId::MasterCompressorUse, KvId::StereoWideUse})
        module_->SetParam(sw, UniInt(1));
    float* block = nullptr;
    module_->SetParam(KvId::MasterMixerControl, UniPointer(&block));
    for (int b = 0; b < 10; ++b) {
        block[2 + 19 * b + 2] = block[2 + 19 * b + 11] = 1.0f;
        block[2 + 19 * b + 18] = 1.0f;
    }
    const std::int32_t on = 1;
    std::memcpy(&block[196], &on, sizeof on);
}

TEST_F(NoAllocTest, RenderingASongWithEveryEffectAllocatesNothing) {
    BuildSongWithEveryEffect();
    Snapshot snap;
    SnapshotBuilder builder(snap);
    builder.AddSong(module_->Model());
    builder.SetMaster(module_->Params());
    builder.SetMetronome(module_->Metronome(), false);
    builder.Finish();
    Renderer renderer;
    renderer.SetSong(&snap);
    renderer.SetPlaying(true);
    renderer.SetWriteMeters(true);
    renderer.SetMixerBlock(&module_->MixerBlock());
    renderer.SetLoop(true, 0.5, 3.5);
    renderer.SetTempo(2.0);
    renderer.StartPreview(&snap);
    std::vector<float> out(2 * 3000);
    // The counter sees allocations on this thread.
    kv::test::ResetAllocationCount();
    kv::test::CountAllocations(true);
    // Called directly: clang leaves out a new-expression whose result goes unused.
    ::operator delete(::operator new(1));
    kv::test::CountAllocations(false);
    ASSERT_EQ(kv::test::CountedAllocations(), 1);
    kv::test::ResetAllocationCount();
    kv::test::CountAllocations(true);
    for (int i = 0; i < 200; ++i) renderer.Render(out.data(), 1 + (i * 37) % 3000);
    kv::test::CountAllocations(false);
    EXPECT_EQ(kv::test::CountedAllocations(), 0);
}

TEST_F(NoAllocTest, LiveFeederLoopNeitherAllocatesNorLocks) {
    BuildSongWithEveryEffect();
    FeederMarkingDevice device;
    module_->Player().Live().SetDevice(&device);
    float meter[2] = {};
    tracks_[0]->SetParam(KvId::TrackVU, UniPointer(meter));
    player_->SetLoop(0.5, 1.5);
    player_->UseLoop(1);
    player_->Play(1);
    // The counters see this thread's calls while they are on.
    kv::test::SetAllocationHook(&CountFeederAllocation);
    tFeeder = true;
    gCountFeeder = true;
    pthread_mutex_t probe = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&probe);
    pthread_mutex_unlock(&probe);
    // Called directly: a new-expression may be left out by the optimiser.
    ::operator delete(::operator new(1));
    gCountFeeder = false;
    tFeeder = false;
    ASSERT_EQ(gFeederLocks.load(), 1);
    ASSERT_EQ(gFeederAllocations.load(), 1);
    gFeederLocks = 0;
    gFeederAllocations = 0;

    device.Advance(4096);
    gCountFeeder = true;
    // Several loop wraps, a song edit, a tempo change, a seek and a preview.
    device.Advance(3 * 18900);
    Set(tracks_[1], KvId::TrackVolume, 0.5);
    player_->SetTempo(2.0);
    device.Advance(2 * 18900);
    player_->Seek(1.0, MM_BEGIN);
    player_->Preview(tracks_[0], clips_[0]);
    device.Advance(3 * 18900);
    gCountFeeder = false;
    player_->Play(0);
    EXPECT_EQ(gFeederAllocations.load(), 0);
    EXPECT_EQ(gFeederLocks.load(), 0);
    EXPECT_GT(module_->Player().Live().BlocksRendered(), 100u);
    kv::test::SetAllocationHook(nullptr);
}

}  // namespace
}  // namespace kv::audio::test
