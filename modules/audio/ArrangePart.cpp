/*
 * Keeps one part's ordered placements of child parts, its parameters and its bound sound, and
 * reports edits to the song model. Callers hold a placement as an opaque entry pointer, which the
 * entry methods first look up with IndexOf, so a pointer that is not in the list changes nothing
 * and reads as null or zero. Insertions and moves keep children_ sorted by position. The part owns
 * its entries but not the child parts or the sound, which belong to the model; the model calls
 * ForgetPart and ForgetSound when one of them goes.
 */
#include "modules/audio/ArrangePart.h"

#include <algorithm>

#include "common/KvIds.h"
#include "modules/audio/EngineConstants.h"
#include "modules/audio/SongModel.h"
#include "modules/audio/SoundProperty.h"

namespace kv::audio {

namespace {

// Which child type each type takes.
KVGUID ChildTypeOf(const KVGUID& type) {
    using namespace KvId;
    if (type == AudioTrack) return AudioClip;
    if (type == HyperTrack) return HyperClip;
    if (type == BassTrack) return BassClip;
    if (type == DrumTrack) return DrumClip;
    if (type == ChordTrack) return ChordClip;
    if (type == HyperClip) return HyperStroke;
    if (type == BassClip) return BassStroke;
    if (type == DrumClip) return DrumStroke;
    if (type == ChordClip) return ChordStroke;
    if (type == DrumStroke) return Pad;
    // An empty id means that the type takes no children, as with the strokes other than
    // DrumStroke.
    return KVGUID{};
}

}  // namespace

// Only the address of the type is kept, so the ArrangeType must outlive the part.
ArrangePart::ArrangePart(SongModel& model, const ArrangeType& type)
    : model_(model),
      type_(&type),
      // A stroke lists only what was written: readers tell "no accent" from 1.0.
      params_(ParamsOf(type.id), type.kind == PartKind::Stroke) {}

void ArrangePart::SetParam(const KVGUID& id, const UNIPARAM& value) {
    if (!params_.Set(id, value)) return;
    // A new meter address must not be written through the old one afterwards.
    model_.Changed(id == KvId::TrackVU);
}

// The index counts through the type's full table, not the part's listed parameters, so a stroke's
// parameter can be reached here before it has been written.
void ArrangePart::SetParamByIndex(int index, const UNIPARAM& value) {
    const auto specs = ParamsOf(type_->id);
    if (index < 0 || index >= static_cast<int>(specs.size())) return;
    SetParam(specs[static_cast<std::size_t>(index)].id, value);
}

void ArrangePart::GetModuleGUID(KVGUID& out) { out = KvId::AudioEngine; }

// Copies the parameter values only; children and sound are not carried over. The copy is made by
// the model, so when copying the values throws, it has to be handed back there before the
// exception goes on.
IArrangeObj* ArrangePart::Clone() {
    ArrangePart* copy = model_.MakePart(*type_);
    try {
        copy->params_.CopyValuesFrom(params_);
    } catch (...) {
        model_.DestroyPart(copy);
        throw;
    }
    return copy;
}

// Compares addresses and never reads through the given pointer, so null or a foreign pointer
// simply yields -1. The search is linear in the number of children.
int ArrangePart::IndexOf(void* entry) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == entry) return static_cast<int>(i);
    return -1;
}

void ArrangePart::RemoveAllChildren() {
    if (children_.empty()) return;
    children_.clear();
    freeEntries_.clear();
    entryBlocks_.clear();
    // With no block left, a full count makes the next NewEntry open one instead of calling back()
    // on an empty list.
    usedInLastBlock_ = kEntriesPerBlock;
    model_.Changed();
}

IArrangeObj* ArrangePart::GetChildObj(void* entry) {
    const int i = IndexOf(entry);
    return i < 0 ? nullptr : children_[static_cast<std::size_t>(i)]->child;
}

void* ArrangePart::GetChild(int index) {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

double ArrangePart::GetLength(void* entry) {
    const int i = IndexOf(entry);
    return i < 0 ? 0.0 : children_[static_cast<std::size_t>(i)]->length;
}

double ArrangePart::GetPosition(void* entry) {
    const int i = IndexOf(entry);
    return i < 0 ? 0.0 : children_[static_cast<std::size_t>(i)]->position;
}

double ArrangePart::GetOffset(void* entry) {
    const int i = IndexOf(entry);
    return i < 0 ? 0.0 : children_[static_cast<std::size_t>(i)]->offset;
}

double ArrangePart::TotalLength() const {
    double end = 0.0;
    // The last child by position need not end last: one at 0 with length 8 and one at 4 with
    // length 2 give 8, not 6. Hence each end is compared.
    for (const auto& e : children_) end = std::max(end, e->position + e->length);
    if (children_.empty() && sound_ != nullptr && sound_->GetSound())
        end = static_cast<double>(sound_->GetSound()->Frames()) / kNativeFramesPerBeat;
    return end;
}

IPropertyObj* ArrangePart::GetPropertyObj(const KVGUID& slot) {
    return HasWaveSlot() && slot == KvId::WaveSlot ? sound_ : nullptr;
}

IPropertyObj* ArrangePart::GetPropertyObjByIndex(int index) { return HasWaveSlot() && index == 0 ? sound_ : nullptr; }

int ArrangePart::GetPropertySlotCnt() { return HasWaveSlot() ? 1 : 0; }

const char* ArrangePart::GetPropertySlotDescr(int index) { return HasWaveSlot() && index == 0 ? "Sound" : ""; }

void ArrangePart::GetPropertySlotGUID(int index, KVGUID& out) {
    if (HasWaveSlot() && index == 0) out = KvId::WaveSlot;
}

// Expects the entry's new position to be set already. The entry is found by address and taken out
// before the search, because upper_bound needs the remaining list to be in order. With positions
// 0, 4, 4, moving the first to 4 makes it the third. The erase leaves room for one pointer, so the
// insert does not allocate.
void ArrangePart::Resort(Entry* moved) {
    // Keep position order; an entry moved to an occupied position goes after
    // the ones already there.
    auto it = std::find(children_.begin(), children_.end(), moved);
    if (it == children_.end()) return;
    children_.erase(it);
    auto at = std::upper_bound(children_.begin(), children_.end(), moved->position,
                               [](double p, const Entry* e) { return p < e->position; });
    children_.insert(at, moved);
}

ArrangePart::Entry* ArrangePart::NewEntry(const Entry& value) {
    Entry* entry = nullptr;
    if (!freeEntries_.empty()) {
        entry = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        // The block's entries are handed out in order; the list of free ones
        // holds only those removed, so a part with a child or two makes no
        // list at all.
        if (usedInLastBlock_ == kEntriesPerBlock) {
            // Each block is an array of its own, so entries handed out earlier keep their
            // addresses when the list of blocks grows. The count starts at 16, so the first entry
            // opens a block and, with none removed, the 17th opens the second.
            entryBlocks_.push_back(std::make_unique<Entry[]>(kEntriesPerBlock));
            usedInLastBlock_ = 0;
        }
        entry = &entryBlocks_.back()[usedInLastBlock_++];
    }
    *entry = value;
    return entry;
}

// Refuses anything the model does not know as a part, and the part itself. The type is not checked
// here; IsDropable answers that. One child may be placed several times, each time with its own
// entry, and a new entry goes after those at the same position.
void* ArrangePart::InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) {
    ArrangePart* part = model_.AsPart(child);
    if (part == nullptr || part == this) return nullptr;
    Entry* entry = NewEntry(Entry{part, position, length, offset});
    auto at = std::upper_bound(children_.begin(), children_.end(), position,
                               [](double p, const Entry* e) { return p < e->position; });
    children_.insert(at, entry);
    model_.Changed();
    return entry;
}

void* ArrangePart::MoveArrangeObj(void* entry, double position, double length, double offset) {
    const int i = IndexOf(entry);
    if (i < 0) return nullptr;
    Entry* e = children_[static_cast<std::size_t>(i)];
    e->position = position;
    e->length = length;
    e->offset = offset;
    Resort(e);
    model_.Changed();
    return e;
}

// An entry lives in the blocks of its part, so it cannot travel: the values are copied, the entry
// is freed here and the target makes another. The caller must go on with the returned pointer.
// When the target is this same part, the entry and its pointer stay.
void* ArrangePart::MoveArrangeObjToOther(void* entry, IArrangeObj* newParent, double position) {
    const int i = IndexOf(entry);
    if (i < 0) return nullptr;
    ArrangePart* target = model_.AsPart(newParent);
    Entry* e = children_[static_cast<std::size_t>(i)];
    if (target == nullptr) return nullptr;
    if (target == this) return MoveArrangeObj(entry, position, e->length, e->offset);
    const Entry copy = *e;
    children_.erase(children_.begin() + i);
    FreeEntry(e);
    return target->InsertArrangeObj(copy.child, position, copy.length, copy.offset);
}

int ArrangePart::IsDropable(const KVGUID& type) {
    const KVGUID child = ChildTypeOf(type_->id);
    // The test for the empty id keeps a childless type from matching an empty type passed in.
    return child != KVGUID{} && child == type ? 1 : 0;
}

int ArrangePart::IsChildDropable(void* entry) {
    const int i = IndexOf(entry);
    if (i < 0) return 0;
    return IsDropable(children_[static_cast<std::size_t>(i)]->child->Type().id);
}

int ArrangePart::AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) {
    return HasWaveSlot() && slot == KvId::WaveSlot && model_.AsSound(prop) != nullptr ? 1 : 0;
}

void ArrangePart::RemoveArrangeObj(void* entry) {
    const int i = IndexOf(entry);
    if (i < 0) return;
    // The entry must be read from the list before the erase, which shifts the later ones down. The
    // child part itself lives on.
    FreeEntry(children_[static_cast<std::size_t>(i)]);
    children_.erase(children_.begin() + i);
    model_.Changed();
}

// Swaps the part behind a placement while the entry pointer, position, length and offset stay, so
// no sorting is needed.
void ArrangePart::SetChildObj(void* entry, IArrangeObj* obj) {
    const int i = IndexOf(entry);
    ArrangePart* part = model_.AsPart(obj);
    if (i < 0 || part == nullptr || part == this) return;
    children_[static_cast<std::size_t>(i)]->child = part;
    model_.Changed();
}

void ArrangePart::SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) {
    if (!HasWaveSlot() || slot != KvId::WaveSlot) return;
    SoundProperty* sound = prop == nullptr ? nullptr : model_.AsSound(prop);
    // Null unbinds the sound, but an object that is not one of the model's sounds leaves the
    // present binding alone.
    if (prop != nullptr && sound == nullptr) return;
    // The model needs both the old and the new sound to keep its lists of users, so this comes
    // before sound_ is overwritten.
    model_.SoundUseChanged(this, sound_, sound);
    sound_ = sound;
    model_.Changed();
}

void ArrangePart::SetPropertyObjByIndex(int index, IPropertyObj* prop) {
    if (index == 0) SetPropertyObj(KvId::WaveSlot, prop);
}

// Drops every placement of the part, since it may be placed more than once. erase_if asks once per
// element, so no entry is freed twice. Unlike RemoveArrangeObj, this sends no Changed.
void ArrangePart::ForgetPart(const ArrangePart* part) {
    std::erase_if(children_, [&](Entry* e) {
        if (e->child != part) return false;
        FreeEntry(e);
        return true;
    });
}

void ArrangePart::ForgetSound(const SoundProperty* sound) {
    if (sound_ == sound) sound_ = nullptr;
}

}  // namespace kv::audio
