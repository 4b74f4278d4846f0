#include "modules/audio/AudioPlayer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "common/KvIds.h"
#include "common/WavFile.h"
#include "modules/audio/ArrangePart.h"
#include "modules/audio/AudioModule.h"
#include "modules/audio/Renderer.h"
#include "modules/audio/SnapshotBuilder.h"
#include "modules/audio/SoundProperty.h"

namespace kv::audio {

namespace {

// Frames rendered per step of an export.
constexpr int kExportChunk = 4096;
// Frames handed to the file at once: a sixteenth of a megabyte per write.
constexpr int kExportWriteFrames = 16 * kExportChunk;

// Writes an export's samples on a thread of its own, so that the file's
// writing overlaps the rendering of what follows. Two buffers: the caller
// fills one while the other is written.
class OverlappedWrite {
public:
    OverlappedWrite(WavWriter& writer, std::size_t samples) : writer_(writer) {
        for (auto& b : buffers_) b.resize(samples);
        thread_ = std::thread([this] { Run(); });
    }
    ~OverlappedWrite() { Finish(); }
    OverlappedWrite(const OverlappedWrite&) = delete;
    OverlappedWrite& operator=(const OverlappedWrite&) = delete;

    // The buffer to fill next.
    std::int16_t* Buffer() { return buffers_[filling_].data(); }
    // Queues the first `samples` of the filled buffer once the previous one is
    // written; false when a write has failed.
    bool Hand(std::size_t samples) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        if (failed_) return false;
        job_ = filling_;
        jobSamples_ = samples;
        busy_ = true;
        filling_ ^= 1;
        changed_.notify_all();
        return true;
    }
    // Waits for the last write and ends the thread; false when a write failed.
    bool Finish() {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !busy_; });
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return !failed_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return busy_ || stop_; });
            if (!busy_) return;
            const std::vector<std::int16_t>& b = buffers_[job_];
            const std::size_t n = jobSamples_;
            lock.unlock();
            const bool ok = writer_.Write({b.data(), n});
            lock.lock();
            if (!ok) failed_ = true;
            busy_ = false;
            changed_.notify_all();
        }
    }

    WavWriter& writer_;
    std::array<std::vector<std::int16_t>, 2> buffers_;
    int filling_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    int job_ = 0;
    std::size_t jobSamples_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;
};
// A fast preview's clip is found within this many beats of the position given.
constexpr double kClipTolerance = 0.125;

// The record the hyper generator hands over for a key it sounds at once.
struct FastPreviewRecord {
    KVGUID clipType;
    KVGUID trackType;
    double position = 0.0;
    double pitch = 1.0;
    double steps = 0.0;  // how long to sound, in steps
};
constexpr std::size_t kRecClipType = 0, kRecTrackType = 16, kRecPosition = 32, kRecSteps = 48, kRecPitch = 56;

FastPreviewRecord ReadRecord(const void* raw) {
    const auto* bytes = static_cast<const unsigned char*>(raw);
    FastPreviewRecord r;
    std::memcpy(&r.clipType, bytes + kRecClipType, sizeof(KVGUID));
    std::memcpy(&r.trackType, bytes + kRecTrackType, sizeof(KVGUID));
    std::memcpy(&r.position, bytes + kRecPosition, sizeof(double));
    std::memcpy(&r.steps, bytes + kRecSteps, sizeof(double));
    std::memcpy(&r.pitch, bytes + kRecPitch, sizeof(double));
    return r;
}

// The placement of `child` in `parent`, if any.
const ArrangePart::Entry* FindEntry(const ArrangePart* parent, const ArrangePart* child) {
    if (parent == nullptr) return nullptr;
    for (const auto& e : parent->Children())
        if (e->child == child) return e;
    return nullptr;
}

}  // namespace

AudioPlayer::AudioPlayer(AudioModule& module)
    : module_(module), params_(PlayerParams()), live_(exchange_, &module.MixerBlock()) {
    // The audio thread always finds a song, so it always holds a generation.
    exchange_.PublishSong(std::make_unique<Snapshot>());
}

AudioPlayer::~AudioPlayer() { live_.StopAll(); }

void AudioPlayer::GetGUID(KVGUID& out) { out = KvId::AudioPlayer; }

std::unique_ptr<Snapshot> AudioPlayer::BuildSong() const {
    auto snap = std::make_unique<Snapshot>();
    SnapshotBuilder builder(*snap);
    builder.AddSong(module_.Model());
    builder.SetMaster(module_.Params());
    builder.SetMetronome(module_.Metronome(), module_.MetronomeOn());
    builder.Finish();
    return snap;
}

void AudioPlayer::PublishSong() {
    exchange_.PublishSong(BuildSong());
    dirty_ = false;
    exchange_.Collect(!live_.Running());
}

void AudioPlayer::SongChanged(bool sync) {
    // While nothing plays, the next Play or Export builds the snapshot once.
    if (!live_.Running()) {
        dirty_ = true;
        return;
    }
    try {
        const std::uint64_t gen = exchange_.PublishSong(BuildSong());
        dirty_ = false;
        if (sync) exchange_.WaitForSong(gen, live_.Running());
        exchange_.Collect(false);
    } catch (...) {
        dirty_ = true;  // out of memory: the old snapshot plays on
    }
}

void AudioPlayer::ZeroMeters() {
    // The feeder has ended, so nothing else writes the pairs now. Every
    // track's pair is cleared, also one taken out of the song while it played.
    module_.Model().ForEachTrack([](const ArrangePart& track) {
        auto* meter = static_cast<float*>(track.Params().Pointer(KvId::TrackVU));
        if (meter == nullptr) return;
        std::atomic_ref<float>(meter[0]).store(0.0f, std::memory_order_relaxed);
        std::atomic_ref<float>(meter[1]).store(0.0f, std::memory_order_relaxed);
    });
}

void AudioPlayer::Play(int on) {
    try {
        if (on != 0 && (dirty_ || live_.Running())) PublishSong();
        live_.Play(on != 0);
        if (on == 0) {
            exchange_.Collect(true);
            ZeroMeters();
        }
    } catch (...) {
    }
}

void AudioPlayer::StartPreview(std::unique_ptr<Snapshot> preview) {
    if (dirty_) PublishSong();
    exchange_.PublishPreview(std::move(preview));
    live_.StartPreview();
    exchange_.Collect(!live_.Running());
}

void AudioPlayer::Preview(IArrangeObj* context, IArrangeObj* obj) {
    try {
        SongModel& model = module_.Model();
        ArrangePart* part = model.AsPart(obj);
        ArrangePart* ctx = model.AsPart(context);
        if (part == nullptr) return;
        auto snap = std::make_unique<Snapshot>();
        SnapshotBuilder builder(*snap);
        const ArrangePart* track = ctx != nullptr && ctx->Kind() == PartKind::Track ? ctx : nullptr;
        if (part->Kind() == PartKind::Clip && track != nullptr) {
            const ArrangePart::Entry* e = FindEntry(track, part);
            const double len = e != nullptr ? e->length : part->TotalLength();
            builder.AddClip(*part, 0.0, len, e != nullptr ? e->offset : 0.0, track);
        } else if (part->Kind() == PartKind::Stroke && ctx != nullptr && ctx->Kind() == PartKind::Clip) {
            // The stroke may be destroyed right after this call: the
            // snapshot copies all it needs now.
            const ArrangePart::Entry* e = FindEntry(ctx, part);
            builder.AddStroke(*ctx, *part, 0.0, e != nullptr && e->length > 0.0 ? e->length : 1.0, nullptr);
        } else {
            builder.AddAny(*part, ctx);
        }
        builder.SetMaster(module_.Params());
        builder.Finish();
        StartPreview(std::move(snap));
    } catch (...) {
    }
}

void AudioPlayer::FastPreview(const void* record) {
    if (record == nullptr) return;
    try {
        const FastPreviewRecord r = ReadRecord(record);
        const SongModel& model = module_.Model();
        const ArrangePart* track = nullptr;
        const ArrangePart* clip = nullptr;
        for (const auto& top : model.Top()) {
            if (top->part->Type().id != r.trackType) continue;
            for (const auto& e : top->part->Children()) {
                if (e->child->Type().id == r.clipType && std::fabs(e->position - r.position) <= kClipTolerance) {
                    track = top->part;
                    clip = e->child;
                    break;
                }
            }
            if (clip != nullptr) break;
        }
        if (clip == nullptr) return;
        const double beats = r.steps > 0.0 && std::isfinite(r.steps) ? r.steps * kBeatsPerStep : 1.0;
        auto snap = std::make_unique<Snapshot>();
        SnapshotBuilder builder(*snap);
        builder.AddPitchedSound(*clip, std::isfinite(r.pitch) && r.pitch > 0.0 ? r.pitch : 1.0, 0.0, beats, track);
        builder.SetMaster(module_.Params());
        builder.Finish();
        StartPreview(std::move(snap));
    } catch (...) {
    }
}

bool AudioPlayer::RenderToFile(const Snapshot& snap, double lengthBeats, bool songMaster) {
    UNIPARAM file = UniText(nullptr);
    if (!params_.Get(KvId::AudioPlayerExportFile, file) || file.szVal == nullptr || *file.szVal == '\0') return false;
    WavWriter writer(NativePath(file.szVal));
    if (!writer.Open()) return false;
    auto renderer = std::make_unique<Renderer>();
    renderer->SetTempo(live_.Tempo());
    renderer->SetSong(&snap);
    renderer->SetPlaying(true);
    renderer->Seek(0.0);
    if (songMaster) renderer->SetMixerBlock(&module_.MixerBlock());
    const double ratio = live_.Tempo() / kNativeTempo;
    const auto total = static_cast<std::int64_t>(std::ceil(BeatsToNative(lengthBeats) / ratio - 1e-6));
    std::vector<float> block(static_cast<std::size_t>(kExportChunk) * kChannels);
    // Joined before the writer goes, also on an early return.
    OverlappedWrite out(writer, static_cast<std::size_t>(kExportWriteFrames) * kChannels);
    std::size_t filled = 0;
    for (std::int64_t done = 0; done < total;) {
        const int n = static_cast<int>(std::min<std::int64_t>(kExportChunk, total - done));
        renderer->Render(block.data(), n);
        FloatToPcm16(block.data(), out.Buffer() + filled, static_cast<std::size_t>(n) * kChannels);
        filled += static_cast<std::size_t>(n) * kChannels;
        done += n;
        if (filled == static_cast<std::size_t>(kExportWriteFrames) * kChannels || done == total) {
            if (!out.Hand(filled)) return false;
            filled = 0;
        }
    }
    if (!out.Finish()) return false;
    return writer.Close();
}

void AudioPlayer::Export(IArrangeObj* from, IArrangeObj* to) {
    lastExportOk_ = false;
    try {
        live_.StopAll();
        exchange_.Collect(true);
        ZeroMeters();
        SongModel& model = module_.Model();
        Snapshot snap;
        SnapshotBuilder builder(snap);
        double length = 0.0;
        bool songMaster = false;
        if (from == nullptr && to == nullptr) {
            builder.AddSong(model);
            builder.SetMaster(module_.Params());
            length = model.Length();
            songMaster = true;
        } else {
            // One clip, as it sounds by itself: no mixer, no master effects.
            ArrangePart* track = model.AsPart(from);
            ArrangePart* clip = model.AsPart(to);
            if (clip == nullptr && track != nullptr && track->Kind() == PartKind::Clip) clip = track;
            if (clip == nullptr || clip->Kind() != PartKind::Clip) return;
            const ArrangePart::Entry* e = FindEntry(track, clip);
            length = e != nullptr ? e->length : clip->TotalLength();
            // The length may come from a file: nothing sounds past the holder
            // beat, and a length that is no number renders nothing.
            length = std::isfinite(length) && length > 0.0 ? std::min(length, kHolderBeat) : 0.0;
            builder.AddClip(*clip, 0.0, length, e != nullptr ? e->offset : 0.0, nullptr);
        }
        builder.Finish();
        lastExportOk_ = RenderToFile(snap, length, songMaster);
    } catch (...) {
        lastExportOk_ = false;
    }
}

void AudioPlayer::Seek(double time, MOVEMETHOD origin) {
    double target = time;
    if (origin == MM_CURRENT)
        target = live_.Position() + time;
    else if (origin == MM_END)
        target = module_.Model().Length() + time;
    if (!std::isfinite(target)) return;
    live_.Seek(std::max(0.0, target));
}

void AudioPlayer::SetMasterClock(ITimeConsumer* consumer) { live_.SetClockConsumer(consumer); }

void AudioPlayer::SetLoop(double start, double end) { live_.SetLoop(start, end); }

void AudioPlayer::SetTempo(double beatsPerSecond) {
    if (std::isfinite(beatsPerSecond)) live_.SetTempo(beatsPerSecond);
}

void AudioPlayer::UseLoop(int on) { live_.UseLoop(on != 0); }

void AudioPlayer::TimeIs(double beats) {
    // As the clock, the document relays our own reports back: nothing to do.
    if (live_.HasClockConsumer()) return;
    if (std::isfinite(beats)) live_.Seek(std::max(0.0, beats));
}

}  // namespace kv::audio
