#include "bridge/EditController.h"

#include "bridge/Bridge.h"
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
void Notified(Body body) noexcept {
    if (g_listening == 0) return;
    try {
        QuietListener quiet(&g_listening);
        body(CurrentDoc());
    } catch (...) {
    }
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
    CDocProxy* proxy = Bridge().proxy;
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
