/*
 * Serves the CD controls from one drive and one playback: each question about the disc or the tray
 * reaches the drive through the playback's WithDrive.
 */
#include "shell/scenes/recording/CdDriveControl.h"

#include "platform/sound/SoundOutput.h"

namespace kv::shell {

// drive_ must stay declared before playback_, which is handed the drive while it is built.
CdDriveControl::CdDriveControl(std::string source, kv::sound::SoundDevice* device)
    : drive_(std::move(source)), playback_(drive_, device != nullptr ? *device : kv::sound::DefaultSoundDevice()) {}

bool CdDriveControl::MediaPresent() {
    return playback_.WithDrive([](kv::mci::CdDrive& d) { return d.MediaPresent(); });
}

int32_t CdDriveControl::TrackCount() {
    return playback_.WithDrive([](kv::mci::CdDrive& d) { return d.TrackCount(); });
}

int64_t CdDriveControl::TrackStartMs(int32_t track) {
    const int64_t ms = playback_.WithDrive([track](kv::mci::CdDrive& d) { return d.TrackStartMs(track); });
    // A negative start becomes 0, the value the interface promises for a missing track.
    return ms < 0 ? 0 : ms;
}

int64_t CdDriveControl::DiscLengthMs() {
    return playback_.WithDrive([](kv::mci::CdDrive& d) { return d.DiscLengthMs(); });
}

bool CdDriveControl::OpenTray() {
    // Playback ends before the disc can leave the drive.
    playback_.Stop();
    return playback_.WithDrive([](kv::mci::CdDrive& d) { return d.OpenTray(); });
}

bool CdDriveControl::CloseTray() {
    return playback_.WithDrive([](kv::mci::CdDrive& d) { return d.CloseTray(); });
}

}  // namespace kv::shell
