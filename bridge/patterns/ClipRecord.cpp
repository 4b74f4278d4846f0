/*
 * Keeps the model of one clip and the document's objects in step: it binds sounds to the clip's
 * wave slot, creates and removes strokes in the document, and reads strokes back into models.
 * Positions and lengths are beats in the document and steps of a quarter beat in the models, so
 * values are multiplied by 0.25 on the way out and by 4 on the way in. While AddStroke or
 * LoadStrokes works, the busy byte makes OnStrokeInserted ignore insertions, so that a stroke does
 * not get a second model.
 */
#include "bridge/patterns/ClipRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bridge/patterns/BlockFolders.h"
#include "bridge/patterns/DocCell.h"

namespace {
// Stroke values come from files: one beyond what an int holds is reported at
// the int's limit rather than converted with undefined result.
int ToInt(double v) {
    // NaN passes through clamp unchanged, because its comparisons are false, and converting it to
    // int is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
}  // namespace

// The copy refers to the same document clip and sound; its position goes back to -1.0 and its busy
// byte to 0.
ClipRecord::ClipRecord(const ClipRecord& other)
    : key(other.key),
      name(other.name),
      clip(other.clip),
      clipType(other.clipType),
      strokeType(other.strokeType),
      sound(other.sound),
      length(other.length),
      offset(other.offset) {}

// IsPropertyLoaded is read in three ways here: -1 makes the SetSound methods create the property,
// 0 lets this function destroy it, and another value leaves it in place.
bool ReleaseUnusedProperty(ILoaderTarget& doc, const std::string& text) {
    if (text.empty() || doc.IsPropertyLoaded(text.c_str()) != 0) return false;
    void* prop = doc.GetPropertyObj(text.c_str());
    if (prop == nullptr) return false;
    doc.DestroyPropertyObj(prop);
    return true;
}

int ClipRecord::SetColour(int colourIndex) {
    if (colourIndex == -1) return -1;
    PatternDoc().SetObjParam(clip, KvId::ClipColourByIndex, UniInt(colourIndex));
    return 0;
}

// The wave slot is emptied first, so that the clip's own use does not keep the sound alive. A file
// sound is created under its key and a block sound under its name, so both texts are tried, the
// second only if the first destroyed nothing.
void ClipRecord::ReleaseSound() {
    ILoaderTarget& doc = PatternDoc();
    if (clip != nullptr && sound != nullptr) doc.SetPropertyObj(clip, KvId::WaveSlot, nullptr);
    if (!ReleaseUnusedProperty(doc, key)) ReleaseUnusedProperty(doc, name);
    sound = nullptr;
}

// Must run before key and name take their new values, since these are the texts under which the
// old property is found.
void ClipRecord::DropOldSound() {
    ILoaderTarget& doc = PatternDoc();
    if (clip != nullptr && sound != nullptr) doc.SetPropertyObj(clip, KvId::WaveSlot, nullptr);
    if (!ReleaseUnusedProperty(doc, name)) ReleaseUnusedProperty(doc, key);
    sound = nullptr;
}

// The property is registered under soundName. If one of that name is already loaded, it is bound
// as it is and the offsets and lengths passed in are not applied. An empty path or name leaves the
// old sound bound.
void ClipRecord::SetSoundFromBlock(const std::string& blockPath, const std::string& soundName, int leftOffset,
                                   int rightOffset, int leftLength, int rightLength, double lengthBeats, int byteLength,
                                   int blockId) {
    if (blockPath.empty() || soundName.empty()) return;
    ILoaderTarget& doc = PatternDoc();
    DropOldSound();
    length = lengthBeats;
    key = BlockFolders::MakeBlockPath(blockId, blockPath);
    name = soundName;
    if (doc.IsPropertyLoaded(name.c_str()) == -1) {
        sound = doc.CreatePropertyObj(KvId::Wave, name.c_str());
        doc.SetObjParam(sound, KvId::ZRKLeftOffset, UniInt(leftOffset));
        doc.SetObjParam(sound, KvId::ZRKRightOffset, UniInt(rightOffset));
        doc.SetObjParam(sound, KvId::ZrkLeftLength, UniInt(leftLength));
        doc.SetObjParam(sound, KvId::ZrkRightLength, UniInt(rightLength));
        doc.SetObjParam(sound, KvId::ZRKByteLength, UniDouble(byteLength));
        doc.SetObjParam(sound, KvId::RelativePath, UniText(BlockFolders::Get(blockId).c_str()));
        doc.SetObjParam(sound, KvId::VimbaPath, UniText(blockPath.c_str()));
        doc.SetObjParam(sound, KvId::VimbaBlockId, UniInt(blockId));
        doc.SetObjParam(sound, KvId::ZRKFileName, UniText(key.c_str()));
        // Last, because it makes the property read its samples from the block.
        doc.SetObjParam(sound, KvId::LoadZRK, UniDouble(1.0));
    } else {
        sound = doc.GetPropertyObj(name.c_str());
    }
    doc.SetPropertyObj(clip, KvId::WaveSlot, sound);
}

// A file sound is registered under its full path: folder "Loops/" and path "kick.wav" give the key
// "Loops/kick.wav". The name goes only into the model and the clip's text.
void ClipRecord::SetSoundFromFile(const std::string& path, const std::string& soundName, int blockId) {
    if (path.empty()) return;
    ILoaderTarget& doc = PatternDoc();
    DropOldSound();
    key = BlockFolders::MakeBlockPath(blockId, path);
    if (doc.IsPropertyLoaded(key.c_str()) == -1) {
        sound = doc.CreatePropertyObj(KvId::Wave, key.c_str());
        doc.SetObjParam(sound, KvId::RelativePath, UniText(BlockFolders::Get(blockId).c_str()));
        doc.SetObjParam(sound, KvId::VimbaPath, UniText(path.c_str()));
        doc.SetObjParam(sound, KvId::VimbaBlockId, UniInt(blockId));
    } else {
        sound = doc.GetPropertyObj(key.c_str());
    }
    doc.SetPropertyObj(clip, KvId::WaveSlot, sound);
    name = soundName;
    doc.SetObjParam(clip, KvId::ClipText, UniText(name.c_str()));
}

void ClipRecord::AddStroke(std::unique_ptr<StrokeRecord> stroke, int row, double lengthSteps, double pitch,
                           void* child) {
    if (!stroke) return;
    ILoaderTarget& doc = PatternDoc();
    // The destructor clears the byte on every way out, including a throw from the document; left
    // at 1, it would make OnStrokeInserted ignore later strokes.
    struct Busy {
        unsigned char& b;
        explicit Busy(unsigned char& x) : b(x) { b = 1; }
        ~Busy() { b = 0; }
    } busyWhileAdding(busy);
    stroke->type = strokeType;
    stroke->object = doc.CreateArrangeObj(strokeType);
    stroke->AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Length, lengthSteps), StrokeParam::Length,
                     NO_VALUE);
    // A pitch of -1.0 means none, as for drum strokes, whose row comes from the pad passed as
    // child.
    if (pitch != -1.0)
        stroke->AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Row, row, KvId::StrokePitch),
                         StrokeParam::Row, pitch);
    if (child != nullptr) doc.InsertArrangeObj(child, stroke->object, 0.0, 0.0, 0.0);
    const double step = stroke->GetParam(StrokeParam::Step);
    // Step 6 lands on beat 1.5; a stroke without a step goes to the start of the clip.
    const double at = step == NO_VALUE ? 0.0 : step * 0.25;
    stroke->entry = doc.InsertArrangeObj(stroke->object, clip, at, lengthSteps * 0.25, offset);
    strokes.push_back(std::move(stroke));
}

void ClipRecord::RemoveStroke(StrokeRecord* stroke) {
    const auto it = std::find_if(strokes.begin(), strokes.end(), [&](const auto& s) { return s.get() == stroke; });
    if (it == strokes.end()) return;
    ILoaderTarget& doc = PatternDoc();
    // A drum stroke holds its pad object: it leaves the stroke as a step of its
    // own, so that undoing the removal puts it back into the rebuilt stroke
    // (a rebuilt object gets its values and sounds back, not its children).
    while (doc.GetChildPosCnt(stroke->object) > 0) {
        const int before = doc.GetChildPosCnt(stroke->object);
        doc.RemoveArrangeObj(stroke->object, doc.GetChildPos(stroke->object, 0));
        // If the document keeps the child, the count does not fall and the loop would never end.
        if (doc.GetChildPosCnt(stroke->object) >= before) break;
    }
    doc.RemoveArrangeObj(clip, stroke->entry);
    doc.DestroyArrangeObj(stroke->object);
    // This deletes the model, so the caller's pointer is dead from here on.
    strokes.erase(it);
}

void ClipRecord::RemoveAllStrokes() {
    while (!strokes.empty()) RemoveStroke(strokes.front().get());
}

StrokeRecord* ClipRecord::FindStroke(int row, int step) const {
    // Steps are stored as doubles and compared exactly, so a stroke at step 2.5 is not found by a
    // whole step.
    for (const auto& s : strokes)
        if (s->GetParam(StrokeParam::Row) == row && s->GetParam(StrokeParam::Step) == step) return s.get();
    return nullptr;
}

void ClipRecord::LoadStrokes(int rows) {
    if (!HasStrokes()) return;
    RemoveAllStrokes();
    ILoaderTarget& doc = PatternDoc();
    busy = 1;
    try {
        for (int i = 0, n = doc.GetChildPosCnt(clip); i < n; ++i) {
            auto stroke = std::make_unique<StrokeRecord>();
            ReadStroke(*stroke, doc.GetChildPos(clip, i), rows);
            strokes.push_back(std::move(stroke));
        }
    } catch (...) {
        busy = 0;
        throw;
    }
    busy = 0;
}

void ClipRecord::ReadStroke(StrokeRecord& stroke, void* strokeEntry, int rows) {
    ILoaderTarget& doc = PatternDoc();
    stroke.entry = strokeEntry;
    stroke.object = doc.GetArrangeObjAt(clip, strokeEntry);
    stroke.type = strokeType;
    stroke.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Step, doc.GetPosition(clip, strokeEntry) * 4),
                    StrokeParam::Step, NO_VALUE);
    stroke.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Length, doc.GetLength(clip, strokeEntry) * 4),
                    StrokeParam::Length, NO_VALUE);
    const double pitch = ObjDouble(doc, stroke.object, KvId::StrokePitch, -1.0);
    if (pitch != -1.0 && pitch > 0.0 && std::isfinite(pitch)) {
        // Twelve rows span a factor of two in pitch, with 1.0 on the middle row. For 24 rows,
        // pitch 1.0 gives 12.5 and so row 12, pitch 2.0 gives row 0 and pitch 0.5 gives row 24;
        // the 0.5 rounds, as ToInt cuts the fraction off.
        const int row = ToInt(rows / 2 - 12.0 * std::log2(pitch) + 0.5);
        stroke.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Row, row, KvId::StrokePitch),
                        StrokeParam::Row, NO_VALUE);
    }
    const double accent = ObjDouble(doc, stroke.object, KvId::StrokeAccent, -1.0);
    if (accent != -1.0)
        stroke.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Accent, accent, KvId::StrokeAccent),
                        StrokeParam::Accent, NO_VALUE);
    // The preset is -2.0 rather than -1.0, so a slide of -1.0 still counts as a value.
    const double slide = ObjDouble(doc, stroke.object, KvId::StrokeSlide, -2.0);
    if (slide != -2.0)
        stroke.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Slide, slide, KvId::StrokeSlide),
                        StrokeParam::Slide, NO_VALUE);
    // A drum stroke's row is the number of the first pad it holds; an unanswered number gives row
    // 0.
    if (strokeType == KvId::DrumStroke && doc.GetChildPosCnt(stroke.object) > 0) {
        void* padEntry = doc.GetChildPos(stroke.object, 0);
        auto link = std::make_unique<StrokeParam>(StrokeParam::PadLink, 0.0);
        link->padEntry = padEntry;
        stroke.AddParam(nullptr, std::move(link), StrokeParam::PadLink, NO_VALUE);
        void* pad = doc.GetArrangeObjAt(stroke.object, padEntry);
        stroke.AddParam(nullptr,
                        std::make_unique<StrokeParam>(StrokeParam::Row, ObjDouble(doc, pad, KvId::PadNumber, 0.0)),
                        StrokeParam::Row, NO_VALUE);
    }
}

// Strokes are matched by document entry. A known entry is left alone unless replace is set, in
// which case its old model goes and the stroke is read afresh.
void ClipRecord::OnStrokeInserted(void* strokeEntry, bool replace, int rows, int& outRow, int& outStep) {
    if (!HasStrokes() || busy != 0) return;
    const auto it =
        std::find_if(strokes.begin(), strokes.end(), [&](const auto& s) { return s->entry == strokeEntry; });
    if (it != strokes.end()) {
        if (!replace) return;
        strokes.erase(it);
    }
    auto stroke = std::make_unique<StrokeRecord>();
    ReadStroke(*stroke, strokeEntry, rows);
    outRow = ToInt(stroke->GetParam(StrokeParam::Row));
    outStep = ToInt(stroke->GetParam(StrokeParam::Step));
    strokes.push_back(std::move(stroke));
}

// Matches by object, not by entry, and changes only the models. For an unknown object outRow
// becomes -1 and outStep keeps its value.
void ClipRecord::OnStrokeRemoved(void* strokeObject, int& outRow, int& outStep) {
    if (!HasStrokes()) return;
    const auto it =
        std::find_if(strokes.begin(), strokes.end(), [&](const auto& s) { return s->object == strokeObject; });
    if (it == strokes.end()) {
        outRow = -1;
        return;
    }
    outRow = ToInt((*it)->GetParam(StrokeParam::Row));
    outStep = ToInt((*it)->GetParam(StrokeParam::Step));
    strokes.erase(it);
}
