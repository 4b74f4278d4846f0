#pragma once
// The bridge's editing controller, as far as undo and redo need it: it hears
// the undo proxy's notifications and keeps the track models and the
// generators' grids equal to the document when an undo step is taken back or
// done again. While the bridge changes the document itself its listening byte
// is cleared (QuietListener), so that its own changes are not answered again.

#include <string>
#include <vector>

#include "common/KvGuid.h"

class EditController {
public:
    // Installs the notification functions on the bridge's undo proxy.
    static void Install();
    // Hands the listening byte to every track model and generator.
    static void AttachModels();
    static unsigned char* Listening();

    // The undo proxy's notifications.
    static void Disposed(void* parent, KVGUID& parentType, void* child);
    static void Reloaded(void* parent, KVGUID& parentType, void* childEntry);
    static void ParamChanged(void* object, KVGUID& objectType, KVGUID& parameter);
};

class CDocCommandInterpreter;

// The operations the arranger and archive view report through, and the
// clipboard exports' way in.
CDocCommandInterpreter& Interpreter();
// Forgets the selections and the clipboard (its copies belong to a song that is gone).
void ForgetClipboard();
// The file last dropped on the arranger from the file explorer (empty: none).
std::string ExplorerFile();

// ---- the archive view
// The archive clip clicked last (null after a click on no clip), and the
// archive view's selection in selection order.
void* ArchiveClickedClip();
std::vector<void*> ArchiveSelection();
// The archive's clips are gone: nothing of them is kept.
void ForgetArchiveSelection();
