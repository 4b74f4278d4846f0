/*
 * Carries out the editing commands on a list owned elsewhere. Commands check the selection first,
 * then push a snapshot of the list to the history, then change it. Paste and both silence commands
 * meet in InsertAtSelection; normalising and fades go through Process, which renders a temporary
 * file and arrives there through ReplaceSelectionWithFile. Load replaces the whole list and is
 * recorded only after it succeeded.
 */
#include "activex/waveeditor/wave/WaveEditDoc.h"

#include <algorithm>
#include <cstdlib>

#include "activex/waveeditor/wave/PeakReader.h"
#include "activex/waveeditor/wave/SelectionRenderer.h"
#include "activex/waveeditor/wave/Silence.h"
#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveeditor {

CWaveEditDoc::CWaveEditDoc(CWaveEditList& list, CWaveStore& store) : list_(list), store_(store) {}

bool CWaveEditDoc::IsValidSelection(const CSampleRange& sel) const {
    // The end is exclusive, so the last frame tested is end - 1 and a selection may reach up to
    // the list's length.
    return sel.IsRange() && list_.IsValidPos(sel.start) && list_.IsValidPos(sel.end - 1) && sel.Length() > 0;
}

bool CWaveEditDoc::IsValidCursor(const CSampleRange& sel) const {
    return !sel.IsRange() && list_.IsValidPos(sel.start);
}

void CWaveEditDoc::Copy(const CSampleRange& sel) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return;
    clipboard_.Init();
    list_.MarkRange(sel.start, sel.end);
    list_.CopyMarkedTo(clipboard_);
    list_.JoinAdjacent();
}

bool CWaveEditDoc::Cut(const CSampleRange& sel, bool record) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return false;
    if (record) history_.Push(list_);
    list_.MarkRange(sel.start, sel.end);
    list_.RemoveMarked();
    list_.JoinAdjacent();
    // Cutting {600, 1000} from 1000 frames leaves 600, so position 600 no longer exists and the
    // cursor goes to 0. Cutting {200, 500} leaves the cursor at 200. The -1 stores a cursor rather
    // than a range.
    const std::int64_t at = sel.start >= list_.Length() ? 0 : sel.start;
    list_.StoreSelection(at, -1);
    return true;
}

bool CWaveEditDoc::CutWithCopy(const CSampleRange& sel) {
    // Copying has to come first, as the material is gone from the list after the cut.
    Copy(sel);
    return Cut(sel, true);
}

bool CWaveEditDoc::Paste(const CSampleRange& sel) {
    KV_ASSERT_THREAD(ui_);
    if (clipboard_.IsEmpty()) return false;
    return InsertAtSelection(clipboard_, sel);
}

bool CWaveEditDoc::Trim(const CSampleRange& sel) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return false;
    if (sel.start == 0 && sel.end >= list_.Length()) return false;
    // One snapshot covers both cuts, which run unrecorded, so a single undo restores the untrimmed
    // list.
    history_.Push(list_);
    if (sel.start > 0) Cut({0, sel.start}, false);
    // The first cut shifts the kept part to 0, so the second works in new positions. For {200,
    // 500} of 1000 frames, {0, 200} goes first, leaving 800; then {300, 800} goes, leaving 300.
    const std::int64_t keep = sel.end - sel.start;
    if (keep < list_.Length()) Cut({keep, list_.Length()}, false);
    list_.StoreSelection(0, list_.Length());
    return true;
}

bool CWaveEditDoc::SetSilence(const CSampleRange& sel) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return false;
    CWaveEditList silence;
    // Built with the list's own channels and rate, which InsertAtSelection requires to match. The
    // selection is replaced by equal length, so later material keeps its place.
    if (!BuildSilence(store_, silence, sel.Length(), list_.IsStereo(), list_.SampleRate())) return false;
    return InsertAtSelection(silence, sel);
}

bool CWaveEditDoc::InsertSilence(const CSampleRange& sel) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return false;
    CWaveEditList silence;
    if (!BuildSilence(store_, silence, sel.Length(), list_.IsStereo(), list_.SampleRate())) return false;
    // Passing only the start as a cursor keeps the selected material: it moves back by the
    // selection's length.
    return InsertAtSelection(silence, {sel.start, -1});
}

bool CWaveEditDoc::Normalize(const CSampleRange& sel, double level) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return false;
    // Always the true extremes: coarse display peaks could miss the largest
    // sample, and the result would clip.
    const ChannelPeaks p = CPeakReader(&list_).Peaks(sel.start, sel.Length(), true);
    const int peak = std::max({std::abs(int{p.leftMin}), int{p.leftMax}, std::abs(int{p.rightMin}), int{p.rightMax}});
    // Pure silence would divide by zero, and a selection already at full scale is refused whatever
    // the level.
    if (peak <= 0 || peak >= 32767) return false;
    // Level 0.5 with a peak of 8000 gives 16383.5 / 8000, a gain of about 2.05.
    const auto gain = static_cast<float>(level * 32767.0 / peak);
    return Process(sel, gain, nullptr);
}

bool CWaveEditDoc::FadeIn(const CSampleRange& sel, int /*type*/) { return Fade(sel, FadeInCurve); }

bool CWaveEditDoc::FadeOut(const CSampleRange& sel, int /*type*/) { return Fade(sel, FadeOutCurve); }

bool CWaveEditDoc::Fade(const CSampleRange& sel, double (*curve)(double)) {
    KV_ASSERT_THREAD(ui_);
    if (!IsValidSelection(sel)) return false;
    return Process(sel, 1.0f, curve);
}

bool CWaveEditDoc::Process(const CSampleRange& sel, float gain, double (*curve)(double)) {
    CTempWaveNames& names = store_.TempNames();
    const std::string name = names.NextName();
    if (name.empty()) return false;
    RenderRequest request;
    request.range = sel;
    request.file = name;
    request.gain = gain;
    request.curve = curve;
    // The program makes these again on every edit: no syncs. Never over a
    // file that is there already.
    request.policy = SavePolicy::Cache;
    request.asNew = true;
    if (!RenderSelection(list_, request)) return false;
    // Marked only once the render succeeded, because marking is what permits deletion; a name
    // whose render failed may belong to a file made by someone else.
    names.MarkCreated(name);
    if (!ReplaceSelectionWithFile(sel, name)) {
        // Not in any list: nothing will release it.
        if (!store_.IsKnownName(name)) names.RemoveFile(name);
        return false;
    }
    return true;
}

bool CWaveEditDoc::InsertWave(const CSampleRange& sel, const std::string& name) {
    KV_ASSERT_THREAD(ui_);
    return ReplaceSelectionWithFile(sel, name);
}

bool CWaveEditDoc::ReplaceSelectionWithFile(const CSampleRange& sel, const std::string& name) {
    // With nothing to splice into, the file becomes the whole list, and Load also takes over its
    // name.
    if (list_.IsEmpty()) return Load(name);
    CWaveSegment seg;
    if (!seg.OpenFromStore(store_, name, true, list_.IsStereo(), 0)) return false;
    CWaveEditList piece;
    piece.Append(seg);
    return InsertAtSelection(piece, sel);
}

// Every refusal comes before the history push, so a rejected insert adds no undo step. An empty
// list accepts any format, and the inserted material then sets it.
bool CWaveEditDoc::InsertAtSelection(CWaveEditList& other, const CSampleRange& sel) {
    if (other.IsEmpty()) return false;
    if (!list_.IsEmpty()) {
        if (other.IsStereo() != list_.IsStereo()) return false;
        // One list plays at one rate: material of another would change speed.
        if (other.SampleRate() != list_.SampleRate()) return false;
    }
    const bool range = IsValidSelection(sel);
    // A cursor at the very end appends.
    const bool cursor = !sel.IsRange() && sel.start >= 0 && sel.start <= list_.Length();
    if (!range && !cursor) return false;
    history_.Push(list_);
    const std::int64_t start = sel.start;
    if (range) {
        list_.MarkRange(sel.start, sel.end);
        list_.RemoveMarked();
    } else {
        list_.SplitAt(sel.start);
    }
    // This moves the caller's own list, which for a paste is clipboard_ itself; the next paste
    // positions it again.
    other.MoveTo(start);
    list_.InsertList(other);
    list_.JoinAdjacent();
    list_.StoreSelection(start, start + other.Length());
    return true;
}

bool CWaveEditDoc::Load(const std::string& name) {
    KV_ASSERT_THREAD(ui_);
    const bool wasEmpty = list_.IsEmpty();
    // LoadFile works on list_ itself, so the old content is set aside first and becomes an undo
    // step only if the load succeeds. Loading into an empty list records nothing.
    if (!wasEmpty) history_.Hold(list_);
    if (!list_.LoadFile(store_, name, true)) return false;
    if (!wasEmpty) history_.PushHeld(true);
    list_.StoreSelection(0, 0);
    fileName_ = name;
    return true;
}

bool CWaveEditDoc::Save(const std::string& name, bool forceStereo, bool writeHeader) {
    return SavePart({0, list_.Length()}, name, forceStereo, writeHeader);
}

bool CWaveEditDoc::SavePart(const CSampleRange& sel, const std::string& name, bool forceStereo, bool writeHeader) {
    KV_ASSERT_THREAD(ui_);
    // The other fields keep their defaults: gain 1, no curve, the user-work save policy, and leave
    // to replace an existing file, unlike the temporary renders in Process.
    RenderRequest request;
    request.range = sel;
    request.file = name;
    request.forceStereo = forceStereo;
    request.writeHeader = writeHeader;
    return RenderSelection(list_, request);
}

bool CWaveEditDoc::Undo() {
    KV_ASSERT_THREAD(ui_);
    return history_.Undo(list_);
}

bool CWaveEditDoc::Redo() {
    KV_ASSERT_THREAD(ui_);
    return history_.Redo(list_);
}

bool CWaveEditDoc::CloseAndEmpty() {
    KV_ASSERT_THREAD(ui_);
    if (list_.IsEmpty()) return false;
    // Pushed before clearing, so undo brings the closed wave back. The clipboard and the file name
    // stay as they are.
    history_.Push(list_);
    list_.Clear();
    return true;
}

void CWaveEditDoc::SetTempNames(const std::string& path, const std::string& name, const std::string& extension) {
    CTempWaveNames& names = store_.TempNames();
    // The name and extension apply from the next temporary name on, but a new path waits until the
    // current private folder has been deleted.
    names.SetPath(path);
    names.SetNameAndExtension(name, extension);
}

}  // namespace kv::waveeditor
