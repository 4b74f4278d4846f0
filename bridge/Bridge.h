#pragma once
// The bridge's process-wide state: the document, its undo proxy, the module
// instances, the CurrentDoc cell, BridgeTable, the song's track layout and the
// caller's flag addresses. Everything here is touched on the caller's
// user-interface thread only.

#include <cstdint>
#include <string>

#include "bridge/TrackList.h"
#include "bridge/patterns/DocCell.h"
#include "bridge/patterns/GroovePattern.h"
#include "bridge/patterns/KeyMatrixPattern.h"

class CDoc;
class CDocProxy;
class CModuleFactory;

// The entries of BridgeTable.
enum BridgeEntry : int {
    kArchiveTrackEntry = 0,
    kArchiveLeftFlag = 1,
    kArchiveRightFlag = 2,
    kArrangerLeftFlag = 3,
    kArrangerRightFlag = 4,
    kTrackListEntry = 5,
    kHyperPatternEntry = 6,
    kBassPatternEntry = 7,
    kGroovePatternEntry = 8,
    kChordPatternEntry = 9,
    kEditorEngineEntry = 10,
    kBridgeEntries = 11,
};

struct BridgeState {
    CDoc* document = nullptr;
    CDocProxy* proxy = nullptr;
    DocCell currentDoc = nullptr;
    DocCell savedDoc = nullptr;
    CModuleFactory* factory = nullptr;

    IModule* engine = nullptr;
    void* engineHandle = nullptr;
    IPlayer* enginePlayer = nullptr;
    IModule* arranger = nullptr;
    void* arrangerHandle = nullptr;
    IDisplayWindow* arrangerWindow = nullptr;
    IPlayer* arrangerPlayer = nullptr;
    IModule* archive = nullptr;
    IDisplayWindow* archiveWindow = nullptr;
    IModule* animator = nullptr;
    void* animatorHandle = nullptr;
    IDisplayWindow* animatorWindow = nullptr;
    IPlayer* animatorPlayer = nullptr;

    void* table[kBridgeEntries] = {};
    std::string modulesFolder;
    std::string constantsFolder;
    double tempo = 0.0;
    bool initialised = false;
    bool shutDown = true;

    std::int32_t audioTrackCount = -1;
    std::int32_t trackCount = -1;
    std::int32_t hyperTrackIndex = -1;
    std::int32_t bassTrackIndex = -1;
    std::int32_t grooveTrackIndex = -1;

    std::int32_t newBar = -1;
    std::int32_t newTrack = -1;
    float newScrollX = -1.0f;
    float newScrollY = -1.0f;

    std::int32_t* scrollFlagX = nullptr;
    std::int32_t* scrollFlagY = nullptr;
    std::int32_t* barFlag = nullptr;
    std::int32_t* trackFlag = nullptr;
    std::int32_t* archivePreviewFlag = nullptr;
    std::int32_t* draggingFlag = nullptr;
    std::int32_t* droppedFlag = nullptr;
    std::int32_t* clipClickedFlag = nullptr;
    std::int32_t* archiveClickedFlag = nullptr;
};

BridgeState& Bridge();
TrackList* Tracks();
// The generators made at init (null when their flag was not given).
KeyMatrixPattern* HyperGenerator();
KeyMatrixPattern* BassGenerator();
GroovePattern* GrooveGenerator();
// 1 Hyper, 2 Bass, 3 Groove, as the generator-default exports number them.
MatrixPattern* GeneratorByNumber(int generator);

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

// A new song with that many audio tracks, followed by the generator tracks.
int NewMix(int audioTracks);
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
