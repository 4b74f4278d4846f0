#include "modules/audio/SongModel.h"

#include <algorithm>

#include "modules/audio/ArrangePart.h"
#include "modules/audio/EngineConstants.h"
#include "modules/audio/SoundProperty.h"

namespace kv::audio {

SongModel::SongModel() = default;
SongModel::~SongModel() = default;

void SongModel::Changed(bool sync) {
    if (hook_) hook_(sync);
}

ArrangePart* SongModel::MakePart(const ArrangeType& type) {
    ArrangePart* part = parts_.Make(*this, type);
    if (part->Kind() == PartKind::Track) {
        try {
            tracks_.insert(part);
        } catch (...) {
            parts_.Destroy(part);
            throw;
        }
    }
    return part;
}

ArrangePart* SongModel::CreatePart(const KVGUID& type) {
    const ArrangeType* t = FindArrangeType(type);
    return t != nullptr ? MakePart(*t) : nullptr;
}

void SongModel::FreeParts() {
    tracks_.clear();
    // Only parts use sounds.
    sounds_.map.ForEach([](SoundProperty*, SoundProperty* sound) { sound->users_.clear(); });
    parts_.Clear();
}

void SongModel::DestroyPart(IArrangeObj* obj) {
    ArrangePart* part = AsPart(obj);
    if (part == nullptr) return;
    // The document removes placements first; a caller that did not must not
    // leave entries that point at freed memory.
    parts_.ForEach([&](ArrangePart& p) { p.ForgetPart(part); });
    std::erase_if(top_, [&](const auto& e) { return e->part == part; });
    // Snapshots hold no part pointers and keep their sounds alive; only a
    // track's meter address must be let go before the caller frees it.
    Changed(part->Kind() == PartKind::Track);
    SoundUseChanged(part, part->Sound(), nullptr);
    tracks_.erase(part);
    parts_.Destroy(part);
}

SoundProperty* SongModel::CreateSound(const KVGUID& type, const char* path) {
    if (PropertyTypeDescr(type) == nullptr) return nullptr;
    auto sound = std::make_unique<SoundProperty>(*this, type, path);
    SoundProperty* raw = sound.get();
    sounds_.map.Insert(raw, raw);
    sound.release();  // the table owns it now
    return raw;
}

void SongModel::DestroySound(IPropertyObj* obj) {
    SoundProperty* sound = AsSound(obj);
    if (sound == nullptr) return;
    // Only the parts that hold it: emptying a song hands every sound back,
    // and a pass over all parts for each would grow with their square.
    for (ArrangePart* p : sound->users_) p->ForgetSound(sound);
    sound->users_.clear();
    Changed();
    sounds_.map.Erase(sound);
    delete sound;
}

void SongModel::SoundUseChanged(ArrangePart* part, SoundProperty* before, SoundProperty* now) {
    if (before == now) return;
    if (before != nullptr) {
        std::vector<ArrangePart*>& list = before->users_;
        std::size_t at = part->soundUserAt_;
        if (at >= list.size() || list[at] != part)
            at = static_cast<std::size_t>(std::find(list.begin(), list.end(), part) - list.begin());
        if (at < list.size()) {
            // The last user takes the place of the one that leaves.
            list[at] = list.back();
            list[at]->soundUserAt_ = at;
            list.pop_back();
        }
    }
    if (now != nullptr) {
        std::vector<ArrangePart*>& list = now->users_;
        part->soundUserAt_ = list.size();
        list.push_back(part);
    }
}

ArrangePart* SongModel::AsPart(IArrangeObj* obj) const {
    if (obj == nullptr) return nullptr;
    auto* part = static_cast<ArrangePart*>(obj);
    // Only a pointer found in the table is dereferenced as ours.
    return parts_.Holds(part) ? part : nullptr;
}

SoundProperty* SongModel::AsSound(IPropertyObj* obj) const {
    if (obj == nullptr) return nullptr;
    auto* sound = static_cast<SoundProperty*>(obj);
    return sounds_.map.Find(sound) != nullptr ? sound : nullptr;
}

void* SongModel::InsertTop(IArrangeObj* obj, int index) {
    ArrangePart* part = AsPart(obj);
    if (part == nullptr || part->Kind() != PartKind::Track) return nullptr;
    auto entry = std::make_unique<TopEntry>(TopEntry{part});
    TopEntry* raw = entry.get();
    const int size = static_cast<int>(top_.size());
    const int at = index < 0 || index > size ? size : index;
    top_.insert(top_.begin() + at, std::move(entry));
    Changed();
    return raw;
}

int SongModel::TopIndexOf(void* entry) const {
    for (std::size_t i = 0; i < top_.size(); ++i)
        if (top_[i].get() == entry) return static_cast<int>(i);
    return -1;
}

int SongModel::MoveTop(void* entry, int index) {
    const int from = TopIndexOf(entry);
    if (from < 0) return -1;
    std::unique_ptr<TopEntry> keep = std::move(top_[static_cast<std::size_t>(from)]);
    top_.erase(top_.begin() + from);
    const int size = static_cast<int>(top_.size());
    const int at = index < 0 || index > size ? size : index;
    top_.insert(top_.begin() + at, std::move(keep));
    Changed();
    return at;
}

void SongModel::RemoveTop(void* entry) {
    const int i = TopIndexOf(entry);
    if (i < 0) return;
    top_.erase(top_.begin() + i);
    Changed(true);
}

void SongModel::EmptyTop() {
    top_.clear();
    Changed(true);
}

double SongModel::Length() const {
    double end = 0.0;
    for (const auto& t : top_) {
        for (const auto& clip : t->part->Children()) {
            if (clip->position >= kHolderBeat) continue;
            end = std::max(end, std::min(clip->position + clip->length, kHolderBeat));
        }
    }
    return end;
}

}  // namespace kv::audio
