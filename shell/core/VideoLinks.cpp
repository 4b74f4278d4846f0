/*
 * Gives the video export its two library factories and its progress box, looking up each library's
 * create function only when that factory is called.
 */
#include "shell/core/VideoLinks.h"

#include <memory>

#include "shell/state/LateLibrary.h"

namespace kv::shell {

// The folder must end in a slash, as file names are appended directly. The progress box is held by
// reference and must outlive its use by the export.
void BindVideoExport(kv_VideoExport& video, const std::string& programFolder, ProgressForm& progress) {
    // Opened when first asked for; a missing library lists nothing.
    auto enumerator = std::make_shared<LateLibrary>(programFolder + "libkV_Enumerator.so");
    video.makeEnumerator = [enumerator]() -> std::unique_ptr<Iaufzahlen> {
        const auto create = enumerator->Bind<Iaufzahlen* (*)()>("KV_Enumerator_Create");
        return std::unique_ptr<Iaufzahlen>(create ? create() : nullptr);
    };
    auto encoder = std::make_shared<LateLibrary>(programFolder + "libKuvoWMExport.so");
    video.makeEncoder = [encoder]() -> std::unique_ptr<IClsWMExport> {
        const auto create = encoder->Bind<IClsWMExport* (*)()>("KV_WMExport_Create");
        return std::unique_ptr<IClsWMExport>(create ? create() : nullptr);
    };
    video.progress = &progress;
    video.pump = [&progress] { return progress.pass(); };
}

}  // namespace kv::shell
