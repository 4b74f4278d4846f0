// Engine window exports: where the arranger shows the song.
#include <algorithm>
#include <cstring>
#include <string>

#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "bridge/patterns/BarGrid.h"

namespace {
// The caller's horizontal positions run from -15 to 1015 over the song.
constexpr double kDisplayXOrigin = 15.0;
// The range -15 to 1015 is 1030 units wide, so SetDisplayXPos maps -15 to 0, 500 to 515 / 1030 =
// 0.5 and 1015 to 1.
constexpr double kDisplayXSpan = 1030.0;

// Sets one double of the arranger; 0 also without an arranger.
int ArrangerDouble(const KVGUID& id, double value) {
    // A NaN or infinite value is refused here, before it can reach the engine, which also covers
    // callers such as SetDisplayYPos that do no check of their own.
    if (!AllFinite(value)) return -1;
    return Guarded(-1, [&] {
        if (Arranger() != nullptr) Arranger()->SetParam(id, UniDouble(value));
        return 0;
    });
}
}  // namespace

int MoveArranger(int x, int y, int width, int height) {
    return Guarded(-1, [&] {
        if (ArrangerWindow() != nullptr) ArrangerWindow()->Move(x, y, width, height);
        return 0;
    });
}

int UpdateDisplayWindows() {
    return Guarded(-1, [] {
        if (!Initialised()) return -1;
        // Each window may be missing on its own; a null one is skipped and the others are still
        // redrawn.
        for (IDisplayWindow* w : {ArrangerWindow(), ArchiveWindow(), AnimatorWindow()})
            if (w != nullptr) w->Update();
        // 1 while a drag from the archive view is under way.
        return ArchiveDrag().dragging ? 1 : 0;
    });
}

int SetBackground(const char* path, int archive, double xRepeats, double yRepeats) {
    if (path == nullptr || !AllFinite(xRepeats, yRepeats)) return -1;
    return Guarded(-1, [&] {
        // Any non-zero archive picks the archive view. Unlike ArrangerDouble, a missing target is
        // reported as -1.
        IModule* target = archive != 0 ? ArchiveModule() : Arranger();
        if (target == nullptr) return -1;
        target->SetParam(KvId::BackgroundBmp, UniText(path));
        target->SetParam(KvId::BackgroundRepeatsX_double, UniDouble(xRepeats));
        target->SetParam(KvId::BackgroundRepeatsY_double, UniDouble(yRepeats));
        // Called once after the picture and both repeat counts are set, so the three are realized
        // together.
        target->RealizeParam();
        return 0;
    });
}

int SeekToTrack(int track) { return ArrangerDouble(KvId::ViewShownTrack, static_cast<double>(track)); }

int SetDisplayXPos(double position) {
    if (!AllFinite(position)) return -1;
    return ArrangerDouble(KvId::ScrollPosX, (position + kDisplayXOrigin) / kDisplayXSpan);
}

int SetDisplayYPos(double position) { return ArrangerDouble(KvId::ScrollPosY, position); }

int SeekToBar(double bar) {
    if (!AllFinite(bar) || bar < 0.0) return -1;
    return ArrangerDouble(KvId::ViewShownBar, bar);
}

// Takes a position in beats and hands SeekToBar the bar. The division keeps the fraction, so a
// position in the middle of a bar stays there and is not rounded to the bar's start.
int SetMainMixPos(double position) {
    if (!AllFinite(position) || position < 0.0) return -1;
    return SeekToBar(position / kBeatsPerBar);
}

int GetExplorerFile(char* out) {
    return Guarded(-1, [&] {
        if (out == nullptr) return -1;
        const std::string file = ExplorerFile();
        // The caller's buffer must hold kSoundgateTextSize bytes. A longer name is cut to one byte
        // less, which leaves room for the terminator; an empty name gives an empty string and
        // still returns 0.
        const std::size_t n = std::min(file.size(), static_cast<std::size_t>(kSoundgateTextSize - 1));
        std::memcpy(out, file.data(), n);
        out[n] = '\0';
        return 0;
    });
}
