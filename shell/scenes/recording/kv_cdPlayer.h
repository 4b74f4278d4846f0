#pragma once
// The audio CD player of the recording studio: the drive's operations as the
// studio's CD controls call them, the title's times, and the tray toggle.
// Errors are not reported: a drive that fails answers 0 and playback ends.
#include <cstdint>

#include "shell/scenes/recording/CdControl.h"

namespace kv::shell {

// The times of the selected title, kept by the studio.
struct CdTitle {
    int32_t numberOfTitel = 0;
    int32_t selTitel = 1;     // from 1
    int32_t offsetTitel = 0;  // ms
    int32_t playPosTitel = 0;
    int32_t playPosCD = 0;
    double playLength = 0;  // ms
    double wength = 0;      // the wind step, per mille of the title
};

// What EjectCD and EjectCDb4Play leave the studio to do.
enum class CdAfterEject { Nothing, FillTitleList, AskForDisc };

class kv_cdPlayer {
public:
    explicit kv_cdPlayer(CdControl& drive) : drive_(drive) {}

    int64_t GetCDPosition() { return drive_.PositionMs(); }
    int64_t GetTrackPosition(int32_t track) { return drive_.TrackStartMs(track); }
    int64_t GetCDLength() { return drive_.DiscLengthMs(); }
    // The track under the position; 0 without a disc.
    int32_t GetCurrentTrack();
    int32_t GetTrackNumber() { return drive_.MediaPresent() ? drive_.TrackCount() : 0; }
    bool CDIsReady() { return drive_.MediaPresent(); }
    void SeekToPosition(int64_t ms) { drive_.Seek(ms); }
    void PlayFromPosition(int64_t ms) { drive_.Play(ms); }
    void PlayCD() { drive_.Play(drive_.PositionMs()); }
    void PauseCD() { drive_.Pause(); }
    void StopCD() { drive_.Stop(); }
    void CloseCD() { drive_.Seek(0); }
    // The selected title's start, length and wind step; a title beyond the
    // disc leaves them as they were.
    void OpenTitel(CdTitle& title);
    // The eject button toggles the tray.
    CdAfterEject EjectCD();
    // Play was pressed without a disc: close the tray and look again; still
    // none, open it and ask for one.
    CdAfterEject EjectCDb4Play();
    CdAfterEject EjectCDb4Play_Answer(int32_t answer);
    double GetPlayPosCD(int32_t track) { return double(GetCDPosition() - GetTrackPosition(track)); }
    bool TakeEnded() { return drive_.TakeEnded(); }

    // The last eject opened the tray.
    bool trayOpened = false;

private:
    CdControl& drive_;
};

}  // namespace kv::shell
