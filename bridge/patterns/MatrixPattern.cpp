/*
 * Keeps a grid of cell words in step with the strokes of the clip at the current position. The
 * cells are derived data: changes go to the clip records or the document first, then Rebuild reads
 * the whole clip again, or the grid is blanked when no clip is left. currentClip is shared with
 * the track base, whose methods also set it, so the overrides here call the base and then bring
 * the grid up to date. A change flag owned by the caller tells it that the grid has to be read
 * again, and GetMatrixState then expands the stored words into drawn strokes.
 */
#include "bridge/patterns/MatrixPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "bridge/ExportGuard.h"
#include "bridge/patterns/BarGrid.h"
#include "common/AtomicFile.h"

namespace {
// The name counter wraps here, which keeps "%03d" at three digits and within the eight-byte buffer
// of EnsureClip.
constexpr int kClipNames = 1000;

// Stroke values may come from a file; one that no int holds is no cell.
int CellIndex(double v) {
    // Checked before the cast, because converting a NaN or an out-of-range double to int is
    // undefined. The result -1 then fails InGrid. The cast drops a fraction, so 2.7 becomes 2.
    if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(v);
}
}  // namespace

// The size is fixed for the object's life, so the cells are allocated once. They lie row by row:
// with 4 rows of 16 columns there are 64 words, and cell (1, 2) is word 18.
MatrixPattern::MatrixPattern(const KVGUID& trackType_, const KVGUID& clipType_, const KVGUID& strokeType_, int rows,
                             int columns)
    : TrackObject(trackType_, clipType_, strokeType_, rows),
      rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns), 0) {}

// ---------------------------------------------------------------- cells

void MatrixPattern::ZeroCells() { std::fill(cells_.begin(), cells_.end(), 0); }

// Only sets the flag; clearing it is left to whoever passed it to SetChangeFlag. Until one is
// passed the pointer is null and changes go unreported.
void MatrixPattern::RaiseChange() {
    if (changeFlag_ != nullptr) *changeFlag_ = 1;
}

// The stroke still belongs to the clip, so the pointer must not be kept across a removal of
// strokes.
StrokeRecord* MatrixPattern::StrokeAt(int row, int column) const {
    return currentClip != nullptr ? currentClip->FindStroke(row, column) : nullptr;
}

// Starts from a blank grid so that removed strokes leave nothing behind, and raises the flag even
// without a clip, since the grid may just have become empty. If two strokes share a cell, the
// later one in the list decides its word.
int MatrixPattern::Rebuild() {
    ZeroCells();
    RaiseChange();
    if (currentClip == nullptr) return 0;
    for (const auto& s : currentClip->strokes) {
        const int row = CellIndex(s->GetParam(StrokeParam::Row));
        const int column = CellIndex(s->GetParam(StrokeParam::Step));
        // A stroke without a row or step reads NO_VALUE, 268435455, which fits an int and is
        // turned away here. Such strokes stay in the clip but are not shown.
        if (!InGrid(row, column)) continue;
        std::int32_t word = kCellStroke;
        const double slide = s->GetParam(StrokeParam::Slide);
        // Compared exactly: NO_VALUE, or any number other than -1 and 1, sets neither slide bit.
        if (slide == -1.0) word |= kCellSlideDown;
        if (slide == 1.0) word |= kCellSlideUp;
        const double accent = s->GetParam(StrokeParam::Accent);
        // NO_VALUE is itself above 1.2, so without the first test every stroke lacking an accent
        // would show as accented. A stroke with slide 1.0 and accent 1.5 gets 1 + 0x10 + 8 = 0x19.
        if (accent != NO_VALUE && accent > 1.2) word |= kCellAccent;
        Cell(row, column) = word;
    }
    return 0;
}

// Without release only the cells go: the strokes stay, the flag is not raised, and the next
// Rebuild brings the cells back. With release the strokes are removed too and the clip stops being
// current, though its record remains in the track's list.
int MatrixPattern::ClearCells(bool release) {
    ZeroCells();
    if (release) {
        QuietListener quiet(controllerListening);
        if (currentClip != nullptr) currentClip->RemoveAllStrokes();
        currentClip = nullptr;
        RaiseChange();
    }
    return 0;
}

// Unlike ClearCells with release, the emptied clip stays current, so the next edit goes into it.
int MatrixPattern::ClearMatrix() {
    if (currentClip == nullptr) return 0;
    QuietListener quiet(controllerListening);
    currentClip->RemoveAllStrokes();
    ZeroCells();
    RaiseChange();
    return 0;
}

// Walks each row from the left and expands strokes by their length, which the stored cells do not
// hold. A plain stroke of length 3 at column 2 is stored as a single 1 and reported as 5, 5, 1 in
// columns 2 to 4.
int MatrixPattern::GetMatrixState(std::int32_t* destination, int rows, int columns) {
    // The caller's array holds rows x columns words: asking for more than
    // the grid has would read outside it, and asking for none gives nothing to write.
    if (destination == nullptr || rows < 0 || columns < 0 || rows > rows_ || columns > columns_) return -1;
    for (int i = 0; i < rows; ++i) {
        // Rows are packed at the width asked for, not the grid's own width.
        std::int32_t* line = destination + static_cast<std::ptrdiff_t>(i) * columns;
        for (int j = 0; j < columns;) {
            const std::int32_t word = Cell(i, j);
            line[j] = word;
            if (word == 0) {
                ++j;
                continue;
            }
            const StrokeRecord* stroke = StrokeAt(i, j);
            // A set cell without a stroke means the cells and the clip no longer agree, so the
            // read ends here.
            if (stroke == nullptr) return -1;
            const double length = stroke->GetParam(StrokeParam::Length);
            // The length is capped before the conversion, so a huge one still counts as a full
            // row. A missing length, or one that is not a number, counts as one step.
            const int n = length == NO_VALUE ? 1 : CellIndex(std::min(length, static_cast<double>(columns_)));
            if (n <= 1) {
                ++j;
                continue;
            }
            line[j] = word | kCellTied;
            // A stroke running past the right edge is cut and never gets its closing word: with 16
            // columns, a start at 14 and length 4, column 15 reads kCellInner. Covered cells are
            // skipped, so a stroke starting inside a longer one is not reported.
            const int end = std::min(j + n, columns);
            for (int k = j + 1; k < end; ++k) line[k] = k == j + n - 1 ? kCellStroke : kCellInner;
            j = end;
        }
    }
    return 0;
}

// A missing stroke and a missing value look the same to the caller: out receives NO_VALUE and the
// result is 1.
int MatrixPattern::GetStrokeParam(int index, double& out, int row, int column) {
    const StrokeRecord* stroke = StrokeAt(row, column);
    const double v = stroke != nullptr ? stroke->GetParam(index) : NO_VALUE;
    out = v;
    return v == NO_VALUE ? 1 : 0;
}

int MatrixPattern::StrokeStartAt(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0) return -1;
    // Stored cells are nonzero only where a stroke starts, so the walk goes left to the nearest
    // one. A column past the edge is pulled in first: 20 in a grid of 16 starts at 15.
    for (int j = std::min(column, columns_ - 1); j >= 0; --j)
        if (Cell(row, j) != 0) return j;
    return -1;
}

// InGrid must come first, because Cell does not check its index.
bool MatrixPattern::IsCellSet(int row, int column) const { return InGrid(row, column) && Cell(row, column) != 0; }

// ---------------------------------------------------------------- clips

bool MatrixPattern::EnsureClip() {
    // An existing current clip is left alone, so callers can ask before each edit.
    if (currentClip != nullptr) return false;
    QuietListener quiet(controllerListening);
    // CreateClip makes its clip current, which is why Rebuild can follow directly.
    ClipRecord* made = CreateClip(currentPosition, kBeatsPerBar, 0.0, "", "", true, -1, 0, 0, 0, 0, -1);
    if (made == nullptr) throw std::runtime_error("the generator track refused a clip");
    Rebuild();
    char text[8];
    // Names run 000, 001 and so on to 999, then start again at 000; DropModels also restarts them.
    std::snprintf(text, sizeof text, "%03d", nameCounter_ % kClipNames);
    nameCounter_ = (nameCounter_ + 1) % kClipNames;
    PatternDoc().SetObjParam(made->clip, KvId::ClipText, UniText(text));
    return true;
}

// Asking for the position already shown does nothing, so a clip that appears there later has to
// come in through AdoptEntry or an edit. The clip is matched with FindClipAt's tolerance, not
// exactly.
int MatrixPattern::SetCurrentPosition(double position) {
    if (!std::isfinite(position)) return -1;
    if (position == currentPosition) return 0;
    currentPosition = position;
    ClipRecord* found = FindClipAt(position);
    if (found == nullptr) {
        currentClip = nullptr;
        ZeroCells();
        RaiseChange();
    } else if (found != currentClip) {
        currentClip = found;
        Rebuild();
    }
    return 0;
}

// Whether the clip is current must be noted before the base call, which clears currentClip. The
// Rebuild afterwards then finds no clip and leaves the grid blank.
int MatrixPattern::RemoveClip(void* clipHandle, bool destroy, bool remove) {
    const bool wasCurrent = currentClip != nullptr && currentClip->clip == clipHandle;
    if (wasCurrent) {
        ZeroCells();
        RaiseChange();
    }
    const int result = TrackObject::RemoveClip(clipHandle, destroy, remove);
    if (wasCurrent) Rebuild();
    return result;
}

// The base may add a record or move a known one, so the clip at the shown position is looked up
// again afterwards.
void MatrixPattern::AdoptEntry(void* clipEntry) {
    TrackObject::AdoptEntry(clipEntry);
    ClipRecord* shown = FindClipAt(currentPosition);
    if (shown != currentClip) {
        currentClip = shown;
        Rebuild();
    }
}

// The base makes the moved clip current even if another was shown before, so the grid is rebuilt
// whichever clip moved.
int MatrixPattern::MoveClip(void* clipHandle, double position, double length, double offset) {
    if (currentClip != nullptr && currentClip->clip == clipHandle) RaiseChange();
    const int result = TrackObject::MoveClip(clipHandle, position, length, offset);
    Rebuild();
    return result;
}

// A position of -1.0 exports the current clip. Playback is stopped before the clip is looked up,
// so it stays stopped even when the result is -1.
int MatrixPattern::ExportClip(const char* path, double position) {
    if (path == nullptr) return -1;
    QuietListener quiet(controllerListening);
    ILoaderTarget& doc = PatternDoc();
    doc.Play(0);
    ClipRecord* clip = position != -1.0 ? FindClipAt(position) : currentClip;
    if (clip == nullptr || EnginePlayer() == nullptr) return -1;
    EnginePlayer()->SetParam(KvId::AudioPlayerExportFile, UniText(path));
    doc.Export(track, clip->clip);
    // The clip names the file the caller keeps, not the temporary it renders into.
    doc.SetObjParam(clip->clip, KvId::ClipText, UniText(kv::SaveTargetOf(path).c_str()));
    return 0;
}

// The loop spans exactly the clip: one at beat 8 with length 4 plays from 8 to 12. Position and
// loop are set before playback starts, and the loop stays on until Stop.
int MatrixPattern::Play() {
    if (currentClip == nullptr) return 0;
    ILoaderTarget& doc = PatternDoc();
    doc.Seek(currentClip->position, MM_BEGIN);
    doc.SetLoop(currentClip->position, currentClip->position + currentClip->length);
    doc.UseLoop(1);
    doc.Play(1);
    return 0;
}

int MatrixPattern::Stop() {
    ILoaderTarget& doc = PatternDoc();
    doc.UseLoop(0);
    doc.Play(0);
    return 0;
}

// ---------------------------------------------------------------- the song

int MatrixPattern::CreateInDocument() {
    ILoaderTarget& doc = PatternDoc();
    DropModels();
    track = doc.CreateArrangeObj(trackType);
    if (track == nullptr) return -1;
    topLevelPosition = doc.InsertArrangeObj(track, -1);
    if (topLevelPosition == nullptr) {
        // An object that joined no song would be left without an owner. Clearing the handle also
        // makes HasTrack false.
        doc.DestroyArrangeObj(track);
        track = nullptr;
        return -1;
    }
    trackIndex = doc.GetPosition(topLevelPosition);
    doc.SetObjParam(track, KvId::NoOfRows, UniDouble(rows_));
    doc.SetObjParam(track, KvId::NoOfColumns, UniDouble(columns_));
    doc.SetObjParam(track, KvId::TrackVU, UniPointer(MeterPair()));
    return 0;
}

// Old models go first, since their handles belong to the previous song. LoadFromDocument later
// reuses the top-level position found here.
int MatrixPattern::ReloadFromDocument(int topLevelIndex) {
    ILoaderTarget& doc = PatternDoc();
    DropModels();
    topLevelPosition = doc.GetChildPos(static_cast<void*>(&doc), topLevelIndex);
    track = doc.GetArrangeObjAt(topLevelPosition);
    if (track == nullptr) {
        topLevelPosition = nullptr;
        return -1;
    }
    // The grid's size is the generator's own: a mix naming another (a damaged
    // or hostile one) would size the cells and pad slots beyond what the
    // screens and the stroke rows assume. The track is corrected, so that
    // the next save stores the size the generator works with.
    if (ObjDouble(doc, track, KvId::NoOfRows, -1.0) != rows_) doc.SetObjParam(track, KvId::NoOfRows, UniDouble(rows_));
    if (ObjDouble(doc, track, KvId::NoOfColumns, -1.0) != columns_)
        doc.SetObjParam(track, KvId::NoOfColumns, UniDouble(columns_));
    // The address of the meter pair is valid only in this process, so it is given to the track
    // again after a load.
    doc.SetObjParam(track, KvId::TrackVU, UniPointer(MeterPair()));
    LoadFromDocument(topLevelIndex);
    // DropModels cleared the current clip but kept currentPosition, so the loaded song shows the
    // clip at the same place.
    currentClip = FindClipAt(currentPosition);
    Rebuild();
    return 0;
}

// Clearing clips destroys the records, so the plain pointers into them must be nulled in the same
// step or they would dangle.
void MatrixPattern::DropModels() {
    clips.clear();
    sorted = true;
    currentClip = lastAudioClip = nullptr;
    track = topLevelPosition = nullptr;
    trackIndex = -1;
    nameCounter_ = 0;
    ZeroCells();
    RaiseChange();
}

// ---------------------------------------------------------------- notifications

// The document's notifications arrive outside every export, so they take
// the export guard themselves.
void MatrixPattern::OnStrokeInserted(void* clipHandle, void* strokeEntry, bool replace) {
    // A handle with no record here is not one of this track's clips and is ignored.
    Guarded([&] {
        ClipRecord* clip = FindRecord(clipHandle);
        if (clip == nullptr) return;
        int row = -1;
        int step = -1;
        clip->OnStrokeInserted(strokeEntry, replace, rows_, row, step);
        // The whole grid is read again: the stroke may bring its accent and slide.
        if (clip == currentClip) Rebuild();
    });
}

// A stroke leaving a clip that is not shown changes only that clip's record; the grid reads it
// when the clip becomes current.
void MatrixPattern::OnStrokeRemoved(void* clipHandle, void* strokeObject) {
    Guarded([&] {
        ClipRecord* clip = FindRecord(clipHandle);
        if (clip == nullptr) return;
        int row = -1;
        int step = -1;
        clip->OnStrokeRemoved(strokeObject, row, step);
        if (clip == currentClip) Rebuild();
    });
}
