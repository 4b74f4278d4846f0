#include "bridge/Bridge.h"

#include "docmodel/Doc.h"
#include "docmodel/DocProxy.h"

namespace {
BridgeState g_bridge;
}  // namespace

BridgeState& Bridge() { return g_bridge; }

TrackList* Tracks() { return static_cast<TrackList*>(g_bridge.table[kTrackListEntry]); }
KeyMatrixPattern* HyperGenerator() { return static_cast<KeyMatrixPattern*>(g_bridge.table[kHyperPatternEntry]); }
KeyMatrixPattern* BassGenerator() { return static_cast<KeyMatrixPattern*>(g_bridge.table[kBassPatternEntry]); }
GroovePattern* GrooveGenerator() { return static_cast<GroovePattern*>(g_bridge.table[kGroovePatternEntry]); }

MatrixPattern* GeneratorByNumber(int generator) {
    switch (generator) {
        case 1:
            return HyperGenerator();
        case 2:
            return BassGenerator();
        case 3:
            return GrooveGenerator();
        default:
            return nullptr;
    }
}

ILoaderTarget& CurrentDoc() { return CellDoc(&g_bridge.currentDoc); }

void BeginDocEdit(bool record) {
    BridgeState& b = g_bridge;
    b.savedDoc = b.currentDoc;
    if (record && b.proxy != nullptr) {
        b.currentDoc = b.proxy;
        b.proxy->BeginUndo();
    } else {
        b.currentDoc = b.document;
    }
}

void EndDocEdit() { g_bridge.currentDoc = g_bridge.savedDoc; }

bool IsGeneratorTrack(int track) {
    const BridgeState& b = g_bridge;
    // Numbers below the audio track count address audio tracks, also in a mix
    // that stored a generator track before some audio tracks.
    return track >= b.audioTrackCount &&
           (track == b.hyperTrackIndex || track == b.bassTrackIndex || track == b.grooveTrackIndex);
}

TrackObject* TrackForNumber(int track) {
    const BridgeState& b = g_bridge;
    if (track < 0 || track >= b.trackCount || Tracks() == nullptr) return nullptr;
    if (track < b.audioTrackCount) return Tracks()->Track(track);
    MatrixPattern* generator = nullptr;
    if (track == b.hyperTrackIndex) generator = HyperGenerator();
    if (track == b.bassTrackIndex) generator = BassGenerator();
    if (track == b.grooveTrackIndex) generator = GrooveGenerator();
    return generator != nullptr && generator->HasTrack() ? generator : nullptr;
}
