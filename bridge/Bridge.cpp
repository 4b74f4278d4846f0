#include "bridge/Bridge.h"

#include "docmodel/Doc.h"
#include "docmodel/DocProxy.h"

namespace {
// The interface the bridge's objects reach the document through, and its
// value from before the open edit bracket.
DocCell g_currentDoc = nullptr;
DocCell g_savedDoc = nullptr;
}  // namespace

DocCell* CurrentDocCell() { return &g_currentDoc; }
bool HasCurrentDoc() { return g_currentDoc != nullptr; }

void ResetCurrentDoc(ILoaderTarget* document) {
    g_currentDoc = document;
    g_savedDoc = nullptr;
}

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

ILoaderTarget& CurrentDoc() { return CellDoc(&g_currentDoc); }

void BeginDocEdit(bool record) {
    g_savedDoc = g_currentDoc;
    CDocProxy* proxy = Proxy();
    if (record && proxy != nullptr) {
        g_currentDoc = proxy;
        proxy->BeginUndo();
    } else {
        g_currentDoc = Document();
    }
}

void EndDocEdit() { g_currentDoc = g_savedDoc; }

bool IsGeneratorTrack(int track) {
    const TrackLayout& l = Layout();
    // Numbers below the audio track count address audio tracks, also in a mix
    // that stored a generator track before some audio tracks.
    return track >= l.audioTrackCount &&
           (track == l.hyperTrackIndex || track == l.bassTrackIndex || track == l.grooveTrackIndex);
}

TrackObject* TrackForNumber(int track) {
    const TrackLayout& l = Layout();
    if (track < 0 || track >= l.trackCount || Tracks() == nullptr) return nullptr;
    if (track < l.audioTrackCount) return Tracks()->Track(track);
    MatrixPattern* generator = nullptr;
    if (track == l.hyperTrackIndex) generator = HyperGenerator();
    if (track == l.bassTrackIndex) generator = BassGenerator();
    if (track == l.grooveTrackIndex) generator = GrooveGenerator();
    return generator != nullptr && generator->HasTrack() ? generator : nullptr;
}
