/*
 * Keeps placements of child objects in a list sorted by position and hands out the address of each
 * placement as an opaque handle. Changes of the list, of a placement or of the clip's sound are
 * made under the attached lock and counted there, so a reader that remembers positions knows to
 * look again. The clip adds one sound slot to this base. The track owns the lock, shares it with
 * its clip and links its render nodes into a chain for a player.
 */
#include "bridge/audio/LocalArrangeObj.h"

#include <algorithm>
#include <mutex>

#include "bridge/audio/RenderPlayer.h"
#include "bridge/audio/WaveFile.h"
#include "common/KvIds.h"

namespace {
// The operations an object without property slots must not be asked: callers
// ask for the slot count first. The error carries no message.
[[noreturn]] void NoSlots() { throw ""; }
}  // namespace

// Takes the object's lock when it has one, also across an exception.
class CLocalArrangeObj::Guard {
public:
    // Keeps the pointer it was given, so the destructor unlocks the same lock. The lock is not
    // recursive: a method must not call another guarded one while its guard is alive.
    explicit Guard(EventLock* lock) : lock_(lock) {
        if (lock_ != nullptr) lock_->lock();
    }
    ~Guard() {
        if (lock_ != nullptr) lock_->unlock();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    EventLock* lock_;
};

CLocalArrangeObj::CLocalArrangeObj(const KVGUID& acceptedType) : acceptedType_(acceptedType) {}

CLocalArrangeObj::CLocalArrangeObj(const CLocalArrangeObj& other)
    : IArrangeObj(), params_(other.params_), acceptedType_(other.acceptedType_), lock_(other.lock_) {}

// Only the placements are deleted, not the child objects. The virtual call made here reaches this
// class's own ChildChangesCutVoices, which answers false, so a class that must cut voices clears
// its children in its own destructor.
CLocalArrangeObj::~CLocalArrangeObj() {
    Guard g(lock_);
    for (ChildEntry* e : children_) delete e;
    children_.clear();
    NoteChange(ChildChangesCutVoices());
}

void CLocalArrangeObj::NoteChange(bool cutsVoices) {
    if (lock_ != nullptr) lock_->NoteChange(cutsVoices);
}

// Done under the lock but not counted as a change: the child list stays as it is, so a reader
// keeps its place.
void CLocalArrangeObj::SetParam(const KVGUID& id, const UNIPARAM& value) {
    Guard g(lock_);
    params_.Set(id, value);
}

void CLocalArrangeObj::SetParamByIndex(int index, const UNIPARAM& value) {
    Guard g(lock_);
    params_.SetAt(index, value);
}

void CLocalArrangeObj::GetModuleGUID(KVGUID& out) { out = KvId::AudioEngine; }

void CLocalArrangeObj::RemoveAllChildren() {
    Guard g(lock_);
    for (ChildEntry* e : children_) delete e;
    children_.clear();
    NoteChange(ChildChangesCutVoices());
}

// The handle is followed without a look-up in the list, so it must be null or still be placed.
IArrangeObj* CLocalArrangeObj::GetChildObj(void* entry) {
    return entry != nullptr ? static_cast<ChildEntry*>(entry)->object : nullptr;
}

void* CLocalArrangeObj::GetChild(int index) {
    if (index < 0 || std::size_t(index) >= children_.size()) return nullptr;
    return children_[std::size_t(index)];
}

double CLocalArrangeObj::GetLength(void* entry) {
    return entry != nullptr ? static_cast<ChildEntry*>(entry)->length : 0.0;
}

double CLocalArrangeObj::GetPosition(void* entry) {
    return entry != nullptr ? static_cast<ChildEntry*>(entry)->position : 0.0;
}

double CLocalArrangeObj::GetOffset(void* entry) {
    return entry != nullptr ? static_cast<ChildEntry*>(entry)->offset : 0.0;
}

// Goes by the latest start, not the farthest end: with children at 0 and 8, each 4 long, and a
// holder at 5000, the result is 12. A child at exactly 4000 still counts.
double CLocalArrangeObj::GetTotalLength() {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->position <= kMusicEnd) return (*it)->position + (*it)->length;
    return 0.0;
}

IPropertyObj* CLocalArrangeObj::GetPropertyObj(const KVGUID&) { NoSlots(); }
IPropertyObj* CLocalArrangeObj::GetPropertyObjByIndex(int) { NoSlots(); }
const char* CLocalArrangeObj::GetPropertySlotDescr(int) { NoSlots(); }
void CLocalArrangeObj::GetPropertySlotGUID(int, KVGUID&) { NoSlots(); }
void CLocalArrangeObj::SetPropertyObj(const KVGUID&, IPropertyObj*) { NoSlots(); }
void CLocalArrangeObj::SetPropertyObjByIndex(int, IPropertyObj*) { NoSlots(); }

// Compares addresses without reading the entry, so a null handle or one of another parent gives
// children_.size().
std::size_t CLocalArrangeObj::IndexOf(const ChildEntry* entry) const {
    auto it = std::find(children_.begin(), children_.end(), entry);
    return std::size_t(it - children_.begin());
}

std::size_t CLocalArrangeObj::InsertSorted(ChildEntry* entry) {
    // After every entry of equal position: equal positions keep insertion order.
    auto at = std::upper_bound(children_.begin(), children_.end(), entry->position,
                               [](double p, const ChildEntry* e) { return p < e->position; });
    // With entries at 0, 4, 4 and 8, a new one at 4 goes in at index 3.
    return std::size_t(children_.insert(at, entry) - children_.begin());
}

void* CLocalArrangeObj::InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) {
    // A placement without an object would be read by the players.
    if (child == nullptr) return nullptr;
    // ChildEntry declares offset before length, the reverse of the parameter order.
    auto* entry = new ChildEntry{child, position, offset, length};
    Guard g(lock_);
    InsertSorted(entry);
    NoteChange(ChildChangesCutVoices());
    return entry;
}

void* CLocalArrangeObj::MoveArrangeObj(void* entry, double position, double length, double offset) {
    auto* e = static_cast<ChildEntry*>(entry);
    Guard g(lock_);
    const std::size_t index = IndexOf(e);
    if (index == children_.size()) return nullptr;
    e->length = length;
    e->offset = offset;
    // Only a new position re-sorts; with the same one the entry keeps its place among equals. It
    // is taken out before its position changes, because the search in InsertSorted relies on a
    // sorted list.
    if (e->position != position) {
        children_.erase(children_.begin() + std::ptrdiff_t(index));
        e->position = position;
        InsertSorted(e);
    }
    NoteChange(false);
    return e;
}

void* CLocalArrangeObj::MoveArrangeObjToOther(void* entry, IArrangeObj* newParent, double position) {
    auto* e = static_cast<ChildEntry*>(entry);
    if (e == nullptr || newParent == nullptr) return nullptr;
    IArrangeObj* object;
    double length, offset;
    {
        Guard g(lock_);
        if (IndexOf(e) == children_.size()) return nullptr;
        object = e->object;
        length = e->length;
        offset = e->offset;
    }
    // Not under this lock: the other parent may share it.
    void* moved = newParent->InsertArrangeObj(object, position, length, offset);
    // Until this call the child is placed in both parents. The entry is looked up again, since the
    // lock was free in between, and then deleted: callers go on with the returned handle.
    RemoveArrangeObj(e);
    return moved;
}

void CLocalArrangeObj::RemoveArrangeObj(void* entry) {
    auto* e = static_cast<ChildEntry*>(entry);
    Guard g(lock_);
    const std::size_t index = IndexOf(e);
    if (index == children_.size()) return;
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    delete e;
    NoteChange(ChildChangesCutVoices());
}

void CLocalArrangeObj::SetChildObj(void* entry, IArrangeObj* obj) {
    auto* e = static_cast<ChildEntry*>(entry);
    if (obj == nullptr) return;
    Guard g(lock_);
    if (IndexOf(e) == children_.size()) return;
    e->object = obj;
    NoteChange(ChildChangesCutVoices());
}

void CLocalArrangeObj::Reserved36(void* entry, double value) {
    auto* e = static_cast<ChildEntry*>(entry);
    Guard g(lock_);
    if (IndexOf(e) == children_.size()) return;
    e->length = value;
    NoteChange(false);
}

// ---- clip

CLocalChordClip::CLocalChordClip() : CLocalArrangeObj(KvId::HyperStroke) {}

// The sound pointers are not copied, so a clone starts with neither strokes nor a sound.
CLocalChordClip::CLocalChordClip(const CLocalChordClip& other) : CLocalArrangeObj(other) {}

void CLocalChordClip::GetGUID(KVGUID& out) { out = KvId::ChordClip; }

IArrangeObj* CLocalChordClip::Clone() { return new CLocalChordClip(*this); }

IPropertyObj* CLocalChordClip::GetPropertyObj(const KVGUID&) { return soundFace_; }
IPropertyObj* CLocalChordClip::GetPropertyObjByIndex(int) { return soundFace_; }
const char* CLocalChordClip::GetPropertySlotDescr(int) { return kSlotDescription; }
void CLocalChordClip::GetPropertySlotGUID(int, KVGUID& out) { out = KvId::WaveSlot; }

int CLocalChordClip::AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) {
    if (prop == nullptr || !(slot == KvId::WaveSlot)) return 0;
    KVGUID type;
    prop->GetGUID(type);
    return type == KvId::Wave || type == KvId::Pad ? 1 : 0;
}

void CLocalChordClip::SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) {
    if (slot == KvId::WaveSlot) StoreSound(prop);
}

void CLocalChordClip::SetPropertyObjByIndex(int, IPropertyObj* prop) { StoreSound(prop); }

void CLocalChordClip::StoreSound(IPropertyObj* prop) {
    Guard g(Lock());
    soundFace_ = prop;
    // Null when the property is not a WaveFile: GetPropertyObj still returns that property, but
    // PlayedSound gives none.
    sound_ = dynamic_cast<WaveFile*>(prop);
    // The old sound may be freed as soon as this returns: voices reading it go.
    NoteChange(true);
}

// ---- track

CLocalChordTrack::CLocalChordTrack() : CLocalArrangeObj(KvId::HyperClip) {
    SetLock(&renderLock_);
    clip_.SetLock(&renderLock_);
    transport_.Loop().SetInput(&limiter_);
    limiter_.SetInput(&volume_);
    volume_.SetInput(&effects_);
    effects_.SetInput(&sequencer_);
    sequencer_.SetTrack(this, &effects_);
}

CLocalChordTrack::~CLocalChordTrack() {
    // The children go while the lock still exists.
    RemoveAllChildren();
    // The base destructor runs after renderLock_ is gone, and its guard would still lock it; with
    // a null pointer it takes no lock.
    SetLock(nullptr);
}

void CLocalChordTrack::GetGUID(KVGUID& out) { out = KvId::ChordTrack; }

IArrangeObj* CLocalChordTrack::Clone() {
    // Built afresh, because the base copy constructor would carry over the pointer to this track's
    // lock.
    auto* copy = new CLocalChordTrack();
    copy->Params() = Params();
    if (volume_.Gain() != 0.0f) copy->volume_.SetVolume(volume_.Gain());
    copy->effects_.CopySettingsFrom(effects_);
    copy->transport_.Loop().SetLoop(transport_.Loop().LoopStart(), transport_.Loop().LoopEnd());
    copy->transport_.Loop().EnableLoop(transport_.Loop().LoopEnabled());
    return copy;
}

void CLocalChordTrack::AttachTo(RenderPlayer& player) {
    // The lock goes first, so the player already has it when it gets the chain it guards.
    player.SetRenderLock(&renderLock_);
    player.SetRoot(&transport_);
}
