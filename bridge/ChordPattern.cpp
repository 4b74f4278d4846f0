#include "bridge/ChordPattern.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "bridge/audio/RenderWavWriter.h"
#include "bridge/patterns/BarGrid.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SdlSoundDevice.h"

namespace {
constexpr double kBeatsPerStep = 0.25;
// 140 beats a minute.
constexpr double kTempo = 7.0 / 3.0;
constexpr double kClipLength = 400.0;
constexpr double kVolume = 0.5;
constexpr double kFirstLoopEnd = 16.0;
// One bar at 140 beats a minute and 44100 frames a second.
constexpr int kFramesPerBar = 75600;
// What Save renders: four bars.
constexpr std::int64_t kSaveFrames = 4 * kFramesPerBar;
constexpr double kSampleRate = 44100.0;

// As the program's default device: the null device when KV_SOUND_DEVICE is
// "null", else SDL audio when a device opens, else the null device in real time.
std::unique_ptr<kv::sound::SoundDevice> OpenOwnDevice() {
    const char* choice = std::getenv("KV_SOUND_DEVICE");
    if (choice == nullptr || std::string_view(choice) != "null")
        if (auto sdl = kv::sound::SdlSoundDevice::TryOpen()) return sdl;
    // Its ticks join the level log of the program's device, if one is kept:
    // what a chord plays is heard there as what the song plays.
    const char* levels = std::getenv("KV_SOUND_LEVELS");
    return std::make_unique<kv::sound::NullSoundDevice>(kv::sound::NullSoundDevice::Clocking::RealTime,
                                                        levels != nullptr ? levels : "");
}
}  // namespace

ChordPattern::ChordPattern(kv::sound::SoundDevice* device)
    : MatrixPattern(KvId::ChordTrack, KvId::ChordClip, KvId::ChordStroke, kKeys, 16),
      ownDevice_(device == nullptr ? OpenOwnDevice() : nullptr),
      player_(device != nullptr ? device : ownDevice_.get()) {
    track_.InsertArrangeObj(&track_.Clip(), 0.0, kClipLength, 0.0);
    track_.Volume().SetVolume(kVolume);
    track_.Transport().Loop().SetLoop(0.0, kFirstLoopEnd);
    track_.Transport().Loop().EnableLoop(false);
    track_.AttachTo(player_);
    player_.SetTempo(kTempo);
}

ChordPattern::~ChordPattern() {
    // The feeder ends before the chain and the sound go.
    player_.Dac().Close();
    track_.Clip().SetPropertyObj(KvId::WaveSlot, nullptr);
    track_.Clip().RemoveAllChildren();
}

int ChordPattern::SetSound(const std::string& source, bool fromFile, int leftOffset, int leftSize, int rightOffset,
                           int rightSize, int lengthInBars) {
    KV_ASSERT_THREAD(ui_);
    // The old sound leaves the clip (the voices reading it stop) before it is freed.
    track_.Clip().SetPropertyObj(KvId::WaveSlot, nullptr);
    sound_.reset();
    auto sound = std::make_unique<PadSound>();
    if (fromFile) {
        sound->SetFilePath(source.c_str());
        if (sound->Frames() <= 0) return -1;
    } else {
        if (lengthInBars <= 0 || lengthInBars > PackedSampleData::kMaxFrames / kFramesPerBar || leftSize <= 0)
            return -1;
        sound->SetFilePath(source.c_str());
        if (!sound->IsPacked()) return -1;
        sound->SetParam(KvId::ZRKFileName, UniText(source.c_str()));
        sound->SetParam(KvId::ZRKLeftOffset, UniInt(leftOffset));
        sound->SetParam(KvId::ZRKRightOffset, UniInt(rightOffset));
        sound->SetParam(KvId::ZrkLeftLength, UniInt(leftSize));
        sound->SetParam(KvId::ZrkRightLength, UniInt(rightSize));
        sound->SetParam(KvId::ZRKByteLength, UniDouble(static_cast<double>(lengthInBars) * kFramesPerBar));
        sound->SetParam(KvId::LoadZRK, UniDouble(1.0));
        sound->Packed().DecodeNow();
        if (sound->Packed().Data() == nullptr) return -1;
    }
    if (effect_ == kReverse) sound->SetReverse(true);
    sound_ = std::move(sound);
    track_.Clip().SetPropertyObj(KvId::WaveSlot, sound_.get());
    return 0;
}

void ChordPattern::NewClip() {
    KV_ASSERT_THREAD(ui_);
    track_.Clip().SetPropertyObj(KvId::WaveSlot, nullptr);
    sound_.reset();
    track_.Clip().RemoveAllChildren();
    // Out of the clip, nothing renders the strokes any more.
    strokes_.clear();
}

int ChordPattern::CreateStroke(int key, int position, int length) {
    KV_ASSERT_THREAD(ui_);
    if (key < 0 || key > kKeys || position < 0 || position > kPatternSteps || length < 0) return -1;
    auto stroke = std::make_unique<HyperStrokeObject>();
    stroke->SetParam(KvId::StrokePitch, UniDouble(std::pow(2.0, static_cast<double>(kKeys / 2 - key) / 12.0)));
    // Room first: once the clip holds the stroke, keeping it cannot fail.
    strokes_.reserve(strokes_.size() + 1);
    track_.Clip().InsertArrangeObj(stroke.get(), position * kBeatsPerStep, length * kBeatsPerStep, 0.0);
    strokes_.push_back(std::move(stroke));
    return 0;
}

void ChordPattern::SwitchEffect(int effect, bool on) {
    switch (effect) {
        case kStaccato:
            track_.Effects().Enable(EffectNode::Staccato, on);
            break;
        case kSoftAttack:
            track_.Effects().Enable(EffectNode::SoftAttack, on);
            break;
        case kVibrato:
            track_.Effects().Enable(EffectNode::Vibrato, on);
            break;
        case kReverse:
            if (sound_ != nullptr) track_.Edit([&] { sound_->SetReverse(on); }, true);
            break;
        default:
            break;
    }
}

int ChordPattern::SetEffect(int effect) {
    KV_ASSERT_THREAD(ui_);
    if (effect < kNoEffect || effect > kVibrato) return -1;
    SwitchEffect(effect_, false);
    if (effect != kNoEffect && effect != effect_) {
        effect_ = effect;
        SwitchEffect(effect_, true);
    } else {
        effect_ = kNoEffect;
    }
    return 0;
}

void ChordPattern::PlayPreview(bool on) {
    KV_ASSERT_THREAD(ui_);
    if (on) {
        // The loop covers the strokes, in whole bars.
        const double length = track_.Clip().GetTotalLength();
        track_.Transport().Loop().SetLoop(0.0, kBeatsPerBar * std::ceil(length / kBeatsPerBar));
        if (!playing_ && sound_ != nullptr) {
            playing_ = true;
            track_.Transport().Restart(0.0);
            player_.Dac().Start();
        }
    } else if (playing_) {
        playing_ = false;
        track_.Transport().Restart(0.0);
        player_.Dac().Pause();
    }
}

void ChordPattern::SetLooping(bool on) {
    KV_ASSERT_THREAD(ui_);
    looping_ = on;
    track_.Transport().Loop().EnableLoop(on);
}

int ChordPattern::Save(const char* path) {
    KV_ASSERT_THREAD(ui_);
    if (path == nullptr || *path == '\0') return -1;
    player_.Dac().Pause();
    // The preview is over: a later PlayPreview starts it again from beat 0.
    playing_ = false;
    track_.Transport().Restart(0.0);
    try {
        // The render runs here, on the caller's thread, holding the lock the
        // feeder would hold for a block.
        std::lock_guard guard(track_.RenderLock());
        System::WAVWriter(&track_.Transport(), kSampleRate, kSaveFrames, path, kTempo, 1.0);
    } catch (const char*) {
        // The writer's refusals: the file cannot be created or written.
        track_.Transport().Restart(0.0);
        return -1;
    }
    track_.Transport().Restart(0.0);
    return 0;
}

double ChordPattern::PlayPosition() { return track_.Transport().ReportedPosition(); }
