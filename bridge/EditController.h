#pragma once
// The bridge's editing controller, as far as undo and redo need it: it hears
// the undo proxy's notifications and keeps the track models and the
// generators' grids equal to the document when an undo step is taken back or
// done again. While the bridge changes the document itself its listening byte
// is cleared (QuietListener), so that its own changes are not answered again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/ArchiveView.h"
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
// Frees the clipboard's copies through the current document, while the
// modules that made them are still there.
void DropClipboard();
// A mix file of the archive previewed on its own: read into the song as a
// temporary object and shown until the song stops (EndMiniMixPreview, which
// the stop calls). -1 without the animator or when the file holds nothing.
int PreviewMiniMix(const std::string& file);
void EndMiniMixPreview();
// The temporary object being previewed, or null.
void* PreviewedMiniMix();
// The file last dropped on the arranger from the file explorer (empty: none).
std::string ExplorerFile();
// The level of the song's clip clicked last in the arranger, while its track
// still holds it: false when there is none. The level is kept in the clip
// (the engine plays it, the mix saves it).
bool SetClickedClipLevel(double level);
// That clip's level; none when no clip is clicked.
std::optional<double> ClickedClipLevel();

// ---- the archive view
// The archive clip clicked last (null after a click on no clip), and the
// archive view's selection in selection order.
void* ArchiveClickedClip();
std::vector<void*> ArchiveSelection();
// The archive's clips are gone: nothing of them is kept.
void ForgetArchiveSelection();

// ---- drags out of the archive view
struct ArchiveDragState {
    bool dragging = false;  // a drag is under way
    bool dropped = false;   // the archive view reported the release
    // A drag began with a clip of the archive that has not been placed yet.
    bool placeable = false;
    // The drag picture's size and the pointer's offset in it, as the archive
    // view reported them when the drag began.
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    void* clip = nullptr;
    void* track = nullptr;
    ArchiveClipRecord record;  // a copy of the dragged clip's record
    // What the archive view reported with the release (the pointer's place).
    std::int32_t dropFirst = 0, dropSecond = 0;
};
const ArchiveDragState& ArchiveDrag();
// Places the dragged clip where the arranger window point (x, y + picture
// height / 2) lies, as one undo step: 0 placed, or nothing there (also no
// placeable drag); 1 the track there refuses it; -1 the track failed to make it.
int PlaceArchiveDrag(int x, int y);
