// Text commands from the main program: redraws and arranger switches.
#include <string>

#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "bridge/patterns/TrackObject.h"
#include "common/CaseFolding.h"

int UpdateArrangerWindow() {
    return Guarded(-1, [] {
        if (!Initialised()) return -1;
        if (ArrangerWindow() != nullptr) ArrangerWindow()->Update();
        // 1 while a drag from the archive view is under way.
        return ArchiveDrag().dragging ? 1 : 0;
    });
}

int UpdateSampleWindow() {
    return Guarded(-1, [] {
        if (!Initialised()) return -1;
        if (ArchiveWindow() != nullptr) ArchiveWindow()->Update();
        return ArchiveDrag().dragging ? 1 : 0;
    });
}

int SendProxyCommand(const char* command, double value) {
    return Guarded(-1, [&] {
        if (!Initialised() || command == nullptr) return -1;
        const std::string text = command;
        if (kv::ascii::EqualNoCase(text, "SoftScrollOff") || kv::ascii::EqualNoCase(text, "SoftScrollOn")) {
            const int on = kv::ascii::EqualNoCase(text, "SoftScrollOn") ? 1 : 0;
            // The value picks the window: 0 the arranger, anything else the archive view.
            IModule* target = value == 0.0 ? Arranger() : ArchiveModule();
            if (target != nullptr) target->SetParam(KvId::SoftScrollMode, UniInt(on));
            return 0;
        }
        if (kv::ascii::EqualNoCase(text, "UpdateArranger")) return UpdateArrangerWindow();
        if (kv::ascii::EqualNoCase(text, "UpdateSampleWindow")) return UpdateSampleWindow();
        // The 3D view comes with the animator module.
        if (kv::ascii::EqualNoCase(text, "Update3D")) return AnimatorWindow() != nullptr ? Update3DWindow() : -1;
        if (kv::ascii::EqualNoCase(text, "SelectAll")) {
            if (!AllFinite(value) || value < -2147483648.0 || value > 2147483647.0) return -1;
            if (Arranger() != nullptr) Arranger()->SetParam(KvId::SelectAll, UniInt(static_cast<int>(value)));
            return 0;
        }
        return 0;
    });
}
