#include "bridge/EditController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bridge/ArchiveView.h"
#include "bridge/Bridge.h"
#include "bridge/ExplorerDrop.h"
#include "bridge/ExportGuard.h"
#include "common/DocCommandInterpreter.h"
#include "docmodel/DocProxy.h"

namespace {
unsigned char g_listening = 1;

bool IsTrackType(const KVGUID& t) {
    return t == KvId::AudioTrack || t == KvId::HyperTrack || t == KvId::BassTrack || t == KvId::DrumTrack;
}
bool IsClipType(const KVGUID& t) {
    return t == KvId::AudioClip || t == KvId::HyperClip || t == KvId::BassClip || t == KvId::DrumClip;
}
bool IsStrokeType(const KVGUID& t) { return t == KvId::HyperStroke || t == KvId::BassStroke || t == KvId::DrumStroke; }

MatrixPattern* GeneratorOfTrack(void* trackHandle) {
    if (trackHandle == nullptr) return nullptr;
    for (MatrixPattern* g :
         {static_cast<MatrixPattern*>(HyperGenerator()), static_cast<MatrixPattern*>(BassGenerator()),
          static_cast<MatrixPattern*>(GrooveGenerator())})
        if (g != nullptr && g->track == trackHandle) return g;
    return nullptr;
}

// The track list's model first, then the generators.
TrackObject* BridgeTrack(void* trackHandle) {
    if (TrackList* list = Tracks())
        if (TrackObject* t = list->FindTrack(trackHandle)) return t;
    return GeneratorOfTrack(trackHandle);
}

void* FirstParent(ILoaderTarget& doc, void* obj) {
    KvHandleVector parents;
    doc.GetArrangeObjParents(obj, &parents);
    return parents.empty() ? nullptr : parents.front();
}

void* FirstUsage(ILoaderTarget& doc, void* parent, void* obj) {
    KvHandleVector usages;
    doc.GetUsages(parent, obj, &usages);
    return usages.empty() ? nullptr : usages.front();
}

// The notifications reach the models only while the bridge is not changing
// the document itself; they never let a failure into the undo proxy.
template <class Body>
void Notified(Body body, const char* where = __builtin_FUNCTION()) noexcept {
    if (g_listening == 0) return;
    Guarded(
        [&] {
            QuietListener quiet(&g_listening);
            body(CurrentDoc());
        },
        where);
}

// A stroke's clip model reads the stroke anew (its values or its pad changed).
void RereadStroke(ILoaderTarget& doc, void* stroke) {
    void* clip = FirstParent(doc, stroke);
    if (clip == nullptr) return;
    MatrixPattern* g = GeneratorOfTrack(FirstParent(doc, clip));
    if (g == nullptr) return;
    if (void* entry = FirstUsage(doc, clip, stroke)) g->OnStrokeInserted(clip, entry, true);
}
}  // namespace

unsigned char* EditController::Listening() { return &g_listening; }

void EditController::Install() {
    CDocProxy* proxy = Proxy();
    if (proxy == nullptr) return;
    g_listening = 1;
    proxy->SetDisposeFunc(&EditController::Disposed);
    proxy->SetReloadFunc(&EditController::Reloaded);
    proxy->SetParamChangedFunc(&EditController::ParamChanged);
}

void EditController::AttachModels() {
    if (TrackList* list = Tracks()) list->AttachController(&g_listening);
    for (MatrixPattern* g :
         {static_cast<MatrixPattern*>(HyperGenerator()), static_cast<MatrixPattern*>(BassGenerator()),
          static_cast<MatrixPattern*>(GrooveGenerator())})
        if (g != nullptr) g->AttachController(&g_listening);
}

void EditController::Disposed(void* parent, KVGUID& parentType, void* child) {
    Notified([&](ILoaderTarget& doc) {
        if (IsStrokeType(parentType)) {
            RereadStroke(doc, parent);
        } else if (IsTrackType(parentType)) {
            // The clip left the track: its model goes, the document keeps the object.
            if (TrackObject* t = BridgeTrack(parent)) t->RemoveClip(child, false, false);
        } else if (IsClipType(parentType)) {
            if (MatrixPattern* g = GeneratorOfTrack(FirstParent(doc, parent))) g->OnStrokeRemoved(parent, child);
        }
    });
}

void EditController::Reloaded(void* parent, KVGUID& parentType, void* childEntry) {
    Notified([&](ILoaderTarget& doc) {
        if (IsStrokeType(parentType)) {
            RereadStroke(doc, parent);
        } else if (IsTrackType(parentType)) {
            if (TrackObject* t = BridgeTrack(parent)) t->AdoptEntry(childEntry);
        } else if (IsClipType(parentType)) {
            if (MatrixPattern* g = GeneratorOfTrack(FirstParent(doc, parent)))
                g->OnStrokeInserted(parent, childEntry, true);
        }
    });
}

void EditController::ParamChanged(void* object, KVGUID& objectType, KVGUID&) {
    Notified([&](ILoaderTarget& doc) {
        // A stroke's value changed back or again.
        if (IsStrokeType(objectType)) RereadStroke(doc, object);
    });
}

// ---------------------------------------------------------------- the operations

namespace {
constexpr double kNoEarliest = 3.4e37;
constexpr double kBar = 4.0;

// The nearest bar start; half a bar goes down.
double RoundToBar(double x) { return std::ceil(x / kBar - 0.5) * kBar; }
// The fraction cut to hundredths, then down to a quarter beat.
double RoundToQuarter(double p) {
    const double whole = std::floor(p);
    const double fraction = std::floor((p - whole) * 100.0 + 1e-9) / 100.0;
    return whole + std::floor(fraction / 0.25 + 1e-9) * 0.25;
}

bool FromArranger(const KVGUID& sender) { return sender == KvId::SentByArranger; }

struct ClipPair {
    void* clip;
    void* track;
};

struct ClipboardEntry {
    std::unique_ptr<ClipRecord> record;
    void* track;
};

// One undo step with the models kept quiet: they follow the change themselves.
class ControllerEdit {
public:
    ControllerEdit() : edit_(true), quiet_(&g_listening) {}

private:
    DocEditScope edit_;
    QuietListener quiet_;
};

class Controller final : public CDocCommandInterpreter {
public:
    void Reserved0(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void Reserved8(std::int32_t, std::int32_t) override {}

    void BeginSelection(const KVGUID& sender) override {
        (FromArranger(sender) ? arrangerSelection_ : archiveSelection_).clear();
    }

    void AddToSelection(const KVGUID& sender, void* clip, void* track) override {
        Guarded([&] {
            if (!FromArranger(sender)) {
                archiveSelection_.push_back({clip, track});
                return;
            }
            arrangerSelection_.push_back({clip, track});
            ILoaderTarget& doc = CurrentDoc();
            double start = 0.0;
            if (TrackObject* t = BridgeTrack(track)) {
                const ClipRecord* record = t->FindRecord(clip);
                if (record == nullptr) return;
                start = record->position;
            } else {
                start = doc.GetPosition(track, FirstUsage(doc, track, clip));
            }
            if (earliest_ > start) earliest_ = RoundToBar(start);
        });
    }

    void MoveClips(const std::vector<KvDropRecord>& moved, const std::vector<KvDropRecord>& copied) override {
        Guarded([&] {
            ControllerEdit edit;
            ILoaderTarget& doc = CurrentDoc();
            for (const KvDropRecord& r : moved) MoveOne(doc, r);
            for (const KvDropRecord& r : copied) {
                if (r.destinationTrack == nullptr) continue;
                void* entry = FirstUsage(doc, r.sourceTrack, r.clip);
                if (entry == nullptr) continue;
                const double length = doc.GetLength(r.sourceTrack, entry);
                const double offset = doc.GetOffset(r.sourceTrack, entry);
                void* made =
                    doc.InsertArrangeObj(doc.CopyArrangeObj(r.clip), r.destinationTrack, r.position, length, offset);
                if (made != nullptr)
                    if (TrackObject* to = BridgeTrack(r.destinationTrack)) to->AdoptEntry(made);
            }
        });
    }

    // A drag out of the archive view begins: the picture's rectangle and a
    // copy of the dragged clip's record are kept for the drop.
    void ArchiveDragStarted(const KvArchiveDragEvent& event) override {
        drag_.dropped = false;
        RaiseFlag(Flags().dropped, 0);
        drag_.placeable = false;
        if (event.text == nullptr || event.text[0] == '\0') {
            drag_.dragging = false;
            RaiseFlag(Flags().dragging, 0);
            return;
        }
        drag_.dragging = true;
        RaiseFlag(Flags().dragging, 1);
        drag_.width = event.width;
        drag_.height = event.height;
        drag_.x = event.x;
        drag_.y = event.y;
        drag_.clip = event.clip;
        drag_.track = event.archiveTrack;
        drag_.record = ArchiveClipRecord();
        if (const ArchiveClipRecord* r = FindArchiveClip(event.clip)) {
            drag_.record = *r;
            drag_.placeable = true;
        }
    }

    void ArchiveDropped(std::int32_t first, std::int32_t second) override {
        drag_.dragging = false;
        drag_.dropped = true;
        RaiseFlag(Flags().dragging, 0);
        RaiseFlag(Flags().dropped, 1);
        drag_.dropFirst = first;
        drag_.dropSecond = second;
    }

    const ArchiveDragState& Drag() const { return drag_; }

    // The dragged clip goes where the arranger shows the picture's left edge,
    // half its height down.
    int PlaceDrag(int x, int y) {
        // The drop is taken: the flag and its polled form both go back to 0.
        drag_.dropped = false;
        RaiseFlag(Flags().dropped, 0);
        // Only a drag that began with a clip of the archive, and once: a later
        // call (or a click that dragged nothing) places no second copy.
        IModule* arranger = Arranger();
        if (!drag_.placeable || arranger == nullptr) return 0;
        ArrangerDropRequest request;
        request.x = x;
        request.y = y + drag_.height / 2;
        arranger->SetParam(KvId::ArrangerDropRequest, UniPointer(&request));
        if (request.track == nullptr) return 0;
        if (GeneratorOfTrack(request.track) != nullptr) return 1;
        TrackObject* track = Tracks() != nullptr ? Tracks()->FindTrack(request.track) : nullptr;
        // A mix file goes in as the one object it holds, and so does anything
        // for the tracks the song's audio tracks are not.
        if (track == nullptr || drag_.record.isMiniMix != 0) return DropMiniMix(request);
        drag_.placeable = false;
        const ArchiveClipRecord& r = drag_.record;
        ControllerEdit edit;
        RemoveNearClips(request);
        return track->CreateClip(request.position, r.length, 0.0, r.name, r.file, r.isWave != 0, r.colour,
                                 r.packedOffsetLeft, r.packedLengthLeft, r.packedOffsetRight, r.packedLengthRight,
                                 r.sampleBlockId) != nullptr
                   ? 0
                   : -1;
    }
    // The clips a drop replaces: a bridge track destroys its own, others
    // leave the document.
    static void RemoveNearClips(const ArrangerDropRequest& request) {
        ILoaderTarget& doc = CurrentDoc();
        for (const KvClipPair& p : request.nearClips) {
            if (TrackObject* t = BridgeTrack(p.track)) {
                t->RemoveClip(p.clip, true, true);
                continue;
            }
            void* entry = FirstUsage(doc, p.track, p.clip);
            if (entry == nullptr) continue;
            doc.RemoveArrangeObj(p.track, entry);
            doc.DestroyArrangeObj(p.clip);
        }
    }
    // The object a mix file holds, read into the song and put where the drop
    // request says with the archive clip's length, colour and name: 0, or 1
    // when the track takes no such object (an object mix on the background
    // track, a background mix on an object track, or what the track refuses)
    // or the file holds none or cannot be read. The arranger shows the wait
    // cursor meanwhile.
    int DropMiniMix(const ArrangerDropRequest& request) {
        drag_.placeable = false;
        const ArchiveClipRecord& r = drag_.record;
        ILoaderTarget& doc = CurrentDoc();
        KVGUID type{};
        doc.GetObjGUID(request.track, type);
        if ((r.packedOffsetLeft == 1 && type == KvId::BackgroundTrack) ||
            (r.packedOffsetLeft == -1 && type == KvId::ObjectTrack))
            return 1;
        struct WaitCursor {
            WaitCursor() { SetWait(1); }
            ~WaitCursor() { SetWait(0); }
            static void SetWait(int on) {
                if (IModule* arranger = Arranger()) arranger->SetParam(KvId::MouseCursorWait, UniInt(on));
            }
        } wait;
        void* object = nullptr;
        try {
            object = doc.OpenMiniMix(r.file.c_str());
        } catch (const _CKvException&) {
            // A file that cannot be read holds nothing to drop.
        }
        if (object == nullptr) return 1;
        if (doc.ArrangeObjDropable(object, request.track) == 0) {
            doc.DestroyArrangeObj(object);
            return 1;
        }
        RemoveNearClips(request);
        doc.InsertArrangeObj(object, request.track, request.position, r.length, 0.0);
        doc.SetObjParam(object, KvId::ClipColourByIndex, UniInt(r.colour));
        doc.SetObjParam(object, KvId::ClipText, UniText(r.name.c_str()));
        return 0;
    }
    // A double click on a clip: the arranger's clip plays through the document;
    // an archive clip is announced through the caller's preview flag, and its
    // name becomes the clicked archive sample's for the caller to play.
    void PreviewClip(const KVGUID& sender, void* clip, void* track) override {
        Guarded([&] {
            if (FromArranger(sender)) {
                CurrentDoc().Preview(track, clip);
                return;
            }
            if (drag_.record.isMiniMix != 0) PreviewMiniMix(drag_.record.file);
            if (std::int32_t* flag = Flags().archivePreview) {
                archiveClicked_ = clip;
                *flag = 1;
            }
        });
    }
    // A mix of the archive shown on its own until the song stops: read into
    // the song as a temporary object (the one shown before goes first) and
    // previewed by the document. -1 without the animator or when the file
    // holds nothing.
    int PreviewMiniMix(const std::string& file) {
        if (Animator() == nullptr) return -1;
        ILoaderTarget& doc = CurrentDoc();
        EndMiniMixPreview(doc);
        void* object = nullptr;
        try {
            object = doc.OpenMiniMix(file.c_str());
        } catch (const _CKvException&) {
            // A file that cannot be read holds nothing to show.
        }
        if (object == nullptr) return -1;
        previewed_ = object;
        doc.Preview(nullptr, object);
        return 0;
    }
    void EndMiniMixPreview(ILoaderTarget& doc) {
        if (previewed_ == nullptr) return;
        void* object = previewed_;
        previewed_ = nullptr;
        DropProperties(doc, object);
        doc.DestroyArrangeObj(object);
    }
    void* Previewed() const { return previewed_; }
    void ExplorerFileDropped(const KVGUID& sender, const char* file, std::int32_t x, std::int32_t y) override {
        if (!FromArranger(sender)) return;
        explorerFile_ = file != nullptr ? file : "";
        if (!explorerFile_.empty()) NoteExplorerDrop(explorerFile_, x, y);
    }
    const std::string& ExplorerFile() const { return explorerFile_; }

    void ChangeClip(const KVGUID& sender, void* clip, void* track, double position, double length,
                    double offset) override {
        Guarded([&] {
            if (!FromArranger(sender)) return;
            ControllerEdit edit;
            if (TrackObject* t = BridgeTrack(track)) {
                t->MoveClip(clip, position, length, offset);
                return;
            }
            ILoaderTarget& doc = CurrentDoc();
            doc.MoveArrangeObj(track, FirstUsage(doc, track, clip), position, length, offset);
        });
    }

    void ClipClicked(const KVGUID& sender, const KVGUID& type, void* clip, void* track) override {
        if (!FromArranger(sender)) {
            archiveClicked_ = clip;
            return;
        }
        if (type == KvId::AudioClip) {
            clicked_ = {clip, track};
            RaiseFlag(Flags().clipClicked);
        } else {
            clicked_ = {nullptr, nullptr};
        }
    }

    void CopySelection(const KVGUID& sender) override {
        Guarded([&] {
            if (FromArranger(sender)) CopyInto(CurrentDoc());
        });
    }

    // The clipboard takes copies and the clips leave the song as one undo step.
    void CutSelection(const KVGUID& sender) override {
        Guarded([&] {
            if (!FromArranger(sender)) return;
            CopyInto(CurrentDoc());
            ControllerEdit edit;
            RemoveSelection(CurrentDoc());
        });
    }

    void DeleteSelection(const KVGUID& sender) override {
        Guarded([&] {
            if (!FromArranger(sender)) return;
            ControllerEdit edit;
            RemoveSelection(CurrentDoc());
        });
    }

    void PasteClipboard(const KVGUID& sender, double x) override {
        Guarded([&] {
            if (!FromArranger(sender) || clipboard_.empty()) return;
            ControllerEdit edit;
            ILoaderTarget& doc = CurrentDoc();
            IModule* arranger = Arranger();
            if (arranger != nullptr) arranger->SetParam(KvId::MarkFollowingObjects, UniInt(1));
            for (const ClipboardEntry& e : clipboard_) {
                void* copy = doc.CopyArrangeObj(e.record->clip);
                if (copy == nullptr) continue;
                const double position = RoundToQuarter(e.record->position - earliest_ + x);
                TrackObject* t = BridgeTrack(e.track);
                if (t != nullptr) ClearPlace(*t, position);
                void* entry = doc.InsertArrangeObj(copy, e.track, position, e.record->length, e.record->offset);
                if (entry == nullptr) {
                    doc.DestroyArrangeObj(copy);
                    continue;
                }
                if (t != nullptr) t->AdoptEntry(entry);
            }
            if (arranger != nullptr) arranger->SetParam(KvId::MarkFollowingObjects, UniInt(0));
        });
    }

    void Forget() {
        explorerFile_.clear();
        arrangerSelection_.clear();
        archiveSelection_.clear();
        clipboard_.clear();
        clicked_ = {nullptr, nullptr};
        earliest_ = kNoEarliest;
        previewed_ = nullptr;
    }

private:
    std::string explorerFile_;

    void MoveOne(ILoaderTarget& doc, const KvDropRecord& r) {
        TrackObject* from = BridgeTrack(r.sourceTrack);
        TrackObject* to = BridgeTrack(r.destinationTrack);
        if (from != nullptr) {
            ClipRecord* record = from->FindRecord(r.clip);
            if (record == nullptr) return;
            if (r.destinationTrack == nullptr) {
                from->RemoveClip(r.clip, true, true);
            } else if (r.destinationTrack == r.sourceTrack) {
                from->MoveClip(r.clip, r.position, -1.0, -1.0);
            } else {
                // The clip joins its new track before it leaves the old one, so
                // a move that fails half-way never loses it.
                void* entry =
                    doc.InsertArrangeObj(r.clip, r.destinationTrack, r.position, record->length, record->offset);
                if (entry == nullptr) return;
                doc.RemoveArrangeObj(r.sourceTrack, record->entry);
                from->DetachRecord(r.clip);
                if (to != nullptr) to->AdoptEntry(entry);
            }
            return;
        }
        void* entry = FirstUsage(doc, r.sourceTrack, r.clip);
        if (entry == nullptr) return;
        if (r.destinationTrack == nullptr) {
            DropProperties(doc, r.clip);
            doc.RemoveArrangeObj(r.sourceTrack, entry);
            doc.DestroyArrangeObj(r.clip);
            return;
        }
        const double length = doc.GetLength(r.sourceTrack, entry);
        const double offset = doc.GetOffset(r.sourceTrack, entry);
        void* made =
            r.destinationTrack == r.sourceTrack
                ? doc.MoveArrangeObj(r.sourceTrack, entry, r.position, length, offset)
                : doc.MoveArrangeObjToOther(r.sourceTrack, entry, r.destinationTrack, r.position, length, offset);
        if (made != nullptr && to != nullptr) to->AdoptEntry(made);
    }

    static void DropProperties(ILoaderTarget& doc, void* obj) {
        for (int i = 0, n = doc.GetPropertySlotCnt(obj); i < n; ++i) {
            KVGUID slot{};
            doc.GetPropertySlotGUID(obj, i, slot);
            void* prop = doc.GetPropertyObj(obj, slot);
            if (prop == nullptr) continue;
            doc.SetPropertyObj(obj, slot, nullptr);
            if (doc.GetNumPropertyObjRefs(prop) == 0) doc.DestroyPropertyObj(prop);
        }
    }

    void ClearClipboard(ILoaderTarget& doc) {
        for (const ClipboardEntry& e : clipboard_)
            if (e.record->clip != nullptr) doc.DestroyArrangeObj(e.record->clip);
        clipboard_.clear();
        earliest_ = kNoEarliest;
    }

    // The clipboard holds copies of its own, never objects of the song (an
    // undo may put a removed clip back, and the clipboard must not share it).
    void CopyInto(ILoaderTarget& doc) {
        ClearClipboard(doc);
        for (const ClipPair& p : arrangerSelection_) {
            std::unique_ptr<ClipRecord> record;
            if (TrackObject* t = BridgeTrack(p.track)) {
                const ClipRecord* source = t->FindRecord(p.clip);
                if (source == nullptr) continue;
                record.reset(t->CopyClip(p.clip));
                record->position = source->position;
            } else {
                void* entry = FirstUsage(doc, p.track, p.clip);
                if (entry == nullptr) continue;
                record = std::make_unique<ClipRecord>();
                record->clip = doc.CopyArrangeObj(p.clip);
                record->length = doc.GetLength(p.track, entry);
                record->position = doc.GetPosition(p.track, entry);
                record->offset = doc.GetOffset(p.track, entry);
            }
            if (record->clip == nullptr) continue;
            earliest_ = std::min(earliest_, record->position);
            clipboard_.push_back({std::move(record), p.track});
        }
    }

    void RemoveSelection(ILoaderTarget& doc) {
        for (const ClipPair& p : arrangerSelection_) {
            if (TrackObject* t = BridgeTrack(p.track)) {
                t->RemoveClip(p.clip, true, true);
                continue;
            }
            void* entry = FirstUsage(doc, p.track, p.clip);
            if (entry == nullptr) continue;
            DropProperties(doc, p.clip);
            doc.RemoveArrangeObj(p.track, entry);
            doc.DestroyArrangeObj(p.clip);
        }
        arrangerSelection_.clear();
    }

    // Clips of the track that cover the position make room for a pasted one.
    static void ClearPlace(TrackObject& t, double position) {
        std::vector<void*> covering;
        for (const auto& c : t.clips)
            if (c->position <= position && position < c->position + std::max(c->length, 0.125))
                covering.push_back(c->clip);
        for (void* clip : covering) t.RemoveClip(clip, true, true);
    }

    std::vector<ClipPair> arrangerSelection_;
    std::vector<ClipPair> archiveSelection_;
    std::vector<ClipboardEntry> clipboard_;

public:
    void DropClipboard(ILoaderTarget& doc) {
        ClearClipboard(doc);
        EndMiniMixPreview(doc);
    }
    void* ArchiveClicked() const { return archiveClicked_; }
    // The clicked clip while its bridge track still holds it.
    void* HeldClickedClip() const {
        if (clicked_.clip == nullptr) return nullptr;
        TrackObject* t = BridgeTrack(clicked_.track);
        return t != nullptr && t->FindRecord(clicked_.clip) != nullptr ? clicked_.clip : nullptr;
    }
    std::vector<void*> ArchiveClips() const {
        std::vector<void*> clips;
        for (const ClipPair& p : archiveSelection_) clips.push_back(p.clip);
        return clips;
    }
    void ForgetArchive() {
        archiveClicked_ = nullptr;
        archiveSelection_.clear();
        // The dragged clip's objects are gone with the archive.
        if (drag_.dragging) RaiseFlag(Flags().dragging, 0);
        drag_ = ArchiveDragState();
    }

private:
    ArchiveDragState drag_;
    void* archiveClicked_ = nullptr;
    // The temporary object of a mini mix being previewed, or null.
    void* previewed_ = nullptr;
    ClipPair clicked_{nullptr, nullptr};
    double earliest_ = kNoEarliest;
};

Controller g_controller;
}  // namespace

CDocCommandInterpreter& Interpreter() { return g_controller; }
void ForgetClipboard() { g_controller.Forget(); }
void DropClipboard() {
    if (HasCurrentDoc()) g_controller.DropClipboard(CurrentDoc());
}
std::string ExplorerFile() { return g_controller.ExplorerFile(); }
int PreviewMiniMix(const std::string& file) { return g_controller.PreviewMiniMix(file); }
void EndMiniMixPreview() {
    if (HasCurrentDoc()) g_controller.EndMiniMixPreview(CurrentDoc());
}
void* PreviewedMiniMix() { return g_controller.Previewed(); }
void* ArchiveClickedClip() { return g_controller.ArchiveClicked(); }

bool SetClickedClipLevel(double level) {
    void* clip = g_controller.HeldClickedClip();
    if (clip == nullptr) return false;
    QuietListener quiet(&g_listening);
    CurrentDoc().SetObjParam(clip, KvId::ClipVolume, UniDouble(level));
    return true;
}

std::optional<double> ClickedClipLevel() {
    void* clip = g_controller.HeldClickedClip();
    if (clip == nullptr) return std::nullopt;
    return ObjDouble(CurrentDoc(), clip, KvId::ClipVolume, 1.0);
}
std::vector<void*> ArchiveSelection() { return g_controller.ArchiveClips(); }
void ForgetArchiveSelection() { g_controller.ForgetArchive(); }
const ArchiveDragState& ArchiveDrag() { return g_controller.Drag(); }
int PlaceArchiveDrag(int x, int y) { return g_controller.PlaceDrag(x, y); }
