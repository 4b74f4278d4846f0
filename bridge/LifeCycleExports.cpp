// Life cycle and caller-flag exports, and the callbacks that raise the flags.
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "bridge/SoundgateCallbacks.h"

int DoSoundgateInit(const char* modulesFolder, const char* arrangerConstantsFile, const char* mixPath, int x, int y,
                    int width, int height, double tempo, int audioTracks, int createHyper, int createGroove,
                    int createBass) {
    if (!AllFinite(tempo)) return -1;
    return Guarded(-1, [&] {
        return SoundgateInit(modulesFolder, arrangerConstantsFile, mixPath, x, y, width, height, tempo, audioTracks,
                             createHyper, createGroove, createBass);
    });
}

int DoSoundgateCleanUp() {
    return Guarded(-1, [] { return SoundgateCleanUp(); });
}

int SetScrollFlags(std::int32_t* xFlag, std::int32_t* yFlag) {
    Bridge().scrollFlagX = xFlag;
    Bridge().scrollFlagY = yFlag;
    return 0;
}

int GetNewScrollPos(float* x, float* y) {
    if (x != nullptr) *x = Bridge().newScrollX;
    if (y != nullptr) *y = Bridge().newScrollY;
    return 0;
}

int SetPositionFlags(std::int32_t* barFlag, std::int32_t* trackFlag) {
    Bridge().barFlag = barFlag;
    Bridge().trackFlag = trackFlag;
    return 0;
}

int GetNewPositions(std::int32_t* bar, std::int32_t* track) {
    if (bar != nullptr) *bar = Bridge().newBar;
    if (track != nullptr) *track = Bridge().newTrack;
    return 0;
}

int SetArrangerMouseFlags(std::int32_t* leftFlag, std::int32_t* rightFlag, std::int32_t*) {
    Bridge().table[kArrangerLeftFlag] = leftFlag;
    Bridge().table[kArrangerRightFlag] = rightFlag;
    return 0;
}

int SetArchiveMouseFlags(std::int32_t* leftFlag, std::int32_t* rightFlag, std::int32_t* previewFlag) {
    Bridge().table[kArchiveLeftFlag] = leftFlag;
    Bridge().table[kArchiveRightFlag] = rightFlag;
    Bridge().archivePreviewFlag = previewFlag;
    return 0;
}

int SetDragAndDropFlags(std::int32_t* draggingFlag, std::int32_t* droppedFlag) {
    Bridge().draggingFlag = draggingFlag;
    Bridge().droppedFlag = droppedFlag;
    return 0;
}

int SetContexMenuFlags(std::int32_t* clipClickedFlag, std::int32_t* archiveClickedFlag) {
    Bridge().clipClickedFlag = clipClickedFlag;
    Bridge().archiveClickedFlag = archiveClickedFlag;
    return 0;
}

// ---------------------------------------------------------------- callbacks

void ScrollPosChangedCallback(float x, float y, int, unsigned char xChanged, unsigned char yChanged) {
    BridgeState& b = Bridge();
    if (xChanged != 0) {
        b.newScrollX = x;
        RaiseFlag(b.scrollFlagX);
    }
    if (yChanged != 0) {
        b.newScrollY = y;
        RaiseFlag(b.scrollFlagY);
    }
}

void DisplayNumbersChangedCallback(int bar, int track, unsigned char barChanged, unsigned char trackChanged) {
    BridgeState& b = Bridge();
    if (barChanged != 0) {
        b.newBar = bar;
        RaiseFlag(b.barFlag);
    }
    if (trackChanged != 0) {
        b.newTrack = track;
        RaiseFlag(b.trackFlag);
    }
}

void ArrangerMouseDownCallback() { RaiseFlag(static_cast<std::int32_t*>(Bridge().table[kArrangerLeftFlag])); }
void ArchiveLeftMouseDownCallback() { RaiseFlag(static_cast<std::int32_t*>(Bridge().table[kArchiveLeftFlag])); }
void ArchiveRightMouseDownCallback() { RaiseFlag(static_cast<std::int32_t*>(Bridge().table[kArchiveRightFlag])); }
