/*
 * Runs a drum grid whose rows are pads: each slot in pads_ ties a pad object to its sound property
 * and a model of the sound's texts. InitPads must fill the slots, new or loaded, before cells are
 * toggled or pads changed. To store the pads with the song, SavePads hangs them as children of
 * strokes in a holder clip far along the track, where LoadPads finds them again and
 * AddClipFromDocument skips them. Pad settings are kept in the slot as well as sent to the
 * document, so ApplyPadParams can put them on a new sound.
 */
#include "bridge/patterns/GroovePattern.h"

#include <algorithm>
#include <string>

#include "bridge/ExportGuard.h"
#include "bridge/patterns/BlockFolders.h"

GroovePattern::GroovePattern() : MatrixPattern(KvId::DrumTrack, KvId::DrumClip, KvId::DrumStroke, kPads, 16) {}

// PatternDoc throws when the cell is empty, and an exception leaving a destructor ends the
// program, so the pads are released only while a document is there.
GroovePattern::~GroovePattern() {
    clips.clear();
    currentClip = nullptr;
    if (PatternDocCell() != nullptr && *PatternDocCell() != nullptr) Guarded([&] { ReleasePads(); });
}

// InitPads and ReleasePads clear the slots, so the returned pointer must not be kept across them.
const GroovePattern::PadSlot* GroovePattern::Pad(int index) const {
    return index >= 0 && index < PadCount() ? &pads_[static_cast<std::size_t>(index)] : nullptr;
}

// The index is not checked here: callers size pads_ first.
void GroovePattern::CreatePad(int index) {
    ILoaderTarget& doc = PatternDoc();
    PadSlot& slot = pads_[static_cast<std::size_t>(index)];
    // The letter gives each pad a key of its own: index 0 makes "SomeNameAini" and index 15
    // "SomeNamePini".
    const std::string key = std::string("SomeName") + static_cast<char>('A' + index) + "ini";
    slot.sound = doc.CreatePropertyObj(KvId::Pad, key.c_str());
    slot.model = std::make_unique<ClipRecord>();
    slot.model->SetKey(key);
    slot.pad = doc.CreateArrangeObj(KvId::Pad);
    if (slot.pad == nullptr) throw std::runtime_error("no pad object");
    doc.SetPropertyObj(slot.pad, KvId::WaveSlot, slot.sound);
    // ReadStroke takes a drum stroke's row from this number, so it must equal the slot's index.
    doc.SetObjParam(slot.pad, KvId::PadNumber, UniDouble(index));
}

int GroovePattern::InitPads(bool load) {
    QuietListener quiet(controllerListening);
    pads_.clear();
    if (load) {
        LoadPads();
        return 0;
    }
    pads_.resize(kPads);
    for (int i = 0; i < kPads; ++i) CreatePad(i);
    return 0;
}

void GroovePattern::LoadPads() {
    ILoaderTarget& doc = PatternDoc();
    const int entries = track != nullptr ? doc.GetChildPosCnt(track) : 0;
    void* last = entries > 0 ? doc.GetChildPos(track, entries - 1) : nullptr;
    // Only the track's last entry is tested. If it does not lie beyond the threshold, the song
    // holds no saved pads and the track gets new ones.
    if (last == nullptr || doc.GetPosition(track, last) <= kHolderThreshold) {
        pads_.resize(kPads);
        for (int i = 0; i < kPads; ++i) CreatePad(i);
        return;
    }
    // The grid always has its own sixteen rows (the track's stored row count
    // is corrected at reload); strokes of the holder beyond them are ignored.
    pads_.resize(kPads);
    void* holder = doc.GetArrangeObjAt(track, last);
    const int strokes = doc.GetChildPosCnt(holder);
    for (int t = 0; t < strokes && t < kPads; ++t) {
        void* stroke = doc.GetArrangeObjAt(holder, doc.GetChildPos(holder, t));
        // A stroke without a child stands for a slot that had no pad; it is skipped but still uses
        // up its row.
        if (stroke == nullptr || doc.GetChildPosCnt(stroke) == 0) continue;
        PadSlot& slot = pads_[static_cast<std::size_t>(t)];
        slot.pad = doc.GetArrangeObjAt(stroke, doc.GetChildPos(stroke, 0));
        slot.sound = slot.pad != nullptr ? doc.GetPropertyObj(slot.pad, KvId::WaveSlot) : nullptr;
        slot.model = std::make_unique<ClipRecord>();
        if (slot.sound != nullptr) {
            const char* path = doc.GetPropertyFilePath(slot.sound);
            // A std::string must not be built from a null pointer, so a sound without a path gets
            // an empty key.
            slot.model->SetKey(path != nullptr ? path : "");
        }
    }
    // A holder with fewer strokes than pads leaves rows without a pad: they get new ones.
    for (int i = 0; i < kPads; ++i)
        if (pads_[static_cast<std::size_t>(i)].pad == nullptr) CreatePad(i);
}

int GroovePattern::ReleasePads() {
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    for (PadSlot& slot : pads_) {
        // The pad lets go of the sound first, so that IsPropertyLoaded can answer 0 below when
        // nothing else uses it.
        if (slot.pad != nullptr) doc.SetPropertyObj(slot.pad, KvId::WaveSlot, nullptr);
        if (slot.sound != nullptr) {
            const char* path = doc.GetPropertyFilePath(slot.sound);
            if (path != nullptr && *path != '\0' && doc.IsPropertyLoaded(path) == 0) doc.DestroyPropertyObj(slot.sound);
        }
    }
    pads_.clear();
    return 0;
}

namespace {
// In beats. The position must stay beyond kHolderThreshold, as that is how the loading, saving and
// clip-reading code tells the holder from the song's own clips.
constexpr double kHolderPosition = 4010.0;
constexpr double kHolderLength = 4.0;
constexpr double kHolderStrokeLength = 0.25;

// Takes every child out of the object; false when the document keeps one.
bool RemoveChildren(ILoaderTarget& doc, void* obj) {
    // The first child is taken each time and the count read anew; a count that does not fall ends
    // the loop, which would otherwise run forever.
    for (int n = doc.GetChildPosCnt(obj); n > 0; n = doc.GetChildPosCnt(obj)) {
        doc.RemoveArrangeObj(obj, doc.GetChildPos(obj, 0));
        if (doc.GetChildPosCnt(obj) >= n) return false;
    }
    return true;
}
}  // namespace

// The holder only stores the pads, so it must not become a clip of the pattern.
void GroovePattern::AddClipFromDocument(void* clipEntry) {
    if (PatternDoc().GetPosition(track, clipEntry) > kHolderThreshold) return;
    MatrixPattern::AddClipFromDocument(clipEntry);
}

// Builds the holder anew at each save. Answers -1 without a track, when an old holder keeps a
// stroke, or when the new holder cannot be made or inserted.
int GroovePattern::SavePads() {
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    if (track == nullptr) return -1;
    // The holders of earlier saves go, with their strokes; the pad objects stay.
    for (int i = doc.GetChildPosCnt(track) - 1; i >= 0; --i) {
        // Walking from the end keeps the indexes still to be visited valid when an entry is
        // removed.
        void* entry = doc.GetChildPos(track, i);
        if (doc.GetPosition(track, entry) <= kHolderThreshold) continue;
        void* holder = doc.GetArrangeObjAt(track, entry);
        for (int n = doc.GetChildPosCnt(holder); n > 0; n = doc.GetChildPosCnt(holder)) {
            void* strokeEntry = doc.GetChildPos(holder, 0);
            void* stroke = doc.GetArrangeObjAt(holder, strokeEntry);
            // The pads leave the stroke before it is destroyed, because pads_ still points at them
            // and they go into the new holder below.
            RemoveChildren(doc, stroke);
            doc.RemoveArrangeObj(holder, strokeEntry);
            doc.DestroyArrangeObj(stroke);
            if (doc.GetChildPosCnt(holder) >= n) return -1;
        }
        doc.RemoveArrangeObj(track, entry);
        doc.DestroyArrangeObj(holder);
    }
    void* holder = doc.CreateArrangeObj(KvId::DrumClip);
    if (holder == nullptr || doc.InsertArrangeObj(holder, track, kHolderPosition, kHolderLength, 0.0) == nullptr)
        return -1;
    // A slot without a pad still gets a stroke, since LoadPads counts strokes to find the row: if
    // slot 3 is empty, the pad of slot 4 must still be read back into row 4.
    for (const PadSlot& slot : pads_) {
        void* stroke = doc.CreateArrangeObj(KvId::DrumStroke);
        doc.InsertArrangeObj(stroke, holder, 0.0, kHolderStrokeLength, 0.0);
        if (slot.pad != nullptr) doc.InsertArrangeObj(slot.pad, stroke, 0.0, 1.0, 0.0);
    }
    return 0;
}

// Setting a cell to the state it already has changes no stroke and still answers 0.
int GroovePattern::PadToggle(int row, int column, bool on) {
    if (!InGrid(row, column) || row >= PadCount()) return -1;
    QuietListener quiet(controllerListening);
    EnsureClip();
    if (Cell(row, column) != 0 && !on) {
        RaiseChange();
        // The cell is cleared even when no stroke model is found for it.
        if (StrokeRecord* stroke = StrokeAt(row, column)) currentClip->RemoveStroke(stroke);
        Cell(row, column) = 0;
    } else if (Cell(row, column) == 0 && on) {
        RaiseChange();
        auto stroke = std::make_unique<StrokeRecord>();
        stroke->AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Row, row), StrokeParam::Row, NO_VALUE);
        // AddStroke reads this step to place the stroke: column 6 becomes beat 1.5.
        stroke->AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Step, column), StrokeParam::Step,
                         NO_VALUE);
        // One step long, which is a quarter beat, and with no pitch; the pad goes in as the
        // stroke's child, from which ReadStroke can recover the row.
        currentClip->AddStroke(std::move(stroke), row, 1.0, -1.0, pads_[static_cast<std::size_t>(row)].pad);
        Cell(row, column) = kCellStroke;
    }
    return 0;
}

namespace {
// Pad settings are the song's, not undo steps: they go to the document itself.
template <class Slot, class Body>
int WithPad(Slot* slot, Body body) {
    // The body runs only for a slot that has a pad object, so the setters below need not check for
    // one; otherwise the answer is -1.
    if (slot == nullptr || slot->pad == nullptr) return -1;
    body(*slot, PatternDoc());
    return 0;
}
}  // namespace

int GroovePattern::SetPadVolume(int index, double volume) {
    QuietListener quiet(controllerListening);
    return WithPad(index >= 0 && index < PadCount() ? &pads_[static_cast<std::size_t>(index)] : nullptr,
                   [&](PadSlot& s, ILoaderTarget& doc) {
                       // Kept even when the pad has no sound yet; ApplyPadParams sends it to the
                       // next sound the pad gets.
                       s.volume = volume;
                       if (s.sound != nullptr) doc.SetObjParam(s.sound, KvId::PadVolume, UniDouble(volume));
                   });
}

int GroovePattern::SetPadPitch(int index, double x) {
    QuietListener quiet(controllerListening);
    return WithPad(index >= 0 && index < PadCount() ? &pads_[static_cast<std::size_t>(index)] : nullptr,
                   [&](PadSlot& s, ILoaderTarget& doc) {
                       // Maps a control centred on 0 to a factor: 1 gives 2.0, 0 gives 1.0 and -1
                       // gives 0.5. The two halves have different slopes and meet at 1.0.
                       s.pitch = x >= 0.0 ? 1.0 + x : 1.0 + x / 2.0;
                       if (s.sound != nullptr) doc.SetObjParam(s.sound, KvId::PadPitch, UniDouble(s.pitch));
                   });
}

int GroovePattern::SetPadPanorama(int index, double x) {
    QuietListener quiet(controllerListening);
    return WithPad(index >= 0 && index < PadCount() ? &pads_[static_cast<std::size_t>(index)] : nullptr,
                   [&](PadSlot& s, ILoaderTarget& doc) {
                       // Maps 0 to 1 onto -1 to 1, so 0.5 becomes the centre, 0.0.
                       s.panorama = 2.0 * x - 1.0;
                       if (s.sound != nullptr) doc.SetObjParam(s.sound, KvId::PadPanorama, UniDouble(s.panorama));
                   });
}

int GroovePattern::SetPadEffect(int index, bool on) {
    QuietListener quiet(controllerListening);
    return WithPad(index >= 0 && index < PadCount() ? &pads_[static_cast<std::size_t>(index)] : nullptr,
                   [&](PadSlot& s, ILoaderTarget& doc) {
                       s.effect = on;
                       if (s.sound != nullptr) doc.SetObjParam(s.sound, KvId::PadUseFX, UniInt(on ? 1 : 0));
                   });
}

int GroovePattern::SetPadReverse(int index, bool on) {
    QuietListener quiet(controllerListening);
    return WithPad(index >= 0 && index < PadCount() ? &pads_[static_cast<std::size_t>(index)] : nullptr,
                   [&](PadSlot& s, ILoaderTarget& doc) {
                       s.reverse = on;
                       // Reverse belongs to the pad object, not to its sound, so it is written
                       // without a sound too, and PadReverse reads it from the pad.
                       doc.SetObjParam(s.pad, KvId::PadReverse, UniInt(on ? 1 : 0));
                   });
}

// Answers -1.0 when the row is out of range, has no sound, or the document does not fill in the
// value.
double GroovePattern::PadSoundDouble(int index, const KVGUID& id) {
    const PadSlot* s = Pad(index);
    if (s == nullptr || s->sound == nullptr) return -1.0;
    return ObjDouble(PatternDoc(), s->sound, id, -1.0);
}

int GroovePattern::PadSoundInt(int index, const KVGUID& id) {
    const PadSlot* s = Pad(index);
    if (s == nullptr || s->sound == nullptr) return -1;
    return ObjInt(PatternDoc(), s->sound, id, -1);
}

int GroovePattern::PadReverse(int index) {
    const PadSlot* s = Pad(index);
    if (s == nullptr || s->pad == nullptr) return -1;
    return ObjInt(PatternDoc(), s->pad, KvId::PadReverse, -1);
}

int GroovePattern::PlayPad(int index) {
    const PadSlot* s = Pad(index);
    if (s == nullptr || s->pad == nullptr || track == nullptr) return -1;
    PatternDoc().Preview(track, s->pad);
    return 0;
}

// Compares object handles, and answers -1 when no slot holds the pad.
int GroovePattern::PadIndexOf(void* pad) const {
    for (int i = 0; i < PadCount() && i < kPads; ++i)
        if (pads_[static_cast<std::size_t>(i)].pad == pad) return i;
    return -1;
}

int GroovePattern::SetPadSound(int index, const std::string& name, const std::string& path, bool isFile,
                               int lengthBeats, int leftOffset, int leftLength, int rightOffset, int rightLength,
                               int blockId) {
    if (index < 0 || index >= PadCount()) return -1;
    PadSlot& slot = pads_[static_cast<std::size_t>(index)];
    if (slot.pad == nullptr) return -1;
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    const std::string key = BlockFolders::MakeBlockPath(blockId, path);
    // A file sound is recognised by its full path and a block sound by its name, the same texts
    // under which the properties are created below.
    const std::string oldKey = slot.model != nullptr ? slot.model->key : std::string();
    const std::string oldName = slot.model != nullptr ? slot.model->name.str() : std::string();
    // The same sound again keeps its object and its settings.
    if (isFile ? (!oldKey.empty() && oldKey == key) : (!oldName.empty() && oldName == name)) return 0;
    doc.SetPropertyObj(slot.pad, KvId::WaveSlot, nullptr);
    if (slot.sound != nullptr) {
        const char* file = doc.GetPropertyFilePath(slot.sound);
        if (file != nullptr && *file != '\0' && doc.IsPropertyLoaded(file) == 0) doc.DestroyPropertyObj(slot.sound);
        // Cleared at once, because a failed creation below returns early and the slot must not
        // keep a handle to a property that may be destroyed.
        slot.sound = nullptr;
    }
    const std::string folder = BlockFolders::Get(blockId);
    void* sound = nullptr;
    if (isFile) {
        sound = doc.CreatePropertyObj(KvId::Pad, key.c_str());
        if (sound == nullptr) return -1;
        doc.SetObjParam(sound, KvId::VimbaBlockId, UniInt(blockId));
        doc.SetObjParam(sound, KvId::RelativePath, UniText(folder.c_str()));
        doc.SetObjParam(sound, KvId::VimbaPath, UniText(path.c_str()));
    } else {
        sound = doc.CreatePropertyObj(KvId::Pad, name.c_str());
        if (sound == nullptr) return -1;
        doc.SetObjParam(sound, KvId::VimbaBlockId, UniInt(blockId));
        doc.SetObjParam(sound, KvId::ZRKLeftOffset, UniInt(leftOffset));
        doc.SetObjParam(sound, KvId::ZRKRightOffset, UniInt(rightOffset));
        doc.SetObjParam(sound, KvId::ZrkLeftLength, UniInt(leftLength));
        doc.SetObjParam(sound, KvId::ZrkRightLength, UniInt(rightLength));
        // Computed as a double, so a large beat count cannot overflow an int: 4 beats give 302400
        // bytes, a negative count gives 0, and from 28406 beats on the result stays at the int
        // limit.
        const double bytes = std::clamp(static_cast<double>(lengthBeats) * 75600.0, 0.0, 2147483647.0);
        doc.SetObjParam(sound, KvId::ZRKByteLength, UniDouble(bytes));
        doc.SetObjParam(sound, KvId::RelativePath, UniText(folder.c_str()));
        doc.SetObjParam(sound, KvId::VimbaPath, UniText(path.c_str()));
        doc.SetObjParam(sound, KvId::ZRKFileName, UniText(key.c_str()));
        // Last: it makes the property read its samples.
        doc.SetObjParam(sound, KvId::LoadZRK, UniDouble(1.0));
    }
    doc.SetPropertyObj(slot.pad, KvId::WaveSlot, sound);
    slot.sound = sound;
    slot.model = std::make_unique<ClipRecord>();
    slot.model->SetKey(key);
    slot.model->SetName(name);
    // Comes after slot.sound is set, as the remembered settings are written to that property.
    ApplyPadParams(slot);
    return 0;
}

void GroovePattern::ApplyPadParams(PadSlot& slot) {
    ILoaderTarget& doc = PatternDoc();
    // The values compared against mean never set, and leave the new sound's own value in place.
    // Panorama uses -2.0 because -1.0 is a real position, the one SetPadPanorama computes for 0.
    // Reverse and effect have no such value and are written each time.
    if (slot.panorama != -2.0) doc.SetObjParam(slot.sound, KvId::PadPanorama, UniDouble(slot.panorama));
    if (slot.volume != -1.0) doc.SetObjParam(slot.sound, KvId::PadVolume, UniDouble(slot.volume));
    if (slot.pitch != -1.0) doc.SetObjParam(slot.sound, KvId::PadPitch, UniDouble(slot.pitch));
    doc.SetObjParam(slot.pad, KvId::PadReverse, UniInt(slot.reverse ? 1 : 0));
    doc.SetObjParam(slot.sound, KvId::PadUseFX, UniInt(slot.effect ? 1 : 0));
}
