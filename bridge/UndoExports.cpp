// Undo exports: the song's undo steps, kept by the undo proxy.
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "docmodel/DocProxy.h"

namespace {
// Null before init and after clean-up: every export refuses then.
}  // namespace

int MainBeginUndo() {
    return Guarded(-1, [] {
        if (Proxy() == nullptr) return -1;
        Proxy()->BeginUndo();
        return 0;
    });
}

// Selection and playback are cleared before the undo list is consulted, so a call with nothing to
// undo still deselects everything, stops the song and returns 0. The only check on the arranger is
// for null, because the step itself goes through the proxy.
int MainUndo() {
    return Guarded(-1, [] {
        if (Proxy() == nullptr) return -1;
        if (Arranger() != nullptr) Arranger()->SetParam(KvId::SelectAll, UniInt(0));
        CurrentDoc().Play(0);
        if (Proxy()->CanUndo() != 0) Proxy()->Undo();
        return 0;
    });
}

int MainRedo() {
    return Guarded(-1, [] {
        if (Proxy() == nullptr) return -1;
        if (Arranger() != nullptr) Arranger()->SetParam(KvId::SelectAll, UniInt(0));
        CurrentDoc().Play(0);
        if (Proxy()->CanRedo() != 0) Proxy()->Redo();
        return 0;
    });
}

int MainCanUndo() {
    // The proxy's own value is passed on unchanged, and -1 stands for no proxy.
    return Guarded(-1, [] { return Proxy() != nullptr ? Proxy()->CanUndo() : -1; });
}

int MainIsModified() {
    return Guarded(-1, [] {
        if (Proxy() == nullptr) return -1;
        // Any non-zero answer is folded to 1, which keeps -1 free to mean that there is no proxy.
        return Proxy()->IsModified() != 0 ? 1 : 0;
    });
}

int ClearUndoStack() {
    return Guarded(-1, [] {
        if (Proxy() == nullptr) return -1;
        Proxy()->EmptyUndoList();
        return 0;
    });
}
