// Engine window exports: where the arranger shows the song.
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
constexpr double kBeatsPerBar = 4.0;
}  // namespace

int SeekToBar(double bar) {
    if (!AllFinite(bar) || bar < 0.0) return -1;
    return Guarded(-1, [&] {
        if (Bridge().arranger != nullptr) Bridge().arranger->SetParam(KvId::ViewShownBar, UniDouble(bar));
        return 0;
    });
}

int SetMainMixPos(double position) {
    if (!AllFinite(position) || position < 0.0) return -1;
    return SeekToBar(position / kBeatsPerBar);
}
