/*
 * Keeps the arranger's track models in step with the engine's document and drives the master
 * equaliser through a block of floats that the engine owns. A track's number is its index in the
 * list, so loading from a file can leave null slots, and loops over the list have to skip them.
 * Each model holds the meter pair that the engine writes to, which is why its address is withdrawn
 * from the document before the model is destroyed. Fader values become filter coefficients, which
 * are stored in the shared block while audio runs. Imported sample names are handed out one per
 * call through a cursor that clearing the list resets.
 */
#include "bridge/TrackList.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "bridge/ExportGuard.h"
#include "common/MasterMixerLayout.h"
#include "effects/dsp/EqDesign.h"

namespace {
namespace layout = kv::mixerblock;
static_assert(TrackList::kBands == layout::kBands);

// The engine reads the block word by word from its audio thread while these
// writes happen, so every word is stored atomically.
void StoreWord(float* block, int index, float value, std::memory_order order = std::memory_order_relaxed) {
    // Relaxed order keeps a single word from being torn but promises nothing about the order in
    // which different words become visible.
    std::atomic_ref<float>(block[index]).store(value, order);
}

// Indexed by band number. The first entry is the corner of a low shelf, the last that of a high
// shelf, and those between are centres of peak filters.
constexpr float kBandFrequencies[TrackList::kBands] = {60, 80, 160, 320, 640, 1100, 2200, 4500, 9000, 12000};
// Full fader travel in decibels, centred on zero, so a band runs from -12 to +12.
constexpr double kGainRangeDb = 24.0;
}  // namespace

// Needs a live document in the cell, because the constructor already calls into it.
TrackList::TrackList(DocCell* cell) : cell_(cell) {
    // The engine writes the address of its block into our variable during the call.
    Doc().SetArrangerParam(KvId::MasterMixerControl, UniPointer(&mixerHandshake_));
    masterMixer_ = static_cast<float*>(mixerHandshake_);
}

TrackList::~TrackList() {
    // Releasing calls into the document, and an exception that left a destructor would end the
    // program.
    Guarded([&] { ReleaseTracks(true); });
}

// Numbers start at 0 while models are appended, so number and slot agree only if the list is empty
// beforehand. On failure the tracks already made stay in the list.
int TrackList::CreateTracks(int count) {
    ILoaderTarget& doc = Doc();
    for (int i = 0; i < count; ++i) {
        auto t = std::make_unique<TrackObject>(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
        t->track = doc.CreateArrangeObj(KvId::AudioTrack);
        if (t->track == nullptr) return -1;
        doc.SetObjParam(t->track, KvId::TrackNumber, UniInt(i));
        t->trackIndex = i;
        // The move on the next line empties t, so the raw pointer is taken first. The object
        // itself stays put on the heap, even when the vector grows, which keeps the meter address
        // valid.
        TrackObject* made = t.get();
        tracks_.push_back(std::move(t));
        made->topLevelPosition = doc.InsertArrangeObj(made->track, -1);
        doc.SetObjParam(made->track, KvId::TrackVU, UniPointer(made->MeterPair()));
    }
    return 0;
}

int TrackList::LoadTrack(void* topLevelPosition) {
    SoundTexts texts;
    return LoadTrack(topLevelPosition, texts);
}

int TrackList::LoadTrack(void* topLevelPosition, SoundTexts& texts) {
    ILoaderTarget& doc = Doc();
    auto t = std::make_unique<TrackObject>(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    t->topLevelPosition = topLevelPosition;
    t->track = doc.GetArrangeObjAt(topLevelPosition);
    // The default of -1 makes a track without a number fail the range check below.
    const int n = ObjInt(doc, t->track, KvId::TrackNumber, -1);
    // The number comes from a file: it must not size the list beyond reason.
    if (n < 0 || n > kMaxTrackNumber) return -1;
    t->LoadFromDocument(doc.GetPosition(topLevelPosition), texts);
    doc.SetObjParam(t->track, KvId::TrackVU, UniPointer(t->MeterPair()));
    // With two tracks in the list and n = 5, the list grows to six; slots 2 to 4 stay null until
    // their own tracks are loaded.
    if (static_cast<int>(tracks_.size()) < n + 1) tracks_.resize(static_cast<std::size_t>(n) + 1);
    std::unique_ptr<TrackObject>& slot = tracks_[static_cast<std::size_t>(n)];
    // A second track with the same number replaces the first: the engine
    // must stop writing the replaced track's meter pair before it goes.
    if (slot) doc.SetObjParam(slot->track, KvId::TrackVU, UniPointer(nullptr));
    slot = std::move(t);
    return 0;
}

// With destroy false only the clips are released and the track models stay. A failing track does
// not stop the loop; it just turns the result into -1.
int TrackList::ReleaseTracks(bool destroy) {
    int result = 0;
    for (auto& t : tracks_) {
        if (!t) continue;
        if (t->ReleaseClips(destroy) != 0) result = -1;
        if (destroy) {
            // The engine must stop writing the meter pair before it goes.
            Doc().SetObjParam(t->track, KvId::TrackVU, UniPointer(nullptr));
            t->RemoveFromDocument();
        }
    }
    if (destroy) tracks_.clear();
    // A cursor of -1 makes the next NextImportSample call collect afresh instead of serving names
    // from the old tracks.
    importCursor_ = -1;
    importList_.clear();
    return result;
}

// Unlike ReleaseTracks, this drops the models without releasing clips or removing the tracks from
// the document.
int TrackList::ForgetTracks() {
    int result = 0;
    for (auto& t : tracks_) {
        if (!t || t->track == nullptr) continue;
        // The engine must stop writing the meter pair before it goes.
        Doc().SetObjParam(t->track, KvId::TrackVU, UniPointer(nullptr));
    }
    tracks_.clear();
    importCursor_ = -1;
    importList_.clear();
    return result;
}

int TrackList::ClearClips(bool destroy) {
    int result = 0;
    ForEachTrack([&](TrackObject& t) {
        if (t.ReleaseClips(destroy) != 0) result = -1;
    });
    return result;
}

void TrackList::AttachController(unsigned char* listening) {
    ForEachTrack([&](TrackObject& t) { t.AttachController(listening); });
}

TrackObject* TrackList::FindTrack(void* trackHandle) const {
    if (trackHandle == nullptr) return nullptr;
    for (const auto& t : tracks_)
        if (t && t->track == trackHandle) return t.get();
    return nullptr;
}

// Null can also come back for a number within range, when that slot was never filled.
TrackObject* TrackList::Track(int number) const {
    if (number < 0 || number >= Size()) return nullptr;
    return tracks_[static_cast<std::size_t>(number)].get();
}

int TrackList::CreateClip(int number, double position, double length, const std::string& name, const std::string& path,
                          int isWave, int colour, int leftOffset, int leftLength, int rightOffset, int rightLength,
                          int blockId) {
    TrackObject* t = Track(number);
    if (t == nullptr) return -1;
    // Exactly -1.0 is the caller's way to ask for the default position.
    if (position == -1.0) position = defaultPosition;
    return t->CreateClip(position, length, 0.0, name, path, isWave != 0, colour, leftOffset, leftLength, rightOffset,
                         rightLength, blockId) != nullptr
               ? 0
               : -1;
}

int TrackList::MoveClip(void* clip, void* sourceTrack, void* destinationTrack, double position) {
    TrackObject* from = FindTrack(sourceTrack);
    TrackObject* to = FindTrack(destinationTrack);
    if (from == nullptr || to == nullptr) return -1;
    ClipRecord* record = from->FindRecord(clip);
    if (record == nullptr) return -1;
    if (from == to) return from->MoveClip(clip, position, -1.0, -1.0);
    const double length = record->length;
    const double offset = record->offset;
    std::unique_ptr<ClipRecord> detached;
    // The models follow this move themselves; the controller must not answer it too.
    QuietListener quiet(from->controllerListening);
    // The clip joins its new track before it leaves the old one: a move that
    // fails half-way leaves it where it was rather than in no track at all.
    void* entry = Doc().InsertArrangeObj(record->clip, to->track, position, length, offset);
    if (entry == nullptr) return -1;  // the destination refused the clip
    try {
        Doc().RemoveArrangeObj(from->track, record->entry);
    } catch (...) {
        // Takes the new entry back out, so that a failed removal does not leave the clip on both
        // tracks.
        Doc().RemoveArrangeObj(to->track, entry);
        throw;
    }
    detached = from->DetachRecord(clip);
    if (!detached) return -1;
    // The old entry was removed from the document above, so the record must carry the one from the
    // destination track.
    detached->entry = entry;
    detached->length = length;
    detached->offset = offset;
    return to->InsertRecord(std::move(detached), position, length, offset, "");
}

int TrackList::RemoveClip(void* clip, int number) {
    TrackObject* t = Track(number);
    if (t == nullptr) return -1;
    // Only a negative result counts as failure; positive ones are reported as 0.
    return t->RemoveClip(clip, true, true) < 0 ? -1 : 0;
}

void TrackList::MasterMeter(double& left, double& right) const {
    left = right = 0.0;
    double l = 0.0, r = 0.0;
    for (const auto& t : tracks_) {
        if (!t) continue;
        double tl = 0.0, tr = 0.0;
        t->GetMeter(tl, tr);
        l += tl;
        r += tr;
    }
    // The sum is halved whatever the number of tracks: levels of 0.6 and 0.4 give 0.5, but four
    // tracks at 0.8 give 1.6, as nothing is clamped.
    left = l * 0.5;
    right = r * 0.5;
}

void TrackList::SetEqualiserSwitch(int on) {
    if (masterMixer_ == nullptr) return;
    // The switch word holds an integer's bit pattern. Converting 1 to 1.0f would store different
    // bits, hence the memcpy.
    const std::int32_t word = on;
    float bits;
    std::memcpy(&bits, &word, sizeof bits);
    StoreWord(masterMixer_, layout::kSwitch, bits);
}

void TrackList::SetEqualiserBand(unsigned band, double value) {
    // Only the fader's travel designs a band; the export refuses the rest.
    if (band >= kBands || masterMixer_ == nullptr || !(value >= 0.0 && value <= 1.0)) return;
    // A value of 0.75 gives 0.75 * 24 - 12 = 6 dB, and 0.5 gives 0 dB, a flat band.
    WriteBand(band, static_cast<float>(value * kGainRangeDb - kGainRangeDb / 2));
}

void TrackList::WriteBand(unsigned band, float gainDb) {
    const int b = layout::kFirstBand + layout::kBandStride * static_cast<int>(band);
    // Read from the block on every write, so the coefficients fit the rate the block holds at that
    // moment.
    const float rate = masterMixer_[layout::kSampleRate];
    kv::dsp::FloatEqSection c;
    if (band == 0)
        c = kv::dsp::LowShelfFloat(kBandFrequencies[band], gainDb, rate);
    else if (band == kBands - 1)
        c = kv::dsp::HighShelfFloat(kBandFrequencies[band], gainDb, rate);
    else
        c = kv::dsp::PeakFloat(kBandFrequencies[band], gainDb, masterMixer_[layout::kBandwidth], rate);
    const float words[5] = {c.a1, c.a2, c.b0, c.b1, c.b2};
    // Must be read before StoreBand replaces the gain. It lets the last argument be true only when
    // a band goes from flat to a non-zero gain.
    const bool wasFlat = masterMixer_[b + layout::kBandGain] == 0.0f;
    layout::StoreBand(masterMixer_, static_cast<int>(band), words, words, gainDb, gainDb != 0.0f && wasFlat);
}

// With two names collected, successive calls return the first, the second, then an empty string
// that marks the end; the call after that collects again. Tracks changed midway do not alter the
// list being served.
std::string TrackList::NextImportSample() {
    if (importCursor_ == -1) {
        importList_.clear();
        ForEachTrack([&](TrackObject& t) { t.CollectImported(importList_); });
        importCursor_ = 0;
    }
    if (importCursor_ < static_cast<int>(importList_.size()))
        return importList_[static_cast<std::size_t>(importCursor_++)];
    importCursor_ = -1;
    return std::string();
}

void TrackList::ReplaceText(const std::string& o, const std::string& n) {
    ForEachTrack([&](TrackObject& t) { t.ReplaceText(o, n); });
}
void TrackList::SetPathForText(const std::string& text, const std::string& path) {
    ForEachTrack([&](TrackObject& t) { t.SetPathForText(text, path); });
}
void TrackList::ReplacePath(const std::string& o, const std::string& n) {
    ForEachTrack([&](TrackObject& t) { t.ReplacePath(o, n); });
}
int TrackList::DeleteSound(const std::string& soundName) {
    int result = 0;
    // Every track is tried even after one fails, so the sound is not left in later tracks because
    // of an earlier error.
    ForEachTrack([&](TrackObject& t) {
        if (t.DeleteSound(soundName) != 0) result = -1;
    });
    return result;
}

int TrackList::RefreshPaths() {
    // Without a document the call fails before any track is touched.
    if (cell_ == nullptr || *cell_ == nullptr) return -1;
    for (const auto& t : tracks_)
        if (t && t->RefreshPaths({}) != 0) break;
    return 0;
}
