#pragma once
// The CD player's drive: the machine's CD drive (or the image KV_CD_DEVICE
// names) played through a sound output of its own; its sound also reaches
// the recorder through Capture() while the studio records in CD mode.
#include <memory>
#include <string>

#include "platform/mci/CdDrive.h"
#include "platform/mci/CdPlayback.h"
#include "shell/scenes/recording/CdControl.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::shell {

class CdDriveControl final : public CdControl {
public:
    // source: as CdDrive takes it; device: the program's sound device when null.
    explicit CdDriveControl(std::string source = {}, kv::sound::SoundDevice* device = nullptr);

    bool MediaPresent() override;
    int32_t TrackCount() override;
    int64_t TrackStartMs(int32_t track) override;
    int64_t DiscLengthMs() override;
    bool OpenTray() override;
    bool CloseTray() override;
    void Play(int64_t fromMs) override { playback_.Play(fromMs); }
    void Pause() override { playback_.Pause(); }
    void Stop() override { playback_.Stop(); }
    void Seek(int64_t toMs) override { playback_.Seek(toMs); }
    int64_t PositionMs() override { return playback_.PositionMs(); }
    bool TakeEnded() override { return playback_.TakeEnd().has_value(); }

    kv::sound::CaptureSource& Capture() { return playback_.Capture(); }
    void SetCaptureGain(float gain) { playback_.SetCaptureGain(gain); }

private:
    kv::mci::CdDrive drive_;
    kv::mci::CdPlayback playback_;
};

}  // namespace kv::shell
