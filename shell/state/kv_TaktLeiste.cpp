/*
 * Keeps a status for each bar of a ruler and a row of cells that shows the bars in view. init must
 * run first: it sizes both lists and sets the pixel edges from which BarAtX and FrameCheck work
 * out bars. FrameCheck takes a dragged frame as either a click or a loop selection and records the
 * outcome in the statuses and loop bounds. upDate later compares those statuses with what the
 * cells hold and passes the cells that need drawing to the SkinEngine, so a change shows only once
 * it has run.
 */
#include "shell/state/kv_TaktLeiste.h"

#include <cmath>
#include <cstdio>

#include "shell/state/ShellState.h"

namespace kv::shell {

int32_t kv_TaktLeiste::GetTaktstatus(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(status_.size()) ? status_[static_cast<size_t>(index)] : 0;
}

// An index outside the list is silently ignored, just as GetTaktstatus reads it as 0, so callers
// may pass bars beyond the ruler's end.
void kv_TaktLeiste::SetTaktstatus(int32_t index, int32_t taktstatus) {
    if (index >= 0 && index < static_cast<int32_t>(status_.size())) status_[static_cast<size_t>(index)] = taktstatus;
}

const std::string& kv_TaktLeiste::ColourOf(int32_t status) const {
    return status == kPlay ? playColor : status == kLoop ? loopColor : passiveColor;
}

void kv_TaktLeiste::SetColors(const std::string& PassiveColor, const std::string& ActiveColor,
                              const std::string& LoopColor) {
    loopColor = LoopColor;
    passiveColor = PassiveColor;
    playColor = ActiveColor;
    // The three colours must already be stored, as ColourOf reads them. No cell is painted here;
    // one that is otherwise unchanged shows its new colour at an upDate with Paintforceflag set.
    for (size_t i = 1; i < cells_.size(); ++i) cells_[i].colour = ColourOf(cells_[i].status);
}

std::string kv_TaktLeiste::CellName(int32_t cell) const {
    char name[24];
    std::snprintf(name, sizeof name, "TAKT_%02d", cell + nameOffset_);
    return name;
}

void kv_TaktLeiste::init(int32_t visibleelemente, int32_t elemente, int32_t left, int32_t, int32_t elementWidth,
                         int32_t, int32_t Elementnameoffset, int32_t leisteOffset) {
    scrollPos_ = 0;
    playPos_ = 0;
    nameOffset_ = Elementnameoffset;
    elementWidth_ = elementWidth;
    rulerOffset_ = leisteOffset;
    // One extra entry in both lists lets bars and cells count from 1; cell 0 is not shown.
    // Negative counts are treated as 0.
    status_.assign(static_cast<size_t>(std::max(elemente, 0)) + 1, 0);
    cells_.assign(static_cast<size_t>(std::max(visibleelemente, 0)) + 1, Cell{});
    for (int32_t i = 1; i <= visibleelemente; ++i) {
        Cell& c = cells_[static_cast<size_t>(i)];
        c.colour = passiveColor;
        c.bar = i;
        // Neighbouring cells do not share a pixel: with left 10 and elementWidth 20, cell 1 covers
        // 10 to 29 and cell 2 covers 30 to 49.
        c.left = (i - 1) * elementWidth + left;
        c.right = i * elementWidth + left - 1;
        c.name = CellName(i);
    }
    if (visibleelemente >= 1) {
        rulerLeft_ = cells_[1].left;
        rulerRight_ = cells_.back().right;
    }
}

int32_t kv_TaktLeiste::BarAtX(int32_t& x) const {
    if (elementWidth_ == 0) return 1;
    // floor on a double rounds down left of the ruler too, where integer division would round
    // towards zero. With rulerLeft_ 10, width 20, scrollPos_ 4 and no offset, x = 35 gives cell 1
    // and bar 6, and x = 5 gives cell -1 and bar 4.
    const double cell = std::floor(static_cast<double>(x - rulerLeft_) / elementWidth_);
    const double bar = cell + 1 + scrollPos_ - rulerOffset_;
    if (bar < 1) return 1;
    if (bar > kMaxBar) return kMaxBar;
    return static_cast<int32_t>(bar);
}

void kv_TaktLeiste::OrderPair(int32_t& a, int32_t& b) {
    if (b < a) std::swap(a, b);
}

void kv_TaktLeiste::PlayPos(int32_t vData) {
    const int32_t p = lastPlay_;
    // The old play bar gets its status back before the new one is marked; in the reverse order,
    // playing the same bar again would erase its mark. With a loop from 3 to 6, moving from 3 to 8
    // turns bar 3 into kLoop.
    SetTaktstatus(p, loopStart <= p && p <= loopEnd ? kLoop : kPassive);
    playPos_ = vData;
    SetTaktstatus(vData, kPlay);
    lastPlay_ = vData;
}

void kv_TaktLeiste::ResetLoop(int32_t& first, int32_t& last) {
    for (int32_t b = std::max(first, 0); b <= last && b < static_cast<int32_t>(status_.size()); ++b)
        SetTaktstatus(b, kPassive);
    first = 0;
    last = 0;
}

void kv_TaktLeiste::MarkLoopBars(int32_t& first, int32_t& last) {
    SetTaktstatus(first, kPlay);
    for (int32_t b = std::max(first + 1, 0); b <= last && b < static_cast<int32_t>(status_.size()); ++b)
        SetTaktstatus(b, kLoop);
}

int32_t kv_TaktLeiste::FrameCheck(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, int32_t& scrollPosDown,
                                  int32_t& scrollPosUp) {
    OrderPair(left, right);
    OrderPair(top, bottom);
    if (cells_.size() < 2 || right < rulerLeft_ || left > rulerRight_) return playPos_;
    // A frame narrower than a fifth of a cell counts as a click. For a cell from 10 to 29 the
    // limit is 19 / 5 = 3.8, so a width of 3 sets the play position and 4 selects a loop.
    if (static_cast<double>(cells_[1].right - cells_[1].left) / 5 > right - left) {
        PlayPos(BarAtX(left));
        // A click inside the loop keeps it. The reset runs only when the play bar lies outside, so
        // it cannot wipe the mark PlayPos has just set.
        if (playPos_ < loopStart || playPos_ > loopEnd) ResetLoop(loopStart, loopEnd);
        return playPos_;
    }
    ResetLoop(loopStart, loopEnd);
    const int32_t down = scrollPosDown, up = scrollPosUp;
    // BarAtX uses the present scroll position, so the edge where the drag began is corrected by
    // the scrolling since. If left now reads as bar 7 and the position went from 2 to 5, the loop
    // starts at 7 + 2 - 5 = 4. Scrolling the other way corrects the right edge instead.
    if (down < up) {
        loopStart = std::max(BarAtX(left) + down - up, 1);
        loopEnd = BarAtX(right);
    } else {
        loopStart = BarAtX(left);
        loopEnd = BarAtX(right) + down - up;
    }
    MarkLoopBars(loopStart, loopEnd);
    // Must follow the new bounds and marks: PlayPos uses the bounds to decide whether the previous
    // play bar becomes kLoop or kPassive.
    PlayPos(loopStart);
    return playPos_;
}

void kv_TaktLeiste::upDate(SkinEngine& engine, std::string& sceneIdentification, bool Paintforceflag) {
    // An empty name means the scene painted last, and the caller's string is filled with it. If
    // there has been none, there is nothing to paint.
    if (sceneIdentification.empty()) sceneIdentification = lastScene_;
    if (sceneIdentification.empty()) {
        lastScene_.clear();
        return;
    }
    const bool newScene = !SameName(sceneIdentification, lastScene_);
    for (size_t i = 1; i < cells_.size(); ++i) {
        Cell& c = cells_[i];
        const int32_t b = scrollPos_ + static_cast<int32_t>(i);
        bool draw = newScene || Paintforceflag;
        // Cells scrolled outside 1 to kMaxBar get bar 0, which is written as an empty text, and
        // they are redrawn at each call.
        if (b < 1 || b > kMaxBar) {
            draw = true;
            c.bar = 0;
        } else if (c.status != GetTaktstatus(b)) {
            c.status = GetTaktstatus(b);
            c.colour = ColourOf(c.status);
            draw = true;
        }
        if (b >= 1 && b <= GetTaktAnzahl() && c.bar != b) {
            c.bar = b;
            draw = true;
        }
        if (!draw) continue;
        const int32_t element = engine.ElementIndex(sceneIdentification + c.name);
        engine.SetText(element, c.bar >= 1 ? std::to_string(c.bar) : std::string(), c.colour, "passive");
        engine.RefreshElement(element);
    }
    lastScene_ = sceneIdentification;
}

}  // namespace kv::shell
