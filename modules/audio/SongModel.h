#pragma once
// The engine's side of the song: every part it created, the top-level track
// list, and the hook that tells the player to publish a new snapshot.
// User-interface thread only; the audio thread never sees these objects.

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "common/FlatPointerMap.h"
#include "common/ModuleInterfaces.h"
#include "modules/audio/ArrangePart.h"
#include "modules/audio/PartPool.h"

namespace kv::audio {

class SoundProperty;

class SongModel {
public:
    struct TopEntry {
        ArrangePart* part = nullptr;
    };
    // sync: the change stops writes to a meter or drops a sound, so the
    // caller waits until the audio thread has let go of the old state.
    using ChangeHook = std::function<void(bool sync)>;

    SongModel();
    ~SongModel();
    SongModel(const SongModel&) = delete;
    SongModel& operator=(const SongModel&) = delete;

    void SetChangeHook(ChangeHook hook) { hook_ = std::move(hook); }
    void Changed(bool sync = false);

    ArrangePart* CreatePart(const KVGUID& type);
    // A new part of that type with default values (the start of a copy).
    ArrangePart* MakePart(const ArrangeType& type);
    void DestroyPart(IArrangeObj* obj);
    SoundProperty* CreateSound(const KVGUID& type, const char* path);
    void DestroySound(IPropertyObj* obj);

    ArrangePart* AsPart(IArrangeObj* obj) const;
    // Every part made and not yet destroyed, placed or not.
    template <typename F>
    void ForEachPart(F&& f) const {
        parts_.ForEach([&](const ArrangePart& part) { f(part); });
    }
    // The same for the tracks alone (a song has a few dozen among thousands of clips).
    template <typename F>
    void ForEachTrack(F&& f) const {
        for (const ArrangePart* track : tracks_) f(*track);
    }
    // Frees every part at once (the document has forgotten the whole song);
    // the top level is empty by then. The sounds stay until handed back.
    // A freed track's meter pair is never written again: its owner may free
    // it at once.
    void FreeParts();
    SoundProperty* AsSound(IPropertyObj* obj) const;
    // A part's wave slot now holds `now` in place of `before`: the model
    // keeps who uses each sound, so that a sound's end touches only them.
    void SoundUseChanged(ArrangePart* part, SoundProperty* before, SoundProperty* now);

    // Top level.
    const std::vector<std::unique_ptr<TopEntry>>& Top() const { return top_; }
    void* InsertTop(IArrangeObj* obj, int index);
    int TopIndexOf(void* entry) const;
    int MoveTop(void* entry, int index);
    void RemoveTop(void* entry);
    void EmptyTop();
    // End of the last clip that lies before the holder area, in beats.
    double Length() const;

private:
    // Every part made and not yet destroyed; a load asks for each part it
    // places whether it is one of them.
    PartPool<ArrangePart> parts_;

    // Every sound made and not yet destroyed, owned here.
    template <class T>
    struct Owned {
        Owned() = default;
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        ~Owned() { DeleteAll(); }
        void DeleteAll() {
            map.ForEach([](T*, T* item) { delete item; });
            map.Clear();
        }
        FlatPointerMap<T*, T*> map;
    };
    std::unordered_set<const ArrangePart*> tracks_;
    // Each sound lists its users itself (a part holds one sound and knows its
    // place in that list, so that it leaves it in constant time): a load
    // binds every clip and asks here twice whether its sound is one of ours.
    Owned<SoundProperty> sounds_;
    std::vector<std::unique_ptr<TopEntry>> top_;
    ChangeHook hook_;
};

}  // namespace kv::audio
