/*
 * Builds a grid of note cells from a skin record, edits it by mouse, shortcut or host call, and
 * draws it from bitmaps. CreateElement has to come first: the specials give the grid its size, and
 * only then can the cell array be allocated. An edit writes the cell, then calls RefreshCell,
 * which settles the cell and its neighbours and ends in DrawCell. User edits call Raise last, so
 * the host receives the settled value. Hit moves the current cell, which presses, drags and
 * shortcuts share.
 */
#include "skin/widgets/ZkDrumMatrix.h"

#include <utility>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/ElementServices.h"
#include "skin/elements/ZkContextMenu.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::skin {

namespace {
// A skin may ask for any grid; one beyond this many cells gets none.
constexpr int64_t kMostCells = int64_t{1} << 20;

// Any other value, such as "1" or an empty one, counts as off.
bool On(const std::string& value) { return cp1252::EqualNoCase(value, "TRUE"); }

// The matrix's own state names: "Invisible" is no state of a grid.
int32_t StateOfName(const std::string& name) {
    const int32_t n = ZkAppMaster2::StateNameToNumber(name);
    return n == kInvisible ? kPassive : n;
}
}  // namespace

ZkDrumMatrix::ZkDrumMatrix() : MusicWidget(FormsOf(MusicWidgetKind::DrumMatrix)) {}
ZkDrumMatrix::~ZkDrumMatrix() = default;

void ZkDrumMatrix::CreateElement(ZkElementContext& c) {
    MusicWidget::CreateElement(c);
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    const int32_t set = ZkPersistanceMaster2::CPersistenz(r.Persistent);
    // A stored value wins over the record's state, but only when the element has a persistence
    // name and there is a store to ask.
    if (!BPersistenz.empty() && Persistence() != nullptr)
        BStatus = StateOfName(Persistence()->GetPersistantValue(BName, set));
    else
        BStatus = StateOfName(r.State);
    // The shortcuts' names come back as the message of ShortcutEvent.
    if (Interface() != nullptr) {
        const int32_t sceneIndex = Interface()->GetSceneIndex(scene);
        std::string name, key;
        for (int32_t i = 1; i <= r.GetShortcutNumber(); ++i)
            if (r.GetShortcut(i, name, key)) Interface()->SetShorcut(sceneIndex, ElementIndex(), name, key);
    }
    geometry_.left = BLeft;
    geometry_.top = BTop;
    geometry_.width = BWidth;
    geometry_.height = BHeight;
    // The product is taken in 64 bits, since 50000 by 50000 would overflow 32. A grid of 1024 by
    // 1024 is exactly at the limit and is kept; 1025 by 1024 becomes an empty grid.
    if (geometry_.cols < 0 || geometry_.rows < 0 || int64_t(geometry_.cols) * geometry_.rows > kMostCells)
        geometry_.cols = geometry_.rows = 0;
    // Columns and rows count from 1, so there is one spare of each. A grid of 16 by 8 takes 17 * 9
    // = 153 entries, and cell (3, 2) lies at 2 * 17 + 3 = 37. Entry 0 stays empty, which makes
    // shortcuts do nothing while cx_ and cy_ are still 0.
    cells_.assign(size_t(geometry_.cols + 1) * size_t(geometry_.rows + 1), 0);
    int32_t bpm = 0;
    // The context's tempo goes before the skin's "BPM"; with neither, the tempo is 0. The step
    // length depends on tempo and column count, so it is set after both.
    tempo_ = c.BPM != 0 ? c.BPM : (ReadSkinCoordinate(GetSpecialValue("BPM"), bpm) ? bpm : 0);
    SetStepLength();
}

void ZkDrumMatrix::TakeSpecial(ZkElementContext& c, const std::string& name, const std::string& value) {
    auto is = [&](const char* key) { return cp1252::EqualNoCase(name, key); };
    // Rows follow the order of Attribute and columns that of Look, because the loop indexes use
    // these tables and overlays_ alike. A reordered enum needs reordered tables.
    static constexpr const char* kPictureKeys[kAttributes][kLooks] = {
        {"accentPassive", "accentPassiveRollover", "accentActive"},
        {"connectPassive", "connectPassiveRollover", "connectActive"},
        {"slideupPassive", "slideupPassiveRollover", "slideupActive"},
        {"slidedownPassive", "slidedownPassiveRollover", "slidedownActive"},
    };
    static constexpr const char* kSwitchKeys[kAttributes] = {"accent", "connect", "slideup", "slidedown"};
    for (size_t a = 0; a < kAttributes; ++a) {
        if (is(kSwitchKeys[a])) {
            overlays_[a].enabled = On(value);
            return;
        }
        for (size_t look = 0; look < kLooks; ++look)
            if (is(kPictureKeys[a][look])) {
                // An empty value keeps the picture already there, but the name still counts as
                // handled.
                if (!value.empty()) overlays_[a].pictures[look] = CreateBitmapObject(c.bitmaps, value, Interface());
                return;
            }
    }
    if (is("INTEGRAL"))
        geometry_.integral = On(value);
    else if (is("monophone"))
        monophone_ = On(value);
    else if (is("notouch"))
        notouch_ = On(value);
    else
        ApplyNumber(name, value);
}

void ZkDrumMatrix::ApplyNumber(const std::string& name, const std::string& value) {
    int32_t n = 0;
    // A value that cannot be read leaves the field as it was.
    if (!ReadSkinCoordinate(value, n)) return;
    auto is = [&](const char* key) { return cp1252::EqualNoCase(name, key); };
    // Margins and offsets are skin coordinates; the counts are taken as they are.
    auto scaled = [&] { return Interface() != nullptr ? Interface()->CalcKoord(n) : n; };
    if (is("Elements_X"))
        geometry_.cols = n;
    else if (is("Elements_Y"))
        geometry_.rows = n;
    else if (is("Elementborder_Left"))
        geometry_.borderLeft = scaled();
    else if (is("Elementborder_top"))
        geometry_.borderTop = scaled();
    else if (is("Elementborder_right"))
        geometry_.borderRight = scaled();
    else if (is("Elementborder_bottom"))
        geometry_.borderBottom = scaled();
    else if (is("accentleft"))
        overlays_[kAccentAttr].left = scaled();
    else if (is("AccentTop"))
        overlays_[kAccentAttr].top = scaled();
    else if (is("ConnectLeft"))
        overlays_[kConnectAttr].left = scaled();
    else if (is("ConnectTop"))
        overlays_[kConnectAttr].top = scaled();
    else if (is("SlideUpLeft"))
        overlays_[kSlideUpAttr].left = scaled();
    else if (is("SlideUpTop"))
        overlays_[kSlideUpAttr].top = scaled();
    else if (is("SlideDownLeft"))
        overlays_[kSlideDownAttr].left = scaled();
    else if (is("SlideDownTop"))
        overlays_[kSlideDownAttr].top = scaled();
}

// With notouch_ set, a press falls through to whatever else may take it. Drags and shortcuts do
// not pass here, so they test notouch_ themselves.
bool ZkDrumMatrix::IsInside(int32_t x, int32_t y) const { return !notouch_ && MusicWidget::IsInside(x, y); }

// A miss leaves the current cell where it was, so a later shortcut still acts on the last cell
// hit.
bool ZkDrumMatrix::Hit(int32_t x, int32_t y) {
    const auto cell = geometry_.HitCell(x, y);
    if (!cell) return false;
    cx_ = cell->x;
    cy_ = cell->y;
    return true;
}

void ZkDrumMatrix::Raise(int32_t x, int32_t y, int32_t kind) {
    // The value is read from the grid at this moment, so call this after the cell has been written
    // and refreshed.
    if (Interface() != nullptr) Interface()->MatrixEvent(BName, ElementIndex(), x, y, CellAt(x, y), kind);
}

// ---------------------------------------------------------------- the cell routine

void ZkDrumMatrix::RefreshCell(int32_t x, int32_t y, bool highlight, bool keepColumn) {
    if (!InGrid(x, y)) return;
    // One note a column: only a cell being set clears the others, so a
    // repaint never deletes a note.
    if (!highlight && monophone_ && !keepColumn && (CellAt(x, y) & kSet) != 0)
        for (int32_t i = 1; i <= Rows(); ++i) {
            // Skipping empty cells spares the host events for rows that did not change.
            if (i == y || CellAt(x, i) == 0) continue;
            Cell(x, i) = 0;
            // Refreshing the cleared note also drops a tie that led into it from the left.
            RefreshCell(x, i, false, true);
            Raise(x, i, kKindCell);
        }
    // A cell without kSet may hold no other bit: a value of 12 (tie and accent) becomes 0 here.
    if ((CellAt(x, y) & kSet) == 0) {
        // A note tied into a cleared step loses its tie; the host hears of it,
        // or its pattern would keep a tie the grid no longer shows.
        if (x > 1 && (CellAt(x - 1, y) & kConnect) != 0) {
            // The bit is known to be set, so subtracting is exact: 5 becomes 1. The left cell
            // keeps kSet, so its own refresh does not run on further to the left.
            Cell(x - 1, y) -= kConnect;
            RefreshCell(x - 1, y, false, true);
            Raise(x - 1, y, kKindConnect);
        }
        Cell(x, y) = 0;
    }
    DrawCell(x, y, highlight);
}

void ZkDrumMatrix::DrawCell(int32_t x, int32_t y, bool highlight) {
    // Without a canvas only the drawing is skipped; the cell values have already been settled.
    const kv::skin::Canvas canvas = kv::skin::Canvas::Of(MusicWidget::Canvas());
    if (!canvas) return;
    const gfx2d::Rect r = geometry_.CellRect(x, y);
    if (r.empty()) return;
    const int32_t v = CellAt(x, y);
    const bool set = (v & kSet) != 0;
    // An empty cell looks the same in the running column as elsewhere; only a set one changes its
    // picture.
    ZkBitmap* state = StatePicture(!set ? MusicWidgetForms::kPassive
                                        : (highlight ? MusicWidgetForms::kPassiveRollover : MusicWidgetForms::kActive));
    if (state != nullptr) {
        // An integral picture spans the grid, so each cell copies the part at its own offset.
        // Otherwise all cells use the same picture.
        if (geometry_.integral) {
            const gfx2d::Point from = geometry_.CellSource(x, y);
            state->PartialPaint(canvas, r.left, r.top, r.Width(), r.Height(), 0, 0, state->BMPLeft + from.x,
                                state->BMPTop + from.y);
        } else {
            state->PartialPaint(canvas, r.left, r.top, r.Width(), r.Height(), 0, 0);
        }
    }
    if (!set) return;
    const Look look = highlight ? kLookRollover : kLookActive;
    auto overlay = [&](Attribute a, bool shown) {
        ZkBitmap* b = overlays_[a].pictures[look].get();
        if (!shown || b == nullptr) return;
        b->PartialPaint(canvas, r.left + overlays_[a].left, r.top + overlays_[a].top, b->BMPwidth, b->BMPheight, 0, 0);
    };
    // The running column shows a set attribute whatever the switches say.
    overlay(kAccentAttr, (v & kAccent) != 0 && (highlight || overlays_[kAccentAttr].enabled));
    // The connect overlay marks a note that is not tied on.
    overlay(kConnectAttr, (v & kConnect) == 0 && (highlight || overlays_[kConnectAttr].enabled));
    // With all switches on, a value of 25 (set, accent, slide up) shows the accent, connect and
    // slide-up overlays, while 5 (set, tied) shows none.
    overlay(kSlideUpAttr, (v & kSlideUp) != 0 && (highlight || overlays_[kSlideUpAttr].enabled));
    overlay(kSlideDownAttr, (v & kSlideDown) != 0 && (highlight || overlays_[kSlideDownAttr].enabled));
}

// ---------------------------------------------------------------- editing

bool ZkDrumMatrix::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    if (!IsInside(mausx, mausy)) return false;
    if (!Hit(mausx, mausy)) return true;
    // Clearing a note removes its attributes with it, and a new note starts with kSet alone.
    Cell(cx_, cy_) = (CellAt(cx_, cy_) & kSet) != 0 ? 0 : kSet;
    RefreshCell(cx_, cy_, false, false);
    // Read after the refresh, this is kSet or 0, and the following drag steps paint that value.
    dragValue_ = CellAt(cx_, cy_) & kSet;
    Raise(cx_, cy_, kKindCell);
    return true;
}

void ZkDrumMatrix::DoMatrixControl(int32_t mausx, int32_t mausy) {
    if (notouch_ || !Hit(mausx, mausy)) return;
    // The whole value is compared, so staying within a cell raises no repeated events, while
    // painting kSet over an accented note (9) reduces it to 1.
    if (CellAt(cx_, cy_) == dragValue_) return;
    Cell(cx_, cy_) = dragValue_;
    RefreshCell(cx_, cy_, false, false);
    Raise(cx_, cy_, kKindCell);
}

void ZkDrumMatrix::ShortcutEvent(std::string& message, int32_t&, int32_t&, int32_t& x, int32_t& y) {
    if (notouch_) return;
    // Keys come without a place and act on the current cell.
    if (x > 0) Hit(x, y);
    auto is = [&](const char* m) { return cp1252::EqualNoCase(message, m); };
    if (is("connect") && overlays_[kConnectAttr].enabled)
        ToggleConnect();
    else if (is("accent") && overlays_[kAccentAttr].enabled)
        ToggleAccent();
    else if (is("Slideup") && overlays_[kSlideUpAttr].enabled)
        ToggleSlide(kSlideUp, kSlideDown, kKindSlideUp);
    else if (is("slidedown") && overlays_[kSlideDownAttr].enabled)
        ToggleSlide(kSlideDown, kSlideUp, kKindSlideDown);
}

void ZkDrumMatrix::ToggleConnect() {
    if ((CellAt(cx_, cy_) & kSet) == 0) return;
    // In the last column the tie bit still switches, though there is no next step to fill.
    Cell(cx_, cy_) ^= kConnect;
    RefreshCell(cx_, cy_, false, false);
    Raise(cx_, cy_, kKindConnect);
    const int32_t y = cy_;
    // A tie needs a note to lead to, so an empty next step gets one. On a monophone grid this
    // refresh also clears the other notes of that column.
    if (cx_ < Cols() && (CellAt(cx_ + 1, y) & kSet) == 0) {
        Cell(cx_ + 1, y) += kSet;
        RefreshCell(cx_ + 1, y, false, false);
        Raise(cx_ + 1, y, kKindCell);
    }
    // A note reached through a tie carries no attributes of its own.
    int32_t drop = 0;
    // Attributes whose switch is off are left as the host wrote them.
    if (overlays_[kAccentAttr].enabled) drop |= kAccent;
    if (overlays_[kSlideUpAttr].enabled) drop |= kSlideUp;
    if (overlays_[kSlideDownAttr].enabled) drop |= kSlideDown;
    // Follows the chain to its last note. With all switches on, cx_ at 3 and columns 4 to 6
    // holding 13, 17 and 1, column 4 becomes 5 and is still tied, column 5 becomes 1 and ends the
    // chain, and column 6 is not reached.
    for (int32_t i = cx_ + 1; i <= Cols(); ++i) {
        if ((CellAt(i, y) & kSet) == 0) break;
        if ((CellAt(i, y) & drop) != 0) {
            Cell(i, y) &= ~drop;
            RefreshCell(i, y, false, false);
            Raise(i, y, kKindCell);
        }
        if ((CellAt(i, y) & kConnect) == 0) break;
    }
}

void ZkDrumMatrix::ToggleAccent() {
    // The accent belongs to the head of the tie chain.
    for (;;) {
        if ((CellAt(cx_, cy_) & kSet) == 0) return;
        // Moving cx_ itself means later shortcuts act on the head too. With columns 3 to 5 tied
        // and 5 current, the accent lands on 3.
        if (cx_ < 2 || (CellAt(cx_ - 1, cy_) & kConnect) == 0) break;
        --cx_;
    }
    Cell(cx_, cy_) ^= kAccent;
    RefreshCell(cx_, cy_, false, false);
    Raise(cx_, cy_, kKindAccent);
}

void ZkDrumMatrix::ToggleSlide(int32_t bit, int32_t otherBit, int32_t kind) {
    while (cx_ >= 2 && (CellAt(cx_ - 1, cy_) & kConnect) != 0) --cx_;
    if ((CellAt(cx_, cy_) & kSet) == 0) return;
    // Switching one slide on removes the other: slide up on 33 (set, slide down) gives 49, then
    // 17. A second slide up gives 1.
    Cell(cx_, cy_) ^= bit;
    Cell(cx_, cy_) &= ~otherBit;
    RefreshCell(cx_, cy_, false, false);
    Raise(cx_, cy_, kind);
}

// ---------------------------------------------------------------- host writes and painting

int32_t ZkDrumMatrix::SetMatrixElement(int32_t x, int32_t y, int32_t status) {
    // The answer is 0 whether or not anything was written, so it tells the host nothing about
    // success.
    if (!InGrid(x, y) || CellAt(x, y) == status) return 0;
    Cell(x, y) = status;
    // The stored value can differ from status, as one without kSet ends as 0. Neighbours that lose
    // a note or a tie here do raise events.
    RefreshCell(x, y, false, false);
    return 0;
}

int32_t ZkDrumMatrix::GetMatrixElement(int32_t x, int32_t y) { return InGrid(x, y) ? CellAt(x, y) : 0; }

void ZkDrumMatrix::ResetMe() {
    // Going left to right matters: column x - 1 is already empty when x is cleared, so RefreshCell
    // finds no tie to drop and raises no event.
    for (int32_t x = 1; x <= Cols(); ++x)
        for (int32_t y = 1; y <= Rows(); ++y) {
            if (CellAt(x, y) == 0) continue;
            Cell(x, y) = 0;
            RefreshCell(x, y, false, true);
        }
}

void ZkDrumMatrix::Paint() {
    // This runs the cell rules as well as drawing, so a tie leading into an empty step is dropped
    // and reported during a paint.
    for (int32_t x = 1; x <= Cols(); ++x)
        for (int32_t y = 1; y <= Rows(); ++y) RefreshCell(x, y, false, true);
}

void ZkDrumMatrix::PaintSilent(int32_t& State) {
    // The state is only stored; DrawCell chooses its pictures by cell value and highlight.
    BStatus = State;
    Paint();
}

void ZkDrumMatrix::LoadGraphics(ZkSourceMaster* sourcemaster) {
    MusicWidget::LoadGraphics(sourcemaster);
    for (uint8_t which :
         {MusicWidgetForms::kActive, MusicWidgetForms::kActiveRollover, MusicWidgetForms::kPassiveRollover})
        if (ZkBitmap* b = StatePicture(which)) b->LoadGraphics(sourcemaster, false);
    for (Overlay& o : overlays_)
        for (auto& p : o.pictures)
            if (p) p->LoadGraphics(sourcemaster, false);
}

void ZkDrumMatrix::UnloadAll() {
    for (Overlay& o : overlays_)
        for (auto& p : o.pictures) {
            // Bitmaps unload before they are released. The null pointers left behind make DrawCell
            // skip the overlays, while the cell values stay.
            if (p) p->UnloadAll();
            p.reset();
        }
    MusicWidget::UnloadAll();
}

}  // namespace kv::skin
