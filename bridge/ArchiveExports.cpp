// The module windows' parents, and the sample archive view: a second
// arranger module fed only by these exports, never part of the song.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/ArchiveView.h"
#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/FolderJoin.h"
#include "bridge/Soundgate.h"
#include "bridge/SoundgateCallbacks.h"
#include "common/KvIds.h"
#include "docmodel/ModuleFactory.h"

namespace {

// Null until CreateArchiveView has made the module, and null again after ReleaseArchiveModule. The
// exports below test it before they touch the module.
IModule* g_archive = nullptr;
IDisplayWindow* g_archiveWindow = nullptr;
// Each record has its own heap allocation, so g_currentTrack stays valid when this vector grows
// and moves its elements.
std::vector<std::unique_ptr<ArchiveTrackRecord>> g_tracks;
// The archive track that the clip export fills.
ArchiveTrackRecord* g_currentTrack = nullptr;
// GetArchiveSelectedWave's pass over the selection.
std::vector<std::string> g_waves;
std::size_t g_nextWave = 0;
// True while a pass is under way: g_waves then holds its names and g_nextWave the index of the
// next one to hand out.
bool g_wavesListed = false;

using kv::bridge::JoinFolder;

// Cuts the text to kSoundgateTextSize - 1 bytes and adds the terminator, so out must have room for
// kSoundgateTextSize bytes. The constant 0 lets an export return the call directly as its success.
int CopyText(const std::string& text, char* out) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kSoundgateTextSize - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return 0;
}

// A window that does not exist yet counts as success: the parent is not remembered, so the caller
// has to set it again once the window is there.
int SetParentOf(IDisplayWindow* window, void* parent, int asChild) {
    return Guarded(-1, [&] {
        if (window != nullptr) window->SetParent(parent, asChild != 0 ? 1 : 0);
        return 0;
    });
}

// The caller's text up to its limit (255 characters).
std::string Limited(const char* text) {
    // A std::string must not be built from a null pointer, so null becomes the empty text.
    std::string s = text != nullptr ? text : "";
    if (s.size() > 255) s.resize(255);
    return s;
}

}  // namespace

// Searches by object address through every track. The result points into a track's clips vector:
// adding a clip to that track or clearing the archive can invalidate it, so use it at once and do
// not keep it.
const ArchiveClipRecord* FindArchiveClip(const void* clip) {
    if (clip == nullptr) return nullptr;
    for (const auto& t : g_tracks)
        for (const ArchiveClipRecord& c : t->clips)
            if (c.clip == clip) return &c;
    return nullptr;
}

IModule* ArchiveModule() { return g_archive; }
IDisplayWindow* ArchiveWindow() { return g_archiveWindow; }
IDisplayWindow* ReleaseArchiveWindow() { return std::exchange(g_archiveWindow, nullptr); }
IModule* ReleaseArchiveModule() { return std::exchange(g_archive, nullptr); }

// Must run before ReleaseArchiveModule, as TearDown does: once g_archive is null the records are
// dropped without destroying their objects. The module and its window stay, so the view can be
// filled again.
void ClearArchiveRecords() {
    if (g_archive != nullptr) {
        g_archive->EmptyAll();
        // The view's objects belong to nobody else: the clips go before the
        // tracks that held them.
        for (const auto& t : g_tracks)
            for (const ArchiveClipRecord& c : t->clips) Factory()->DestroyArrangeObj(g_archive, c.clip);
        for (const auto& t : g_tracks) Factory()->DestroyArrangeObj(g_archive, t->track);
    }
    g_tracks.clear();
    g_waves.clear();
    g_nextWave = 0;
    g_wavesListed = false;
    // The selection refers to clips by address, and those objects are gone now.
    ForgetArchiveSelection();
    // Its record was freed with g_tracks. Until CreateArchiveTrack runs again, CreateArchiveClip
    // answers -1.
    g_currentTrack = nullptr;
}

int SetArrangerParent(void* parentWindow, int asChild) { return SetParentOf(ArrangerWindow(), parentWindow, asChild); }

int SetArchiveParent(void* parentWindow, int asChild) { return SetParentOf(g_archiveWindow, parentWindow, asChild); }

// A second call answers 0 and ignores its arguments, so the first view keeps its place and parent.
// It needs a running bridge, because the factory and the constants folder come from there.
int CreateArchiveView(const char* constantsFile, int x, int y, int width, int height, void* parentWindow, int) {
    return Guarded(-1, [&] {
        if (g_archive != nullptr) return 0;
        if (!Initialised() || Factory() == nullptr) return -1;
        IModule* m = Factory()->CreateModule(KvId::Arranger);
        if (m == nullptr) return -1;
        g_archive = m;
        g_archiveWindow = m->GetDisplayWindow();
        const std::string constants = JoinFolder(ConstantsFolder(), constantsFile != nullptr ? constantsFile : "");
        m->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
        m->SetParam(KvId::CDocCommandInterpreterAdresse, UniPointer(&Interpreter()));
        m->SetParam(KvId::ArrangerIsArchive, UniInt(1));
        m->SetParam(KvId::OnMouseDownLeftAdresse, UniPointer(reinterpret_cast<void*>(&ArchiveLeftMouseDownCallback)));
        m->SetParam(KvId::OnMouseDownRghtAdresse, UniPointer(reinterpret_cast<void*>(&ArchiveRightMouseDownCallback)));
        if (g_archiveWindow != nullptr) g_archiveWindow->Create(x, y, width, height, parentWindow, 1, 1);
        g_currentTrack = nullptr;
        return 0;
    });
}

int CreateArchiveTrack() {
    return Guarded(-1, [] {
        if (g_archive == nullptr) return -1;
        IArrangeObj* track = Factory()->CreateArrangeObj(g_archive, KvId::AudioTrack);
        if (track == nullptr) return -1;
        // The view's objects are their own handles: no document hands any out.
        track->SetDocHandle(track);
        auto record = std::make_unique<ArchiveTrackRecord>();
        record->track = track;
        // The raw pointer is taken before the move below empties record; the move hands over
        // ownership but leaves the object at its address.
        g_currentTrack = record.get();
        g_tracks.push_back(std::move(record));
        g_archive->InsertArrangeObj(track, -1);
        return 0;
    });
}

// The clip goes to the track made last, so CreateArchiveTrack has to come first. Position and
// lengthInView only place it in the view; lengthBeats is only kept in the record. The record is
// stored as the last step, so a refused clip leaves none behind.
int CreateArchiveClip(int isWave, int isMiniMix, const char* name, const char* file, float positionInView,
                      double lengthBeats, int lengthInView, int colour, int packedOffsetLeft, int packedLengthLeft,
                      int packedOffsetRight, int packedLengthRight, int sampleBlockId) {
    // Turns away NaN and infinities before any object is made.
    if (!AllFinite(positionInView, lengthBeats)) return -1;
    return Guarded(-1, [&] {
        ArchiveTrackRecord* track = g_currentTrack;
        if (g_archive == nullptr || track == nullptr) return -1;
        ArchiveClipRecord r;
        r.isWave = isWave != 0 ? 1 : 0;
        r.isMiniMix = isMiniMix != 0 ? 1 : 0;
        r.name = Limited(name);
        r.file = Limited(file);
        r.packedOffsetLeft = packedOffsetLeft;
        r.packedOffsetRight = packedOffsetRight;
        r.packedLengthLeft = packedLengthLeft;
        r.packedLengthRight = packedLengthRight;
        r.colour = colour;
        r.sampleBlockId = sampleBlockId;
        r.length = lengthBeats;
        r.clip = Factory()->CreateArrangeObj(g_archive, KvId::AudioClip);
        if (r.clip == nullptr) return -1;
        r.clip->SetDocHandle(r.clip);
        if (track->track->InsertArrangeObj(r.clip, positionInView, lengthInView, 0.0) == nullptr) {
            // No record holds this clip yet, so ClearArchiveRecords would never find it; it has to
            // be destroyed here.
            Factory()->DestroyArrangeObj(g_archive, r.clip);
            return -1;
        }
        r.clip->SetParam(KvId::ClipText, UniText(r.name.c_str()));
        r.clip->SetParam(KvId::ClipColourByIndex, UniInt(colour));
        // Comes last because the move empties r, whose name is still read above.
        track->clips.push_back(std::move(r));
        return 0;
    });
}

int ArchiveSeekToTrak(int track) {
    return Guarded(-1, [&] {
        if (g_archive != nullptr) g_archive->SetParam(KvId::ViewShownTrack, UniDouble(track));
        return 0;
    });
}

int ClearArchive() {
    return Guarded(-1, [] {
        ClearArchiveRecords();
        return 0;
    });
}

int SetRawClipName(const char* path) {
    return Guarded(-1, [&] {
        if (g_archive != nullptr && path != nullptr) g_archive->SetParam(KvId::ClipRawDataFileName, UniText(path));
        return 0;
    });
}

// A click on no known clip gives an empty text and still 0, so the caller tells that case by the
// text, not by the result.
int GetArchiveSampleName(char* out) {
    return Guarded(-1, [&] {
        if (out == nullptr) return -1;
        const ArchiveClipRecord* r = FindArchiveClip(ArchiveClickedClip());
        return CopyText(r != nullptr ? r->name : std::string(), out);
    });
}

// Hands out one name per call. With waves A and B selected, the calls give A, then B, then an
// empty text with -1; the call after that starts a new pass. The names are copied when a pass
// starts, so a selection changed midway shows only in the next pass.
int GetArchiveSelectedWave(char* out) {
    return Guarded(-1, [&] {
        if (out == nullptr) return -1;
        if (!g_wavesListed) {
            g_waves.clear();
            // Clips without a record and those not flagged as waves are left out.
            for (void* clip : ArchiveSelection())
                if (const ArchiveClipRecord* r = FindArchiveClip(clip); r != nullptr && r->isWave != 0)
                    g_waves.push_back(r->name);
            g_nextWave = 0;
            g_wavesListed = true;
        }
        // Also ends the pass on the first call when nothing suitable is selected, as 0 >= 0.
        // Clearing the flag makes the next call read the selection afresh.
        if (g_nextWave >= g_waves.size()) {
            g_wavesListed = false;
            CopyText(std::string(), out);
            return -1;
        }
        return CopyText(g_waves[g_nextWave++], out);
    });
}
