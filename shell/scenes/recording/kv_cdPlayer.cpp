/*
 * Answers questions about the disc and works the tray through the drive interface. The tray
 * methods return what is left to do, and the caller refills its list or asks for a disc.
 * trayOpened carries the toggle from one eject to the next.
 */
#include "shell/scenes/recording/kv_cdPlayer.h"

namespace kv::shell {

// Takes the last track that starts at or before the position, which relies on ascending starts;
// before the first start it gives 0.
int32_t kv_cdPlayer::GetCurrentTrack() {
    const int32_t count = GetTrackNumber();
    const int64_t position = GetCDPosition();
    int32_t current = 0;
    for (int32_t t = 1; t <= count; ++t) {
        if (drive_.TrackStartMs(t) <= position) current = t;
    }
    return current;
}

// A title ends where the next one starts, and the last ends with the disc. The wind step is 1 per
// mille for 160000 ms and grows with the length.
void kv_cdPlayer::OpenTitel(CdTitle& title) {
    const int32_t count = GetTrackNumber();
    const int64_t start = GetTrackPosition(title.selTitel);
    if (title.selTitel >= 1 && title.selTitel < count) {
        title.playLength = double(GetTrackPosition(title.selTitel + 1) - start);
        title.wength = title.playLength / 160 / 1000;
    } else if (title.selTitel >= 1 && title.selTitel == count) {
        title.playLength = double(GetCDLength() - start);
        title.wength = title.playLength / 160 / 1000;
    }
    title.offsetTitel = int32_t(start);
    title.playPosCD = title.offsetTitel + title.playPosTitel;
}

CdAfterEject kv_cdPlayer::EjectCD() {
    if (drive_.MediaPresent()) {
        drive_.OpenTray();
        trayOpened = true;
        return CdAfterEject::Nothing;
    }
    drive_.CloseTray();
    // A disc counts only once the tray is closed, so closing comes before this check.
    if (drive_.MediaPresent()) return CdAfterEject::FillTitleList;
    if (trayOpened) {
        trayOpened = false;
    } else {
        drive_.OpenTray();
        trayOpened = true;
    }
    return CdAfterEject::Nothing;
}

CdAfterEject kv_cdPlayer::EjectCDb4Play() {
    drive_.CloseTray();
    if (drive_.MediaPresent()) return CdAfterEject::FillTitleList;
    drive_.OpenTray();
    return CdAfterEject::AskForDisc;
}

CdAfterEject kv_cdPlayer::EjectCDb4Play_Answer(int32_t answer) {
    if (answer != 1) return CdAfterEject::Nothing;
    drive_.CloseTray();
    return CdAfterEject::FillTitleList;
}

}  // namespace kv::shell
