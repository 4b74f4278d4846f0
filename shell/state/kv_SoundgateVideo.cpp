// The bridge client's calls of the video export.
#include <utility>

#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {
namespace {

// The bridge takes a plain function; one export runs at a time, on the
// user-interface thread, so one slot holds the shell's listener.
SoundBridge::ExportProgress& ProgressSlot() {
    static SoundBridge::ExportProgress slot;
    return slot;
}

int ProgressThunk(int done, int total) {
    const SoundBridge::ExportProgress& listener = ProgressSlot();
    return listener && listener(done, total) ? 1 : 0;
}

}  // namespace

int32_t kv_Soundgate::R_SetExportProgress(ExportProgress progress) {
    ProgressSlot() = std::move(progress);
    return Plain<decltype(&::SetExportProgress)>("SetExportProgress",
                                                 ProgressSlot() ? &ProgressThunk : KvExportProgressProc{nullptr});
}

int32_t kv_Soundgate::R_DoLive3DExport(const std::string& path, double start, double end, int32_t width, int32_t height,
                                       int32_t fps, const std::string& codec) {
    // The result counts: a render that could not be started is a failure.
    return Pass<decltype(&::DoLive3DExport)>("DoLive3DExport", int32_t{-1}, width, height, path.c_str(), start, end,
                                             fps, codec.c_str());
}

int32_t kv_Soundgate::R_ExportInterleaved(const std::string& path, const std::string& video) {
    return Pass<decltype(&::ExportInterleaved)>("ExportInterleaved", int32_t{-1}, path.c_str(), video.c_str());
}

}  // namespace kv::shell
