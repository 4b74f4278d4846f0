/*
 * Edits a one-bar melody held twice, as stroke records in the current clip and as cell words in
 * the grid, and keeps the two in step. Key, accent and slide edits call EnsureClip first, so an
 * empty bar can get its clip; tying and splitting only rework strokes that exist, lifting the old
 * one, adding replacements through AddStroke and then rebuilding. The sound is likewise held
 * twice: a document handle that lasts as long as the song, and a description of what it was made
 * of, from which EnsureClip makes the handle again. Two more methods sound a single key without
 * leaving a stroke behind.
 */
#include "bridge/patterns/KeyMatrixPattern.h"

#include <algorithm>
#include <cmath>

#include "bridge/ExportGuard.h"
#include "bridge/patterns/BarGrid.h"
#include "bridge/patterns/BlockFolders.h"
#include "common/ArrangerRecords.h"

namespace {
constexpr double kAccented = 1.5;
constexpr double kUnaccented = 1.0;
// Accents are judged against this limit, not compared with the two values above, so a stroke
// holding 1.3 counts as accented and one holding 1.1 does not.
constexpr double kAccentThreshold = 1.2;
// A key played on its own sounds for half a bar.
constexpr double kPlayKeySteps = 8.0;
}  // namespace

double KeyMatrixPattern::PitchOfRow(int row) const {
    // Rows() / 2 is an integer division, so the middle row lands exactly on factor 1. With 24
    // rows, row 0 gives 2^(12/12) = 2.0, row 12 gives 1.0 and row 23 gives 2^(-11/12), about 0.53.
    return std::pow(2.0, static_cast<double>(Rows() / 2 - row) / 12.0);
}

int KeyMatrixPattern::HyperPlayKey(int key, IModule* engine) {
    if (key < 0 || key >= Rows() || engine == nullptr || currentClip == nullptr) return -1;
    // Value-initialised: every byte, padding included, starts zero.
    KvFastAudioPreview record = KvFastAudioPreview();
    record.clipType = clipType;
    record.trackType = trackType;
    record.clipPosition = currentClip->position;
    record.steps = kPlayKeySteps;
    record.pitch = PitchOfRow(key);
    // The engine gets the address of a local record, which is good only until this method returns.
    engine->SetParam(KvId::FastAudioPreview, UniPointer(&record));
    return 0;
}

int KeyMatrixPattern::BassPlayKey(int key) {
    if (key < 0 || key >= Rows() || currentClip == nullptr) return -1;
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    doc.Play(0);
    void* clip = currentClip->clip;
    void* stroke = doc.CreateArrangeObj(strokeType);
    if (stroke == nullptr) return -1;
    void* entry = nullptr;
    // The stroke leaves the clip and the song on every path out.
    struct TakeOut {
        ILoaderTarget& doc;
        void* clip;
        void* stroke;
        // A reference, because the guard is built before the insert: its destructor must see the
        // entry assigned later, and a null one when the insert failed. The entry goes out of the
        // clip before the stroke object itself is destroyed.
        void*& entry;
        ~TakeOut() {
            Guarded([&] {
                if (entry != nullptr) doc.RemoveArrangeObj(clip, entry);
                doc.DestroyArrangeObj(stroke);
            });
        }
    } takeOut{doc, clip, stroke, entry};
    entry = doc.InsertArrangeObj(stroke, clip, 0.0, 1.0, 0.0);
    if (entry == nullptr) return -1;
    doc.SetObjParam(stroke, KvId::StrokePitch, UniDouble(PitchOfRow(key)));
    doc.Preview(clip, stroke);
    return 0;
}

bool KeyMatrixPattern::EnsureClip() {
    // Only a true answer from the base leads on to binding the sound; after false the clip's sound
    // is left as it is.
    if (!MatrixPattern::EnsureClip()) return false;
    if (currentClip == nullptr) return true;
    QuietListener quiet(controllerListening);
    // The handle is null but the description is still there after DropModels, so this is where the
    // sound comes back in a new song. It must run before the binding below, which needs the
    // handle.
    if (sound == nullptr && soundSource_) RemakeSound(*soundSource_);
    if (sound != nullptr) {
        PatternDoc().SetPropertyObj(currentClip->clip, KvId::WaveSlot, sound);
        currentClip->sound = sound;
    }
    return true;
}

void KeyMatrixPattern::DropModels() {
    MatrixPattern::DropModels();
    // Only the handle is forgotten, with no call to the document. Its being null is what makes
    // EnsureClip use the stored description again.
    sound = nullptr;
}

// A description with ofClip set is applied through the current clip, so that clip must exist; the
// other kind needs only the document.
void KeyMatrixPattern::RemakeSound(SoundSource s) {
    if (!s.ofClip) {
        SetDefaultSound(s.name, s.path, s.isFile, s.leftOffset, s.rightOffset, s.leftLength, s.rightLength,
                        s.lengthBeats, s.blockId);
        return;
    }
    if (s.isFile)
        currentClip->SetSoundFromFile(s.path, s.name, s.blockId);
    else
        currentClip->SetSoundFromBlock(s.path, s.name, s.leftOffset, s.rightOffset, s.leftLength, s.rightLength,
                                       kBeatsPerBar, kBytesPerBar, s.blockId);
    sound = currentClip->sound;
}

int KeyMatrixPattern::SetSound(const std::string& name, const std::string& path, bool isFile, int leftOffset,
                               int leftLength, int rightOffset, int rightLength, int blockId) {
    QuietListener quiet(controllerListening);
    // The clip a new bar gets here takes the new sound, not the one before.
    soundSource_.reset();
    sound = nullptr;
    EnsureClip();
    // The order here is offset then length for each channel, while SetDefaultSound takes both
    // offsets before both lengths. All of these are plain ints, so a mix-up would compile.
    const SoundSource source{true,       name,        path,        isFile,       leftOffset,
                             leftLength, rightOffset, rightLength, kBeatsPerBar, blockId};
    RemakeSound(source);
    // The description is kept only when a sound came out of it; otherwise EnsureClip has nothing
    // to try again with.
    if (sound != nullptr) soundSource_ = source;
    return 0;
}

int KeyMatrixPattern::SetDefaultSound(const std::string& name, const std::string& path, bool isFile, int leftOffset,
                                      int rightOffset, int leftLength, int rightLength, double lengthBeats,
                                      int blockId) {
    QuietListener quiet(controllerListening);
    soundSource_ =
        SoundSource{false, name, path, isFile, leftOffset, leftLength, rightOffset, rightLength, lengthBeats, blockId};
    ILoaderTarget& doc = PatternDoc();
    if (sound != nullptr) {
        const char* file = doc.GetPropertyFilePath(sound);
        // The old property is destroyed only when the document answers exactly 0 for its file. On
        // any other answer, or without a path, it stays in the document and just the handle is
        // dropped.
        if (file != nullptr && doc.IsPropertyLoaded(file) == 0) doc.DestroyPropertyObj(sound);
        sound = nullptr;
    }
    const std::string folder = BlockFolders::Get(blockId);
    if (isFile) {
        // An answer of -1 means the document has no such property; otherwise the existing one is
        // shared and none of its parameters are written. Files are looked up by path, archive
        // samples by name.
        if (doc.IsPropertyLoaded(path.c_str()) != -1) {
            sound = doc.GetPropertyObj(path.c_str());
            return 0;
        }
        sound = doc.CreatePropertyObj(KvId::Wave, path.c_str());
        doc.SetObjParam(sound, KvId::RelativePath, UniText(folder.c_str()));
        doc.SetObjParam(sound, KvId::VimbaPath, UniText(path.c_str()));
        doc.SetObjParam(sound, KvId::VimbaBlockId, UniInt(blockId));
        return 0;
    }
    if (doc.IsPropertyLoaded(name.c_str()) != -1) {
        sound = doc.GetPropertyObj(name.c_str());
        return 0;
    }
    // A length of -1.0 stands for unknown. The description stored above is dropped again, so that
    // later clips do not repeat the failing attempt; the handle is already null here.
    if (lengthBeats == -1.0 || !std::isfinite(lengthBeats)) {
        soundSource_.reset();
        return -1;
    }
    sound = doc.CreatePropertyObj(KvId::Wave, name.c_str());
    doc.SetObjParam(sound, KvId::ZRKLeftOffset, UniInt(leftOffset));
    doc.SetObjParam(sound, KvId::ZRKRightOffset, UniInt(rightOffset));
    doc.SetObjParam(sound, KvId::ZrkLeftLength, UniInt(leftLength));
    doc.SetObjParam(sound, KvId::ZrkRightLength, UniInt(rightLength));
    // The byte count is made whole and kept between 0 and the largest 32-bit signed integer: a
    // length of -2 beats gives 0, and a huge one stops at 2147483647.
    const double bytes = std::trunc(std::clamp(lengthBeats * kBytesPerBeat, 0.0, 2147483647.0));
    doc.SetObjParam(sound, KvId::ZRKByteLength, UniDouble(bytes));
    doc.SetObjParam(sound, KvId::RelativePath, UniText(folder.c_str()));
    doc.SetObjParam(sound, KvId::VimbaPath, UniText(path.c_str()));
    doc.SetObjParam(sound, KvId::VimbaBlockId, UniInt(blockId));
    doc.SetObjParam(sound, KvId::ZRKFileName, UniText(path.c_str()));
    // Last: it makes the property read its samples.
    doc.SetObjParam(sound, KvId::LoadZRK, UniDouble(1.0));
    return 0;
}

StrokeRecord* KeyMatrixPattern::AddStroke(int row, int column, double lengthSteps) {
    const int start = StrokeStartAt(row, column);
    if (start >= 0) {
        // The last cell of a longer stroke is taken already.
        const StrokeRecord* covering = StrokeAt(row, start);
        const double length = covering != nullptr ? covering->GetParam(StrokeParam::Length) : NO_VALUE;
        // A stroke from column 2 with length 4 ends in column 5, so a new stroke at column 5 is
        // refused, since 5 + 1 == 2 + 4. Callers must be ready for the null.
        if (length != NO_VALUE && column + 1 == start + length) return nullptr;
    }
    auto stroke = std::make_unique<StrokeRecord>();
    stroke->AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Step, column), StrokeParam::Step, NO_VALUE);
    // The raw pointer is taken before ownership moves into the clip. It must not be used once the
    // clip has removed the stroke.
    StrokeRecord* made = stroke.get();
    currentClip->AddStroke(std::move(stroke), row, lengthSteps, PitchOfRow(row), nullptr);
    // Assigned, not or-ed: accent and slide marks left in the cell are cleared. Only the first
    // cell of a longer stroke is marked here.
    Cell(row, column) = kCellStroke;
    return made;
}

void KeyMatrixPattern::RemoveStrokeAt(int row, int column) {
    StrokeRecord* stroke = StrokeAt(row, column);
    if (stroke != nullptr) {
        // The length is read before the removal, after which the record may no longer be used.
        const double length = stroke->GetParam(StrokeParam::Length);
        currentClip->RemoveStroke(stroke);
        Cell(row, column) = 0;
        // A tie keeps its remainder, which starts one step later.
        if (length != NO_VALUE && length > 1.0 && column + 1 < Columns()) AddStroke(row, column + 1, length - 1.0);
    }
    Cell(row, column) = 0;
}

int KeyMatrixPattern::KeyToggle(int row, int column, bool on, double lengthSteps) {
    if (!InGrid(row, column) || !std::isfinite(lengthSteps) || lengthSteps < 0.0) return -1;
    QuietListener quiet(controllerListening);
    EnsureClip();
    // Setting a taken cell or clearing an empty one alters no stroke, yet the change is still
    // raised below.
    if (Cell(row, column) != 0) {
        if (!on) RemoveStrokeAt(row, column);
    } else if (on) {
        AddStroke(row, column, lengthSteps);
    }
    RaiseChange();
    return 0;
}

KeyMatrixPattern::CarriedValues KeyMatrixPattern::LiftStroke(StrokeRecord* stroke, int row, int start) {
    // Both values are read while the record still exists. The old stroke must be gone before its
    // replacements are added, or AddStroke could find it covering their cells and refuse.
    const CarriedValues values{stroke->GetParam(StrokeParam::Accent), stroke->GetParam(StrokeParam::Slide)};
    currentClip->RemoveStroke(stroke);
    Cell(row, start) = 0;
    return values;
}

void KeyMatrixPattern::CarryValues(StrokeRecord* stroke, const CarriedValues& values) {
    // AddStroke may have refused the replacement. A value the old stroke did not have stays absent
    // instead of being written as a default.
    if (stroke == nullptr) return;
    ILoaderTarget& doc = PatternDoc();
    // A tied or split stroke starts unaccented: the accent was the old
    // stroke's, and its cell marks went with it.
    if (values.accent != NO_VALUE)
        stroke->AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Accent, kUnaccented, KvId::StrokeAccent),
                         StrokeParam::Accent, NO_VALUE);
    if (values.slide != NO_VALUE)
        stroke->AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Slide, values.slide, KvId::StrokeSlide),
                         StrokeParam::Slide, NO_VALUE);
}

int KeyMatrixPattern::KeyConnect(int row, int column, bool connect) {
    if (!InGrid(row, column)) return -1;
    if (!connect) return KeyDisconnect(row, column);
    if (currentClip == nullptr) return 1;
    QuietListener quiet(controllerListening);
    const int start = StrokeStartAt(row, column);
    if (start < 0) return -1;
    // With no stroke in the next cell the tie simply grows by one step; otherwise it grows by the
    // whole length of the stroke it absorbs.
    double absorbed = 1.0;
    if (column + 1 < Columns() && Cell(row, column + 1) != 0) {
        if (StrokeRecord* next = StrokeAt(row, column + 1)) {
            const double length = next->GetParam(StrokeParam::Length);
            absorbed = length != NO_VALUE ? length : 1.0;
            currentClip->RemoveStroke(next);
        }
        Cell(row, column + 1) = 0;
    }
    StrokeRecord* covering = StrokeAt(row, start);
    if (covering == nullptr) return -1;
    const CarriedValues carried = LiftStroke(covering, row, start);
    // One stroke from the start to the end of the absorbed one; a tie past
    // the grid's last step is held at the grid's end.
    const double length =
        std::min(static_cast<double>(column - start + 1) + absorbed, static_cast<double>(Columns() - start));
    StrokeRecord* made = AddStroke(row, start, length);
    CarryValues(made, carried);
    Rebuild();
    return 0;
}

int KeyMatrixPattern::KeyDisconnect(int row, int column) {
    if (!InGrid(row, column)) return -1;
    const int start = StrokeStartAt(row, column);
    StrokeRecord* covering = start >= 0 ? StrokeAt(row, start) : nullptr;
    if (covering == nullptr) return 1;
    const double lengthValue = covering->GetParam(StrokeParam::Length);
    const double length = lengthValue == NO_VALUE ? 1.0 : lengthValue;
    // The cut falls after the given column, so at the stroke's last cell there is nothing to split
    // and the call succeeds without a change.
    if (column + 1 >= start + length) return 0;
    QuietListener quiet(controllerListening);
    const CarriedValues carried = LiftStroke(covering, row, start);
    // A stroke at column 2 with length 5, split at column 3, gives a head of 2 steps at column 2
    // and a second stroke of 3 steps at column 4.
    const double head = column - start + 1;
    StrokeRecord* first = AddStroke(row, start, head);
    CarryValues(first, carried);
    StrokeRecord* second = AddStroke(row, column + 1, length - head);
    CarryValues(second, carried);
    Rebuild();
    return 0;
}

int KeyMatrixPattern::AccentToggle(int row, int column) {
    if (!InGrid(row, column)) return -1;
    QuietListener quiet(controllerListening);
    // The first edit of an empty bar makes its clip, as a key does.
    EnsureClip();
    // Any cell of a tied stroke may be given; the value and the mark go to the stroke's first
    // cell.
    const int start = StrokeStartAt(row, column);
    if (start < 0) return 1;
    StrokeRecord* stroke = StrokeAt(row, start);
    if (stroke == nullptr) return 0;
    ILoaderTarget& doc = PatternDoc();
    const double old = stroke->GetParam(StrokeParam::Accent);
    double value = kAccented;
    // A stroke without an accent value counts as unaccented, so the first toggle adds 1.5. After
    // that the value alternates between 1.0 and 1.5.
    if (old == NO_VALUE) {
        stroke->AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Accent, value, KvId::StrokeAccent),
                         StrokeParam::Accent, NO_VALUE);
    } else {
        value = old <= kAccentThreshold ? kAccented : kUnaccented;
        stroke->SetParam(&doc, value, StrokeParam::Accent);
    }
    if (value > kAccentThreshold)
        Cell(row, start) |= kCellAccent;
    else
        Cell(row, start) &= ~kCellAccent;
    RaiseChange();
    return 0;
}

int KeyMatrixPattern::SlideToggle(int row, int column, int slide) {
    if (!InGrid(row, column) || (slide != 1 && slide != -1)) return -1;
    QuietListener quiet(controllerListening);
    // The first edit of an empty bar makes its clip, as a key does.
    EnsureClip();
    const int start = StrokeStartAt(row, column);
    if (start < 0) return 1;
    StrokeRecord* stroke = StrokeAt(row, start);
    if (stroke == nullptr) return 0;
    ILoaderTarget& doc = PatternDoc();
    const double old = stroke->GetParam(StrokeParam::Slide);
    double value = slide;
    if (old == NO_VALUE) {
        stroke->AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Slide, value, KvId::StrokeSlide),
                         StrokeParam::Slide, NO_VALUE);
    } else {
        // The same direction again turns the slide off, storing 0.0 instead of removing the
        // parameter; the other direction replaces it at once. With -1 stored, a toggle of 1 gives
        // 1, and a second one gives 0.
        value = old == slide ? 0.0 : slide;
        stroke->SetParam(&doc, value, StrokeParam::Slide);
    }
    std::int32_t& word = Cell(row, start);
    // Both marks are cleared first, as a stroke slides one way at most; a value of 0.0 then leaves
    // neither set.
    word &= ~(kCellSlideUp | kCellSlideDown);
    if (value == 1.0) word |= kCellSlideUp;
    if (value == -1.0) word |= kCellSlideDown;
    RaiseChange();
    return 0;
}
