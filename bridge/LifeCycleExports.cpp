// Life cycle and caller-flag exports, and the callbacks that raise the flags.
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "bridge/SoundgateCallbacks.h"

// Starts and stops the sound bridge, and lets the caller learn of arranger and archive events by
// polling. The caller hands in the addresses of its own integers through the Set functions. The
// callbacks keep the reported value in a shared global and then raise the matching flag, after
// which the caller fetches the value with GetNewScrollPos or GetNewPositions. A tempo that is not
// finite is refused with -1 before the start is tried.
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

namespace {
// Holds the addresses of the caller's integers, so each integer must stay valid until another Set
// call replaces its address.
CallerFlags g_flags;
// What the arranger reported last, for the callers that poll after a flag.
float g_newScrollX = -1.0f;
float g_newScrollY = -1.0f;
std::int32_t g_newBar = -1;
std::int32_t g_newTrack = -1;
}  // namespace

const CallerFlags& Flags() { return g_flags; }

int SetScrollFlags(std::int32_t* xFlag, std::int32_t* yFlag) {
    g_flags.scrollX = xFlag;
    g_flags.scrollY = yFlag;
    return 0;
}

// Either address may be null to ask for one axis. Reading does not lower a flag or reset the
// position, so the same values are answered until the next report.
int GetNewScrollPos(float* x, float* y) {
    if (x != nullptr) *x = g_newScrollX;
    if (y != nullptr) *y = g_newScrollY;
    return 0;
}

int SetPositionFlags(std::int32_t* barFlag, std::int32_t* trackFlag) {
    g_flags.bar = barFlag;
    g_flags.track = trackFlag;
    return 0;
}

int GetNewPositions(std::int32_t* bar, std::int32_t* track) {
    if (bar != nullptr) *bar = g_newBar;
    if (track != nullptr) *track = g_newTrack;
    return 0;
}

// The third address is accepted but not kept.
int SetArrangerMouseFlags(std::int32_t* leftFlag, std::int32_t* rightFlag, std::int32_t*) {
    g_flags.arrangerLeft = leftFlag;
    g_flags.arrangerRight = rightFlag;
    return 0;
}

int SetArchiveMouseFlags(std::int32_t* leftFlag, std::int32_t* rightFlag, std::int32_t* previewFlag) {
    g_flags.archiveLeft = leftFlag;
    g_flags.archiveRight = rightFlag;
    g_flags.archivePreview = previewFlag;
    return 0;
}

int SetDragAndDropFlags(std::int32_t* draggingFlag, std::int32_t* droppedFlag) {
    g_flags.dragging = draggingFlag;
    g_flags.dropped = droppedFlag;
    return 0;
}

int SetContexMenuFlags(std::int32_t* clipClickedFlag, std::int32_t* archiveClickedFlag) {
    g_flags.clipClicked = clipClickedFlag;
    g_flags.archiveClicked = archiveClickedFlag;
    return 0;
}

// ---------------------------------------------------------------- callbacks

void ScrollPosChangedCallback(float x, float y, int, unsigned char xChanged, unsigned char yChanged) {
    if (xChanged != 0) {
        // The value is stored before the flag goes up, so a caller that sees the flag finds the
        // new position.
        g_newScrollX = x;
        RaiseFlag(g_flags.scrollX);
    }
    if (yChanged != 0) {
        g_newScrollY = y;
        RaiseFlag(g_flags.scrollY);
    }
}

// Bar and track are handled apart: a report of bar 5, track 2 with only barChanged set stores 5,
// raises the bar flag and leaves the stored track alone.
void DisplayNumbersChangedCallback(int bar, int track, unsigned char barChanged, unsigned char trackChanged) {
    if (barChanged != 0) {
        g_newBar = bar;
        RaiseFlag(g_flags.bar);
    }
    if (trackChanged != 0) {
        g_newTrack = track;
        RaiseFlag(g_flags.track);
    }
}

void ArrangerMouseDownCallback() { RaiseFlag(g_flags.arrangerLeft); }
void ArchiveLeftMouseDownCallback() { RaiseFlag(g_flags.archiveLeft); }
void ArchiveRightMouseDownCallback() { RaiseFlag(g_flags.archiveRight); }
