// The library's one export: a new control over the process's shared store.
#include "activex/waveeditor/WaveEditorControl.h"
#include "kv/waveeditor/waveeditor.h"

extern "C" KvWaveEditorCtrl* KV_WaveEditor_Create() {
    try {
        return new kv::waveeditor::CKvWaveEditorCtrlCtrl(kv::waveeditor::ProcessWaveStore());
    } catch (...) {
        // Nothing crosses the library's boundary.
        return nullptr;
    }
}
