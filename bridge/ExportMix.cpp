// The song export: the whole song rendered into a wave file by the engine.
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "common/KvIds.h"
#include "common/UniParam.h"

int ExportAudioMix(const char* path) {
    return Guarded(-1, [&] {
        if (!Initialised() || EnginePlayer() == nullptr || path == nullptr || *path == '\0') return -1;
        ILoaderTarget& doc = CurrentDoc();
        doc.Play(0);
        EnginePlayer()->SetParam(KvId::AudioPlayerExportFile, UniText(path));
        // The engine renders the song before the call returns.
        doc.Export(nullptr, nullptr);
        return 0;
    });
}
