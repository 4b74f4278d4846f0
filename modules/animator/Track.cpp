/*
 * Keeps a track's clips in a list sorted by start and picks the one to show at the current song
 * time. Locate puts cursor_ on the entry for a time, DrawFirstPass carries it forward, activates a
 * newly reached clip and draws it, and DrawSecondPass draws the blended part of the same entry
 * without moving the cursor. Inserting, moving and removing an entry end with Locate at the stored
 * time. The handles given out are addresses of list nodes, so an entry has to keep its node while
 * it is on the track.
 */
#include "modules/animator/Track.h"

#include <iterator>

#include "common/KvIds.h"

namespace kv::animator {
namespace {

using Guard = std::lock_guard<ModuleLock>;

struct TrackParam {
    const KVGUID* id;
    PARAMTYPE type;
    const char* descr;
};
// The place in this table is the parameter index: the cases in GetParamByIndex and SetParamByIndex
// and the count of 5 in GetParamCnt have to change together with it.
const TrackParam kTrackParams[5] = {
    {&KvId::Mute, PT_INT, "Mute"},
    {&KvId::TrackStereoBuffer, PT_INT, "Stereo"},
    {&KvId::TrackRingBuffer, PT_INT, "Ringbuffer"},
    {&KvId::TrackBufferLen, PT_INT, "Bufferlen"},
    {&KvId::TrackBufferAdress, PT_POINTER, "Bufferadress"},
};

// Gives -1 for an unknown id; the ByIndex methods then fall into their default case and change
// nothing.
int TrackParamIndex(const KVGUID& id) {
    for (int i = 0; i < 5; ++i)
        if (*kTrackParams[i].id == id) return i;
    return -1;
}

// Null for a null object as well as for one that is not a CParamOwner, so one test of the result
// covers both.
CParamOwner* AsClip(IArrangeObj* obj) { return dynamic_cast<CParamOwner*>(obj); }

}  // namespace

void CTrackBase::GetParamGUID(int index, KVGUID& out) {
    if (index >= 0 && index < 5) out = *kTrackParams[index].id;
}

void CTrackBase::GetParam(const KVGUID& id, UNIPARAM& out) { GetParamByIndex(TrackParamIndex(id), out); }

void CTrackBase::GetParamByIndex(int index, UNIPARAM& out) {
    Guard guard(lock_);
    switch (index) {
        case 0:
            out.iVal = mute_;
            break;
        case 1:
            out.iVal = stereoBuffer_;
            break;
        case 2:
            out.iVal = ringBuffer_;
            break;
        case 3:
            out.iVal = bufferLen_;
            break;
        case 4:
            out.pVal = bufferAddress_;
            break;
        default:
            break;
    }
}

PARAMTYPE CTrackBase::GetParamType(int index) { return index >= 0 && index < 5 ? kTrackParams[index].type : PT_INT; }

const char* CTrackBase::GetParamDescr(int index) {
    return index >= 0 && index < 5 ? kTrackParams[index].descr : nullptr;
}

void CTrackBase::SetParam(const KVGUID& id, const UNIPARAM& value) { SetParamByIndex(TrackParamIndex(id), value); }

void CTrackBase::SetParamByIndex(int index, const UNIPARAM& value) {
    Guard guard(lock_);
    switch (index) {
        case 0:
            mute_ = value.iVal;
            break;
        case 1:
            stereoBuffer_ = value.iVal;
            break;
        case 2:
            ringBuffer_ = value.iVal;
            break;
        case 3:
            bufferLen_ = value.iVal;
            break;
        case 4:
            bufferAddress_ = value.pVal;
            break;
        default:
            break;
    }
}

void CTrackBase::GetModuleGUID(KVGUID& out) { out = KvId::AnimatorModule; }

// Only compares addresses and never dereferences the handle, so a null or unknown one simply gives
// end().
CTrackBase::Entries::iterator CTrackBase::Find(void* entry) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (&*it == entry) return it;
    return entries_.end();
}

// The first entry starting at or after position, which keeps the list sorted. With starts 0, 4 and
// 8, a new entry at 4 lands in front of the old 4.
CTrackBase::Entries::iterator CTrackBase::Place(Entries::iterator from, double position) {
    for (auto it = from; it != entries_.end(); ++it)
        if (it->position >= position) return it;
    return entries_.end();
}

void CTrackBase::RemoveAllChildren() {
    Guard guard(lock_);
    entries_.clear();
    // The cursor and both pointers referred to nodes that are gone now.
    cursor_ = entries_.end();
    activated_ = nullptr;
    pending_ = nullptr;
}

// A clip that lies on the track twice is listed twice.
std::vector<CParamOwner*> CTrackBase::MadeClips() {
    Guard guard(lock_);
    std::vector<CParamOwner*> out;
    for (const Entry& e : entries_)
        if (e.clip != nullptr && e.clip->MadeByModule()) out.push_back(e.clip);
    return out;
}

IArrangeObj* CTrackBase::GetChildObj(void* entry) {
    Guard guard(lock_);
    auto it = Find(entry);
    return it == entries_.end() ? nullptr : it->obj;
}

void* CTrackBase::GetChild(int index) {
    Guard guard(lock_);
    if (entries_.empty()) return nullptr;
    // An index out of range, -1 included, gives the last entry; only an empty track gives null.
    if (index < 0 || index >= int(entries_.size())) return &entries_.back();
    return &*std::next(entries_.begin(), index);
}

int CTrackBase::GetChildCnt() {
    Guard guard(lock_);
    return int(entries_.size());
}

double CTrackBase::GetLength(void* entry) {
    Guard guard(lock_);
    auto it = Find(entry);
    return it == entries_.end() ? 0.0 : it->length;
}

double CTrackBase::GetTotalLength() {
    Guard guard(lock_);
    return entries_.empty() ? 0.0 : entries_.back().position + entries_.back().length;
}

double CTrackBase::GetPosition(void* entry) {
    Guard guard(lock_);
    auto it = Find(entry);
    return it == entries_.end() ? 0.0 : it->position;
}

double CTrackBase::GetOffset(void* entry) {
    Guard guard(lock_);
    auto it = Find(entry);
    return it == entries_.end() ? 0.0 : it->offset;
}

void* CTrackBase::InsertArrangeObj(IArrangeObj* clip, double position, double length, double offset) {
    Guard guard(lock_);
    auto it = entries_.insert(Place(entries_.begin(), position), Entry{clip, AsClip(clip), position, length, offset});
    // The new entry may cover the current time, so the cursor is worked out again. Locate takes
    // the lock a second time, which the recursive mutex allows.
    Locate(storedTime_);
    return &*it;
}

void* CTrackBase::MoveArrangeObj(void* entry, double position, double length, double offset) {
    Guard guard(lock_);
    auto it = Find(entry);
    if (it == entries_.end()) return nullptr;
    it->position = position;
    it->length = length;
    it->offset = offset;
    // Re-sorted among the others; the entry itself stays where it is in memory.
    Entries rest;
    // Taking the node out first keeps Place from comparing the entry with itself. Splicing leaves
    // iterators and addresses valid, so cursor_, activated_, pending_ and the caller's handle
    // still refer to this entry.
    rest.splice(rest.begin(), entries_, it);
    entries_.splice(Place(entries_.begin(), position), rest, rest.begin());
    Locate(storedTime_);
    return entry;
}

void* CTrackBase::MoveArrangeObjToOther(void* entry, IArrangeObj* other, double position) {
    if (other == nullptr) return nullptr;
    Entry copy;
    {
        // The entry is copied and this guard released before the other object is called. The
        // removal below waits for a successful insertion, so a refused move leaves this track as
        // it was.
        Guard guard(lock_);
        auto it = Find(entry);
        if (it == entries_.end()) return nullptr;
        copy = *it;
    }
    void* moved = other->InsertArrangeObj(copy.obj, position, copy.length, copy.offset);
    if (moved != nullptr && other != this) RemoveArrangeObj(entry);
    return moved;
}

int CTrackBase::IsChildDropable(void* entry) {
    IArrangeObj* obj = GetChildObj(entry);
    return obj != nullptr && Dropable(obj) ? 1 : 0;
}

bool CTrackBase::Dropable(IArrangeObj* clip) {
    if (clip == nullptr) return false;
    KVGUID type{};
    clip->GetGUID(type);
    return IsDropable(type) != 0;
}

void CTrackBase::RemoveArrangeObj(void* entry) {
    Guard guard(lock_);
    auto it = Find(entry);
    if (it == entries_.end()) return;
    // Erasing invalidates what refers to the node, so the cursor first steps back one entry, or to
    // end() when the first one goes, and the activation pointers are dropped.
    if (it == cursor_) cursor_ = it == entries_.begin() ? entries_.end() : std::prev(it);
    if (activated_ == &*it) activated_ = nullptr;
    if (pending_ == &*it) pending_ = nullptr;
    entries_.erase(it);
    Locate(storedTime_);
}

void CTrackBase::SetChildObj(void* entry, IArrangeObj* clip) {
    Guard guard(lock_);
    auto it = Find(entry);
    if (it == entries_.end()) return;
    // Forgetting the activation makes the next first pass activate the new object's clip, although
    // the entry and its address stay the same.
    if (activated_ == &*it) activated_ = nullptr;
    if (pending_ == &*it) pending_ = nullptr;
    it->obj = clip;
    it->clip = AsClip(clip);
}

// Walks the sorted list: an entry that has ended puts the cursor on the following one, an entry
// that has begun takes it. With clips at 0 to 4 and 8 to 12, time 5 leaves the cursor waiting on
// the second, covers is false and an activated clip becomes pending.
void CTrackBase::Locate(double time) {
    Guard guard(lock_);
    if (cursor_ == entries_.end() || time > storedTime_ || time < cursor_->position) cursor_ = entries_.begin();
    storedTime_ = time;
    for (auto it = cursor_; it != entries_.end(); ++it) {
        if (time >= it->position + it->length) {
            cursor_ = std::next(it);
        } else if (time > it->position) {
            cursor_ = it;
        }
    }
    bool covers = cursor_ != entries_.end() && cursor_->position <= time && time < cursor_->position + cursor_->length;
    // Still inside the activated clip, which plays on without a new Activate.
    if (covers && activated_ == &*cursor_) return;
    // The clip left behind is told to stop by the next first pass, on the
    // drawing thread: this may run on the clock thread.
    if (activated_ != nullptr && pending_ == nullptr) pending_ = activated_;
    // At most one of activated_ and pending_ is set. Several relocations before the next first
    // pass keep the clip that was really activated.
    activated_ = nullptr;
}

void CTrackBase::CopyWords(RenderContext& rc) const {
    rc.bufferAddress = bufferAddress_;
    rc.bufferLen = bufferLen_;
    rc.unnamedWord = unnamedWord_;
    rc.stereoBuffer = stereoBuffer_;
    rc.ringBuffer = ringBuffer_;
}

bool CTrackBase::Drawable(const Entry& e) const {
    return mute_ != 1 && e.clip != nullptr && e.clip->SwitchedOff() != 1;
}

void CTrackBase::DrawFirstPass(RenderContext& rc) {
    Guard guard(lock_);
    if (cursor_ == entries_.end() || cursor_->position > rc.time) return NoClipHook(rc);
    // Time may have moved on since Locate, so the cursor catches up here. Of overlapping clips the
    // one that starts last wins: with starts 0, 4 and 6, time 7 goes to the third.
    for (auto next = std::next(cursor_); next != entries_.end() && next->position <= rc.time; next = std::next(cursor_))
        cursor_ = next;
    if (cursor_->position + cursor_->length <= rc.time) {
        cursor_ = entries_.end();
        return NoClipHook(rc);
    }
    Entry& e = *cursor_;
    if (!Drawable(e)) return NoClipHook(rc);
    // Comes before the activation because ActivateHook hands the clip the same context.
    CopyWords(rc);
    if (activated_ != &e) {
        // The clip shown before hears Deactivate just ahead of the new one's Activate. After a
        // jump out of a clip and back, pending_ is the same entry, which is then stopped and
        // started again.
        const Entry* previous = activated_ != nullptr ? activated_ : pending_;
        if (previous != nullptr && previous->clip != nullptr) previous->clip->Deactivate();
        pending_ = nullptr;
        activated_ = &e;
        ActivateHook(*e.clip, rc);
    }
    double time = rc.time;
    // The clip sees song time plus its offset: 10 with an offset of -8 is 2. The song time is put
    // back afterwards because rc belongs to the caller.
    rc.time = time + e.offset;
    DrawHook(*e.clip, rc);
    rc.time = time;
}

void CTrackBase::DrawSecondPass(RenderContext& rc) {
    Guard guard(lock_);
    if (cursor_ == entries_.end()) return;
    Entry& e = *cursor_;
    // The cursor may be waiting on an entry that has not begun, so the span is tested here. Its
    // end is exclusive: position 4 and length 4 cover 4 up to, but not including, 8.
    if (!(e.position <= rc.time && rc.time < e.position + e.length) || mute_ != 0 || e.clip == nullptr ||
        e.clip->SwitchedOff() != 0)
        return;
    CopyWords(rc);
    double time = rc.time;
    rc.time = time + e.offset;
    e.clip->DrawBlended(rc);
    rc.time = time;
}

void CTrackBase::StopActive() {
    Guard guard(lock_);
    // A clip left behind by a relocation is still owed its Deactivate, so it is told as well as
    // the current one.
    if (pending_ != nullptr && pending_->clip != nullptr) pending_->clip->Deactivate();
    pending_ = nullptr;
    if (activated_ != nullptr && activated_->clip != nullptr) activated_->clip->Deactivate();
}

// The object need not lie on the track: no entry, offset or activation is involved.
void CTrackBase::PreviewSecondPass(IArrangeObj* obj, RenderContext& rc) {
    CParamOwner* clip = AsClip(obj);
    if (clip != nullptr && Dropable(obj)) clip->DrawBlended(rc);
}

void CAnimObjectTrack::GetGUID(KVGUID& out) { out = KvId::ObjectTrack; }

int CAnimObjectTrack::IsDropable(const KVGUID& type) {
    return type == KvId::VimbarTunnel || type == KvId::_3DSClip || type == KvId::VezezeVazev ||
                   type == KvId::VimbarLSystem
               ? 1
               : 0;
}

void CAnimObjectTrack::PreviewFirstPass(IArrangeObj* obj, RenderContext& rc) {
    CParamOwner* clip = AsClip(obj);
    if (clip != nullptr && Dropable(obj)) clip->Draw(rc);
}

void CAnimBackgroundTrack::GetGUID(KVGUID& out) { out = KvId::BackgroundTrack; }

int CAnimBackgroundTrack::IsDropable(const KVGUID& type) {
    return type == KvId::AniFluids || type == KvId::Skybox || type == KvId::Skywall ? 1 : 0;
}

void CAnimBackgroundTrack::PreviewFirstPass(IArrangeObj* obj, RenderContext& rc) {
    CParamOwner* clip = AsClip(obj);
    if (clip != nullptr && Dropable(obj)) {
        // Goes through DrawHook so that the preview gets the track's own camera and light.
        DrawHook(*clip, rc);
    } else {
        NoClipHook(rc);
    }
}

// The pointers stay in rc after the clip has drawn and lead into this track, so rc must not be
// used beyond the track's life.
void CAnimBackgroundTrack::DrawHook(CParamOwner& clip, RenderContext& rc) {
    rc.camera = &clipCamera_;
    rc.light = &clipLight_;
    clip.Draw(rc);
}

// Sets camera and light itself because activation runs before DrawHook.
void CAnimBackgroundTrack::ActivateHook(CParamOwner& clip, RenderContext& rc) {
    rc.camera = &clipCamera_;
    rc.light = &clipLight_;
    clip.Activate(rc);
}

}  // namespace kv::animator
