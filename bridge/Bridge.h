#pragma once
// The bridge's process-wide state, each part read here and written only by the
// file that owns it: the life cycle (BridgeLifeCycle.cpp) owns the document,
// its undo proxy, the module instances, the models and the song's track
// layout; Bridge.cpp owns the CurrentDoc cell; the caller's flag addresses
// belong to their exports (LifeCycleExports.cpp) and the archive view to its
// own (ArchiveExports.cpp, ArchiveView.h). Everything here is touched on the
// caller's user-interface thread only.

#include <cstdint>
#include <string>

#include "bridge/TrackList.h"
#include "bridge/patterns/DocCell.h"
#include "bridge/patterns/GroovePattern.h"
#include "bridge/patterns/KeyMatrixPattern.h"

class CDoc;
class CDocProxy;
class CModuleFactory;
class ChordPattern;
namespace kv::editor {
class EditorEngine;
}

// ---- owned by the life cycle; null (or false) while the bridge is not running
CDoc* Document();
CDocProxy* Proxy();
CModuleFactory* Factory();
IModule* Engine();
IPlayer* EnginePlayer();
IModule* Arranger();
IDisplayWindow* ArrangerWindow();
IDisplayWindow* AnimatorWindow();
IModule* Animator();
IPlayer* AnimatorPlayer();
// Where the animator's tracks are in the song's track numbering; -1 before
// the animator starts.
struct Animator3DLayout {
    std::int32_t objectTrackCount = 0;
    std::int32_t firstObjectTrack = -1;
    std::int32_t backgroundTrack = -1;
};
const Animator3DLayout& Animator3D();
// True from a successful init to the clean-up.
bool Initialised();
// Where the arranger look's constants files are read.
const std::string& ConstantsFolder();

TrackList* Tracks();
// The generators made at init (null when their flag was not given).
KeyMatrixPattern* HyperGenerator();
KeyMatrixPattern* BassGenerator();
GroovePattern* GrooveGenerator();
// Null when its output could not be opened (or the library has no audio side).
ChordPattern* ChordGenerator();
// The sample editor's player; null while the bridge is not running (or the
// library has no audio side).
kv::editor::EditorEngine* SampleEditor();
// 1 Hyper, 2 Bass, 3 Groove, as the generator-default exports number them.
MatrixPattern* GeneratorByNumber(int generator);

// The song's track numbering: audio tracks first, then the generator tracks
// in the order the song holds them; -1 where there is none.
struct TrackLayout {
    std::int32_t audioTrackCount = -1;
    std::int32_t trackCount = -1;
    std::int32_t hyperTrackIndex = -1;
    std::int32_t bassTrackIndex = -1;
    std::int32_t grooveTrackIndex = -1;
};
const TrackLayout& Layout();

// ---- the caller's flag addresses, set through their exports; null when unset
struct CallerFlags {
    std::int32_t* scrollX = nullptr;
    std::int32_t* scrollY = nullptr;
    std::int32_t* bar = nullptr;
    std::int32_t* track = nullptr;
    std::int32_t* arrangerLeft = nullptr;
    // Stored as given; the arranger reports both buttons through the left one.
    std::int32_t* arrangerRight = nullptr;
    std::int32_t* archiveLeft = nullptr;
    std::int32_t* archiveRight = nullptr;
    std::int32_t* archivePreview = nullptr;
    std::int32_t* dragging = nullptr;
    std::int32_t* dropped = nullptr;
    std::int32_t* clipClicked = nullptr;
    std::int32_t* archiveClicked = nullptr;
};
const CallerFlags& Flags();

// ---- the CurrentDoc cell, owned by Bridge.cpp
// The cell's address, which the models keep and read at every call.
DocCell* CurrentDocCell();
bool HasCurrentDoc();
// Points the cell at the document's own interface (null: no document),
// outside any edit bracket.
void ResetCurrentDoc(ILoaderTarget* document);

// Opens one undo step (record) or points CurrentDoc at the document itself.
// Brackets do not nest: the saved value is a single cell.
void BeginDocEdit(bool record);
void EndDocEdit();

// Closes the bracket on every path out of a scope.
class DocEditScope {
public:
    explicit DocEditScope(bool record) { BeginDocEdit(record); }
    ~DocEditScope() { EndDocEdit(); }
    DocEditScope(const DocEditScope&) = delete;
    DocEditScope& operator=(const DocEditScope&) = delete;
};

// The interface CurrentDoc holds; throws when the bridge is not running.
ILoaderTarget& CurrentDoc();

// ---- the life cycle, in BridgeLifeCycle.cpp: it installs the editing
// controller, which reads the state above, so the state itself needs no
// part of the controller.
int SoundgateInit(const char* modulesFolder, const char* constantsFile, const char* mixPath, int x, int y, int width,
                  int height, double tempo, int audioTracks, int hyper, int groove, int bass);
int SoundgateCleanUp();

// A new song with that many audio tracks, followed by the generator tracks
// (and the animator's tracks once it has started).
int NewMix(int audioTracks);
// Loads the animator module, gives it its pictures and a window (a child of
// parent), and adds that many object tracks and a background track to the
// song; 0 also when it runs already, -1 when it cannot start.
int CreateAnimator(const char* folder, const char* resource, int x, int y, int width, int height, void* parent,
                   int objectTracks);
// The animator's tracks at the end of the song's track numbering; -1
// without the animator.
int Create3DTracks(int objectTracks);
// Empties the song and loads the mix; false (and a new song with that many
// audio tracks) when the file could not be read.
bool LoadMixFile(const char* path, int audioTracks);
// Writes the groove's pads into the song, then the song to the file; 0 or -1.
int SaveMixFile(const char* path, int flag);
// Empties the song and makes a new one; 0 or -1.
int ClearSong(int audioTracks);
// Stops the song, destroys every audio clip (the tracks stay) and empties the
// generators' current patterns; the undo list is emptied. 0 or -1.
int ClearAudioClips();
// Counts the loaded song's top-level tracks and rebinds the track models.
void LoadedMixLayout();
// The track object behind a track number, audio or generator; null when none.
TrackObject* TrackForNumber(int track);
bool IsGeneratorTrack(int track);

// Writes 1 (or the value) through a caller's flag address when it is set.
inline void RaiseFlag(std::int32_t* flag, std::int32_t value = 1) {
    if (flag != nullptr) *flag = value;
}
