/*
 * Keeps a record for each clip of one document track and carries edits to both the records and the
 * document. The clips vector owns the records, while currentClip and lastAudioClip are plain
 * pointers into it, so whatever takes a record out must clear them. Adding or moving a clip only
 * marks the list unsorted; FindClipAt sorts it when an order is next needed. A load reads the
 * track's children one by one through AddClipFromDocument, sharing the text of each sound among
 * its clips.
 */
#include "bridge/patterns/TrackObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "bridge/patterns/BarGrid.h"
#include "bridge/patterns/BlockFolders.h"
#include "common/CaseFolding.h"

// One pointer for all track objects; while it is null, a pattern export fails.
IPlayer* TrackObject::enginePlayer_ = nullptr;

namespace {
// Half of a quarter beat, compared strictly, so of two clips a quarter beat apart at most one can
// match a position.
constexpr double kFindTolerance = 0.125;

// Whole beats kept, the fraction cut to two decimals and then down to a quarter beat.
double RoundToQuarter(double p) {
    // 3.87 splits into 3 and 0.87, which holds three whole quarters, so the result is 3.75. The
    // 1e-9 makes up for products that land just under a whole number: 0.29 * 100 is slightly below
    // 29 in binary and would otherwise be cut to 28.
    const double whole = std::floor(p);
    const double fraction = std::floor((p - whole) * 100.0 + 1e-9) / 100.0;
    return whole + std::floor(fraction / 0.25 + 1e-9) * 0.25;
}
// Floor, unlike a cast, also takes a position inside a bar before zero down to the start of that
// bar.
double RoundToBar(double p) { return std::floor(p / kBeatsPerBar) * kBeatsPerBar; }
// A length beyond what an int holds would make the conversion undefined.
int ByteLength(double beats) {
    return static_cast<int>(std::clamp(beats * kBytesPerBeat, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
}  // namespace

TrackObject::TrackObject(const KVGUID& trackType_, const KVGUID& clipType_, const KVGUID& strokeType_, int rows)
    : clipType(clipType_), strokeType(strokeType_), trackType(trackType_), strokeRows(rows) {}

// ---------------------------------------------------------------- clips

ClipRecord* TrackObject::CreateClip(double position, double length, double offset, const std::string& name,
                                    const std::string& path, bool fromFile, int colour, int leftOffset, int leftLength,
                                    int rightOffset, int rightLength, int blockId) {
    // On success the record belongs to clips and the result is a plain pointer to it, valid until
    // the clip is removed. Null means that no clip was added.
    QuietListener quiet(controllerListening);
    // The document orders a track's clips by position: a NaN would break that order.
    if (!std::isfinite(position) || !std::isfinite(length)) return nullptr;
    // -1.0 stands for the current position; other negative positions are refused.
    if (position < 0.0 && position != -1.0) return nullptr;
    if (length < 0.0) return nullptr;
    ILoaderTarget& doc = PatternDoc();
    // A pattern track does not get a second clip at the position it already stands at: the
    // existing one is made current and returned. Audio tracks skip this, so several clips may
    // start at one place.
    if (!IsAudioTrack()) {
        if (currentClip != nullptr && currentPosition == position) return currentClip;
        if (currentPosition == position)
            if (ClipRecord* found = FindClipAt(currentPosition)) return currentClip = found;
    }
    auto record = std::make_unique<ClipRecord>();
    record->strokeType = strokeType;
    record->clipType = clipType;
    record->offset = offset;

    // Audio clips snap down to a quarter beat, pattern clips to the start of a bar.
    auto round = IsAudioTrack() ? RoundToQuarter : RoundToBar;
    // The current position itself is snapped, because the clip takes its place from it. On an
    // audio track at 5.3, a call with -1.0 puts the clip at 5.25.
    currentPosition = round(currentPosition);
    if (position != -1.0) currentPosition = round(position);
    record->position = currentPosition;
    record->length = length;

    record->clip = doc.CreateArrangeObj(clipType);
    if (record->clip == nullptr) return nullptr;
    if (fromFile) {
        if (!path.empty()) record->SetSoundFromFile(path, name, blockId);
    } else {
        record->SetSoundFromBlock(path, name, leftOffset, rightOffset, leftLength, rightLength, length,
                                  ByteLength(length), blockId);
        // Set again so that the record holds the length asked for, whatever the sound setup left
        // in it.
        record->length = length;
        doc.SetObjParam(record->clip, KvId::ClipText, UniText(name.c_str()));
    }
    // A colour of -1 means none was given: the track's colourIndex is used, and if that is -1 too,
    // the clip's colour is left alone.
    if (colour != -1)
        record->SetColour(colour);
    else if (colourIndex != -1)
        record->SetColour(colourIndex);

    record->entry = doc.InsertArrangeObj(record->clip, track, record->position, length, 0.0);
    if (record->entry == nullptr) {
        // The track refused the clip: nothing of it may stay in the song.
        record->ReleaseSound();
        doc.DestroyArrangeObj(record->clip);
        return nullptr;
    }
    // Taken before the move; the record stays at its heap address when the vector grows.
    ClipRecord* made = record.get();
    clips.push_back(std::move(record));
    sorted = false;
    currentClip = made;
    if (IsAudioTrack()) lastAudioClip = made;
    return made;
}

// Takes ownership of the record. One that already has a clip object is only filed in the list, and
// the document is not asked to place it. One without a clip object is dropped and a fresh clip is
// made through CreateClip.
int TrackObject::InsertRecord(std::unique_ptr<ClipRecord> record, double position, double length, double offset,
                              const std::string& name) {
    QuietListener quiet(controllerListening);
    if (!record) return -1;
    record->position = position;
    if (record->clip != nullptr) {
        // A record without a name takes the given name both as its sound's path and as its name.
        if (record->name.empty() && !name.empty()) record->SetSoundFromFile(name, name, -1);
        currentClip = record.get();
        clips.push_back(std::move(record));
        sorted = false;
        return 0;
    }
    return CreateClip(position, length, offset, name, "", true, -1, 0, 0, 0, 0, -1) != nullptr ? 0 : -1;
}

// Hands ownership to the caller without touching the document. Both plain pointers are cleared
// here, so the caller may destroy the record. Erasing keeps the order of the rest, so sorted stays
// as it was.
std::unique_ptr<ClipRecord> TrackObject::DetachRecord(void* clipHandle) {
    const auto it = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c->clip == clipHandle; });
    if (it == clips.end()) return nullptr;
    std::unique_ptr<ClipRecord> record = std::move(*it);
    clips.erase(it);
    if (currentClip == record.get()) currentClip = nullptr;
    if (lastAudioClip == record.get()) lastAudioClip = nullptr;
    return record;
}

// Returns 1 for a handle this track does not know. The flags are independent: remove takes the
// clip off the track, destroy ends the clip object and releases its sound and strokes.
int TrackObject::RemoveClip(void* clipHandle, bool destroy, bool remove) {
    QuietListener quiet(controllerListening);
    if (currentClip != nullptr && currentClip->clip == clipHandle) currentClip = nullptr;
    ClipRecord* record = FindRecord(clipHandle);
    if (record == nullptr) return 1;
    ILoaderTarget& doc = PatternDoc();
    // Sound and strokes go while the clip object still exists, and the object itself is destroyed
    // only after it has left the track.
    if (destroy) {
        record->ReleaseSound();
        record->RemoveAllStrokes();
    }
    if (remove) doc.RemoveArrangeObj(track, record->entry);
    if (destroy) doc.DestroyArrangeObj(record->clip);
    // Without destroy the caller has taken what it needs (the handles); the model goes either way.
    DetachRecord(clipHandle);
    return 0;
}

// The record is taken out, changed and added at the end, which keeps its address and its strokes.
// The moved clip becomes current even if it was not before.
int TrackObject::MoveClip(void* clipHandle, double position, double length, double offset) {
    QuietListener quiet(controllerListening);
    // -1 keeps the length; any other negative one is no length a clip can have.
    if (length < 0.0 && length != -1.0) return -1;
    std::unique_ptr<ClipRecord> record = DetachRecord(clipHandle);
    if (!record) return -1;
    if (length != -1.0) record->length = length;
    // As with the length, -1 keeps the old offset.
    if (offset != -1.0) record->offset = offset;
    record->position = position;
    ClipRecord* moved = record.get();
    clips.push_back(std::move(record));
    sorted = false;
    currentClip = moved;
    // The document may answer with a new entry. It must replace the old one, because RemoveClip
    // and ReleaseClips take the clip off the track through it.
    moved->entry = PatternDoc().MoveArrangeObj(track, moved->entry, position, moved->length, moved->offset);
    return 0;
}

// The caller owns the returned record, which is not in clips; InsertRecord can take it over. The
// strokes are loaded anew from the copied clip object, so that the model describes the copy and
// not the source.
ClipRecord* TrackObject::CopyClip(void* clipHandle) {
    ClipRecord* source = FindRecord(clipHandle);
    if (source == nullptr) throw std::runtime_error("no such clip");
    auto copy = std::make_unique<ClipRecord>(*source);
    copy->clip = PatternDoc().CopyArrangeObj(source->clip);
    copy->LoadStrokes(strokeRows);
    return copy.release();
}

// Builds the record from what the document holds. A clip without a sound keeps an empty name.
void TrackObject::AddClipFromDocument(void* clipEntry) {
    ILoaderTarget& doc = PatternDoc();
    auto record = std::make_unique<ClipRecord>();
    const KvPlacement placed = doc.GetPlacement(track, clipEntry);
    record->entry = clipEntry;
    record->clip = placed.child;
    record->length = placed.length;
    record->position = placed.position;
    record->offset = placed.offset;
    record->clipType = clipType;
    record->strokeType = strokeType;
    record->sound = doc.GetPropertyObj(record->clip, KvId::WaveSlot);
    if (record->sound != nullptr) record->name = SoundText(record->sound);
    record->LoadStrokes(strokeRows);
    clips.push_back(std::move(record));
    sorted = false;
}

// A clip already known gets its new entry and placement but keeps its record, so pointers to it
// stay valid and its strokes are not read again.
void TrackObject::AdoptEntry(void* clipEntry) {
    ILoaderTarget& doc = PatternDoc();
    const KvPlacement placed = doc.GetPlacement(track, clipEntry);
    if (placed.child == nullptr) return;
    if (ClipRecord* known = FindRecord(placed.child)) {
        known->entry = clipEntry;
        known->position = placed.position;
        known->length = placed.length;
        known->offset = placed.offset;
        sorted = false;
        return;
    }
    AddClipFromDocument(clipEntry);
}

void TrackObject::LoadFromDocument(int topLevelIndex) {
    // This text store serves a single track; a caller loading several passes its own to the other
    // overload, so that the tracks share it.
    SoundTexts texts;
    LoadFromDocument(topLevelIndex, texts);
}

void TrackObject::LoadFromDocument(int topLevelIndex, SoundTexts& texts) {
    ILoaderTarget& doc = PatternDoc();
    trackIndex = topLevelIndex;
    // The document answers for its top level when asked with its own interface.
    if (topLevelPosition == nullptr) topLevelPosition = doc.GetChildPos(static_cast<void*>(&doc), topLevelIndex);
    track = doc.GetArrangeObjAt(topLevelPosition);
    loadingTexts_ = &texts;
    // The destructor clears the pointer even when a read throws. Left set, it would point at a
    // store that is gone once the load has ended.
    struct Reading {
        TrackObject& track;
        ~Reading() { track.loadingTexts_ = nullptr; }
    } reading{*this};
    for (int i = 0, n = doc.GetChildPosCnt(track); i < n; ++i) AddClipFromDocument(doc.GetChildPos(track, i));
    Sort();
}

// During a load a hundred clips with one sound cost one path read. Outside a load the path is read
// each time, since it may have changed.
SharedText TrackObject::SoundText(void* sound) {
    const auto read = [&] { return SharedText(PatternDoc().GetPropertyFilePath(sound)); };
    return loadingTexts_ != nullptr ? loadingTexts_->Of(sound, read) : read();
}

// The base has nothing to render; MatrixPattern overrides this.
int TrackObject::ExportClip(const char*, double) { return -1; }

int TrackObject::ReleaseClips(bool destroy) {
    {
        QuietListener quiet(controllerListening);
        ILoaderTarget& doc = PatternDoc();
        // Taken out whole, in position order as before: erasing each from
        // the front moved every later one, a cost that grew with the square
        // of a track's clips.
        std::vector<std::unique_ptr<ClipRecord>> released = std::move(clips);
        // clips is empty throughout the loop, so FindRecord finds none of the records being
        // released.
        clips.clear();
        for (std::unique_ptr<ClipRecord>& owned : released) {
            ClipRecord& record = *owned;
            record.DeleteStrokeRecords();
            if (destroy) record.ReleaseSound();
            // Uses the record's entry, so it has to come before the reset. Without destroy the
            // clip leaves the track but its object and sound live on.
            doc.RemoveArrangeObj(track, record.entry);
            if (destroy) doc.DestroyArrangeObj(record.clip);
            owned.reset();
        }
    }
    currentClip = lastAudioClip = nullptr;
    sorted = true;
    return 0;
}

// Takes the track out of the song before destroying it. The handles are then null, so a second
// call does nothing. The records in clips are not touched here.
void TrackObject::RemoveFromDocument() {
    ILoaderTarget& doc = PatternDoc();
    if (topLevelPosition != nullptr) doc.RemoveArrangeObj(topLevelPosition);
    if (track != nullptr) doc.DestroyArrangeObj(track);
    topLevelPosition = nullptr;
    track = nullptr;
}

// The stable sort keeps clips that start at the same position in their existing order.
void TrackObject::Sort() {
    const auto byPosition = [](const auto& a, const auto& b) { return a->position < b->position; };
    // A track read from the document comes in position order already.
    if (!std::is_sorted(clips.begin(), clips.end(), byPosition))
        std::stable_sort(clips.begin(), clips.end(), byPosition);
    sorted = true;
}

// Returns the first clip less than 0.125 beats away: 4.1 finds a clip at 4.0, 4.125 does not. It
// may reorder clips, so it must not be called while looping over them.
ClipRecord* TrackObject::FindClipAt(double position) {
    if (!sorted) Sort();
    for (const auto& c : clips)
        if (std::fabs(c->position - position) < kFindTolerance) return c.get();
    return nullptr;
}

// Searches by document handle, so it works whether or not the list is sorted.
ClipRecord* TrackObject::FindRecord(void* clipHandle) const {
    for (const auto& c : clips)
        if (c->clip == clipHandle) return c.get();
    return nullptr;
}

// ---------------------------------------------------------------- mixer values

void TrackObject::SetMute(int mute) {
    // The flag in muted follows the value written to the document, with any nonzero number
    // counting as muted.
    QuietListener quiet(controllerListening);
    PatternDoc().SetObjParam(track, KvId::TrackMute, UniInt(mute));
    muted = mute != 0;
}

void TrackObject::SetTrackDouble(const KVGUID& id, double v) {
    QuietListener quiet(controllerListening);
    PatternDoc().SetObjParam(track, id, UniDouble(v));
}

double TrackObject::GetTrackDouble(const KVGUID& id) { return ObjDouble(PatternDoc(), track, id, 0.0); }

// Each value is read whole, but the two loads are independent, so left and right may come from
// different engine updates. atomic_ref needs a non-const object, hence the cast; nothing is
// written.
void TrackObject::GetMeter(double& left, double& right) const {
    // The engine stores the pair from its own thread, word by word.
    left = std::atomic_ref<float>(const_cast<float&>(meter[0])).load(std::memory_order_relaxed);
    right = std::atomic_ref<float>(const_cast<float&>(meter[1])).load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------- texts and paths

namespace {
// A sound counts as a file only when its LoadZRK value is zero; no sound at all does not count.
bool IsFileSound(ILoaderTarget& doc, void* sound) {
    return sound != nullptr && ObjDouble(doc, sound, KvId::LoadZRK, 0.0) == 0.0;
}
}  // namespace

// Adds to what the list already holds, so one list can gather several tracks. Duplicates are
// matched exactly, so "Kick" and "KICK" are both listed.
void TrackObject::CollectImported(std::vector<std::string>& list) {
    ILoaderTarget& doc = PatternDoc();
    for (const auto& c : clips) {
        if (!IsFileSound(doc, c->sound)) continue;
        const std::string text = ObjText(doc, c->clip, KvId::ClipText);
        // An empty text names no sample, and to the caller it means the end of the list.
        if (text.empty()) continue;
        if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
    }
}

// Matches the whole text regardless of ASCII case: for the old text "kick", "KICK" is replaced but
// "Kick 2" is not.
void TrackObject::ReplaceText(const std::string& oldText, const std::string& newText) {
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    for (const auto& c : clips)
        if (kv::ascii::EqualNoCase(ObjText(doc, c->clip, KvId::ClipText), oldText))
            doc.SetObjParam(c->clip, KvId::ClipText, UniText(newText.c_str()));
}

// The clip is chosen by its text, but the path belongs to its sound, so other clips playing that
// sound change with it.
void TrackObject::SetPathForText(const std::string& text, const std::string& path) {
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    for (const auto& c : clips)
        if (c->sound != nullptr && kv::ascii::EqualNoCase(ObjText(doc, c->clip, KvId::ClipText), text))
            doc.SetPropertyFilePath(c->sound, path.c_str());
}

// Compares the path exactly and stops after the first sound changed, so true means one was
// replaced, not all of them.
bool TrackObject::ReplacePath(const std::string& oldPath, const std::string& newPath) {
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    for (const auto& c : clips) {
        if (!IsFileSound(doc, c->sound)) continue;
        const char* p = doc.GetPropertyFilePath(c->sound);
        if (p != nullptr && oldPath == p) {
            doc.SetPropertyFilePath(c->sound, newPath.c_str());
            return true;
        }
    }
    return false;
}

int TrackObject::DeleteSound(const std::string& soundName) {
    if (soundName.empty()) return 0;
    int result = 0;
    QuietListener quiet(controllerListening);
    // The index stays put after a removal: the next record has moved into the freed place.
    for (std::size_t i = 0; i < clips.size();) {
        // A successful RemoveClip destroys the record behind this reference, so the loop goes
        // straight on without using it again. The call is virtual, so a pattern track also blanks
        // its grid when the shown clip goes. A failed removal is remembered as -1 and the
        // remaining clips are still tried.
        ClipRecord& c = *clips[i];
        if (!c.name.empty() && kv::ascii::EqualNoCase(c.name.str(), soundName)) {
            if (RemoveClip(c.clip, true, true) == 0) continue;
            result = -1;
        }
        ++i;
    }
    return result;
}

int TrackObject::RefreshPaths(const std::vector<int>& exclusions) {
    // Without a document or a track there is nothing to refresh, which counts as success.
    if (PatternDocCell() == nullptr || *PatternDocCell() == nullptr || track == nullptr) return 0;
    // Only a block's folder changes a path here: without any, no clip is
    // asked about its sound (a load refreshes every track).
    if (BlockFolders::Empty()) return 0;
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    // A sound's block is asked for once, however many clips play it; this
    // pass changes folders and file names, never a block.
    std::unordered_map<void*, int> blockOf;
    for (const auto& c : clips) {
        if (c->sound == nullptr) continue;
        // A sound without a block is remembered as -1, so it too is asked only once.
        auto [known, fresh] = blockOf.try_emplace(c->sound, -1);
        if (fresh) known->second = ObjInt(doc, c->sound, KvId::VimbaBlockId, -1);
        const int blockId = known->second;
        if (std::find(exclusions.begin(), exclusions.end(), blockId) != exclusions.end()) continue;
        if (!BlockFolders::Has(blockId)) continue;
        const std::string folder = BlockFolders::Get(blockId);
        // A sound already on the folder needs no work. This also stops later clips that share a
        // sound updated earlier in this pass.
        if (ObjText(doc, c->sound, KvId::RelativePath) == folder) continue;
        const std::string vimbaPath = ObjText(doc, c->sound, KvId::VimbaPath);
        const std::string joined = BlockFolders::MakeBlockPath(blockId, vimbaPath);
        // Such a sound is changed in place, so all clips playing it follow at once. LoadZRK is
        // written last, when folder and file name are both set.
        if (ObjDouble(doc, c->sound, KvId::LoadZRK, 0.0) != 0.0) {
            doc.SetObjParam(c->sound, KvId::RelativePath, UniText(folder.c_str()));
            doc.SetObjParam(c->sound, KvId::ZRKFileName, UniText(joined.c_str()));
            doc.SetObjParam(c->sound, KvId::LoadZRK, UniDouble(1.0));
        } else {
            // The old wave may be shared with clips still to come: it keeps its
            // folder until the last of them has taken the new one, else they
            // would look up to date and stay on the old file.
            c->SetSoundFromFile(vimbaPath, c->name, blockId);
            // Read again from the clip, because the call above may have given it another sound or
            // none. Recording the folder lets the next refresh pass over it.
            if (c->sound != nullptr) doc.SetObjParam(c->sound, KvId::RelativePath, UniText(folder.c_str()));
        }
    }
    return 0;
}
