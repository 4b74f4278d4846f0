// The intro's timeline: what each position of GFX_IntroRefresh draws.
#include <algorithm>

#include "gfx/deck/IntroContainer.h"

namespace kv::gfx::deck {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

// What a position does: 0 nothing of its own, 3 the reveal, 4 the whole
// picture and the sweep, 127 (the last thousand) the end.
int32_t EventCode(uint32_t t) {
    if (t < 100) return 0;
    if (t < 2200) return 3;
    if (t < 3500) return 4;
    if (t < 28000) return 0;
    return 127;
}

// The hundreds digit of a position, which makes the status line blink.
int32_t Hundreds(uint32_t t) { return int32_t((t / 100) % 10); }

// Units of a progress span as a percentage: the factor is the double just
// below 1 / span, and the product is taken at full precision, so that 975
// units of 19.5 still show 49 and the bar reaches 100 only at its end.
int32_t Progress(uint32_t units, double factor) {
    return static_cast<int32_t>(static_cast<long double>(units) * static_cast<long double>(factor));
}

}  // namespace

// Runs the pieces in a fixed order: EventCode picks the reveal or the sweep, the ending takes over
// the whole call after 23950, and otherwise the blocks below run by start position. Most stage
// blocks are closed by a flag that a later block sets, so several can draw in one call. The
// reveal, the sweep, the row pulse and the switch-off share stepIndex_, stepX_ and phaseRestart_,
// so a step must leave them as the next one expects.
int32_t IntroContainer::Refresh(int32_t position) {
    // The first aborting call draws nothing and only prepares the state that SwitchOff starts
    // from. The request stays set, so later calls go on with the switch-off whatever position they
    // bring. Once the normal ending has begun, -1 is no abort and answers 0.
    if ((position == -1 || abortRequested_) && !endingReached_) {
        if (!abortRequested_) {
            abortRequested_ = true;
            phaseRestart_ = true;
            blackPending_ = false;
            stepX_ = 0;
            return 1;
        }
        return SwitchOff(position, -1);
    }
    const auto t = static_cast<uint32_t>(position);
    if (t >= 29000) return 0;
    switch (EventCode(t)) {
        case 0:
            break;
        case 3:
            if (!revealDone_)
                RevealStep();
            else
                stepIndex_ = 0;
            break;
        case 4:
            if (!revealDone_) RevealFinal();
            if (sweepDone_) {
                stepIndex_ = 0;
                for (VolBar& bar : levels_) SetBarLevel(bar, 0);
            } else {
                SweepStep();
            }
            break;
        default:
            return 0;
    }
    // SwitchOff's answer is dropped here, so the normal ending keeps answering 1 until position
    // 28000, where EventCode gives 127.
    if (t > 23950) {
        stage5Over_ = true;
        endingReached_ = true;
        SwitchOff(position, 23950);
        return 1;
    }

    // The level bars: jumping, then falling.
    if (t < 20700) {
        if (t > 3400) {
            if (flashEnabled_) FlashStep(position);
            stepIndex_ = 0;
            sweepDone_ = true;
            for (VolBar& bar : levels_) SetBarLevel(bar, random_.Next());
        }
    } else if (!barsFull_) {
        // The fall moves one step per 100 positions: 20950 gives 250 * 0.01 = 2.5, cut to 2.
        const auto v = static_cast<int32_t>((t - 20700) * 0.01);
        fallValue_ = v;
        if (v == flashStartOrLastFall_) return 0;
        // After the flash this field still holds a position above 3400, so the first fall value,
        // 0, counts as new and is drawn.
        flashStartOrLastFall_ = v;
        for (VolBar& bar : levels_) {
            bar.ClearPeak();
            SetBarLevel(bar, bar.Length() - v);
        }
    }
    if (t > 7285 && t <= 20700) {
        stepIndex_ = 0;
        FlipLamp();
    }
    if (t > 4025 && !pulseStopped_) PulseRows();
    if (t > 6000 && t <= 6850) {
        // The rows shake by a few pixels; the stored rows stay where they are.
        const int32_t a = random_.Below(4), b = random_.Below(4);
        const gfx2d::Rect r1{rows_[0].left + b, rows_[0].top + a, rows_[0].right + b, rows_[0].bottom + a};
        const int32_t c = random_.Below(4);
        const gfx2d::Rect r2{rows_[1].left + a, rows_[1].top + c, rows_[1].right + a, rows_[1].bottom + c};
        const int32_t d = random_.Below(4);
        const gfx2d::Rect r3{rows_[2].left + d, rows_[2].top + a, rows_[2].right + d, rows_[2].bottom + a};
        DrawRow(1, r1, random_.Below(30));
        DrawRow(2, r2, random_.Below(30));
        DrawRow(3, r3, random_.Below(30));
    }
    if (t > 6850 && !stage1Over_) {
        pulseStopped_ = true;
        DrawRow(1, rows_[0], 100);
        DrawRow(2, rows_[1], 30);
        DrawRow(3, rows_[2], 15);
        if (t >= 8570) {
            if (t < 10520) {
                // The span is 1950 positions and the factor 1 / 19.5: position 9000 gives 430 /
                // 19.5 = 22.05, shown as 22.
                SetProgress(1, Progress(t - 8570, 0.05128205128205128), false);
            } else {
                SetProgress(1, 100, false);
                barsFull_ = true;
            }
        }
        DrawStatusPair(status_, 100, IntroItem::InProgress);
    }
    if (t > 10960 && !stage2Over_) {
        pulseStopped_ = true;
        DrawRow(2, rows_[1], 100);
        CompleteBar(1, stage1Over_);
        if (t >= 11999) {
            if (t < 14090) {
                SetProgress(2, Progress(t - 11999, 0.04782400765184122), false);
            } else {
                SetProgress(2, 100, false);
                barsFull_ = true;
            }
        }
    }
    if (t > 14212 && !stage3Over_) {
        pulseStopped_ = true;
        for (int32_t n = 1; n <= 3; ++n) DrawRow(n, rows_[size_t(n - 1)], 100);
        CompleteBar(1, stage1Over_);
        CompleteBar(2, stage2Over_);
        if (t >= 15428) {
            if (t < 17340) {
                SetProgress(3, Progress(t - 15428, 0.05230125523012552), false);
            } else {
                SetProgress(3, 100, false);
                barsFull_ = true;
                phaseRestart_ = true;
            }
        }
    }
    if (t > 17340 && !stage4Over_) {
        pulseStopped_ = true;
        // The fall from 20700 on needs barsFull_ to be false, so the mark left by the finished
        // progress bars is taken back here.
        barsFull_ = false;
        stepIndex_ = 0;
        CompleteBar(1, stage1Over_);
        CompleteBar(2, stage2Over_);
        CompleteBar(3, stage3Over_);
        for (int32_t n = 1; n <= 3; ++n) DrawRow(n, rows_[size_t(n - 1)], 100);
        // The blink repeats every 1000 positions: 18250 gives 2 and draws the pair at 100, 18650
        // gives 6 and draws it at 0. Digits 0, 4 and 9 draw no pair.
        const int32_t n = Hundreds(t);
        if (n >= 1 && n <= 3) DrawStatusPair(status_, 100, IntroItem::Success);
        if (n >= 5 && n <= 8) DrawStatusPair(status_, 0, IntroItem::Success);
    }
    if (t > 21143 && !stage5Over_) {
        pulseStopped_ = stage1Over_ = stage2Over_ = stage3Over_ = stage4Over_ = true;
        // SwitchOff begins with its white frame when this flag is set, so it is made ready before
        // 23950.
        phaseRestart_ = true;
        stepX_ = 0;
        const int32_t n = Hundreds(t);
        if (n >= 1 && n <= 3) DrawStatusItem(status_, 0);
        if (n >= 5 && n <= 8) DrawStatusItem(status_, 100);
    }
    return 1;
}

// Fills bar n once and raises the flag that closes that bar's stage block in Refresh. Later stages
// call it for earlier bars, so a timeline that jumps past the end of a span still gets full bars.
void IntroContainer::CompleteBar(int32_t n, bool& over) {
    if (over) return;
    over = true;
    SetProgress(n, 100, false);
}

// The source starts at the picture's first row whatever `top` is, so the strip slides up from the
// bottom instead of being uncovered in place. stepX_ must already hold the strip's left edge.
void IntroContainer::CopyStrip(int32_t top) {
    const int32_t strip = screen_.width >> 3;
    const int32_t desktopHeight = Desktop().Height();
    CopyArea(env_.window(), {offset_.x + stepX_, top}, screen_.surface,
             gfx2d::Rect::FromSize(stepX_, 0, strip, desktopHeight - top), palette_);
}

// Raises one strip a call, from left to right. A picture 480 high moves by 480 / 43 = 11 lines;
// with an offset of 0 the top is at 7 after 43 calls, and the 44th sets it to 0 and passes on to
// the next strip.
void IntroContainer::RevealStep() {
    const int32_t strip = screen_.width >> 3;
    const int32_t h = screen_.height;
    if (phaseRestart_) {
        stepX_ = 0;
        stripTops_.fill(h);
        phaseRestart_ = false;
    }
    int32_t k = stepIndex_;
    if (k >= 0 && k < 8) {
        int32_t& top = stripTops_[size_t(k)];
        top -= h / 43;
        if (top >= offset_.y) {
            CopyStrip(top);
            return;
        }
        top = offset_.y;
        CopyStrip(offset_.y);
        ++k;
        stepIndex_ = k;
        stepX_ = strip * k;
        if (k < 8) CopyStrip(stripTops_[size_t(k)]);
        return;
    }
    // All eight strips are in place (there is no ninth): the margins and the
    // level bars follow.
    stepIndex_ = 0;
    // SweepStep takes this flag as its inward half and needs the bars made below, so both are in
    // place before revealDone_ lets the sweep follow.
    phaseRestart_ = true;
    BlackMargins();
    CreateLevelBars();
    revealDone_ = true;
}

void IntroContainer::BlackMargins() {
    const gfx2d::Rect desk = Desktop();
    const int32_t w = desk.Width(), d = desk.Height();
    const DeckSurface window = env_.window();
    if (offset_.y != 0) {
        FillArea(window, gfx2d::Rect::FromSize(0, d - offset_.y, w, offset_.y), kBlack);
        FillArea(window, gfx2d::Rect::FromSize(0, 0, w, offset_.y), kBlack);
    }
    if (offset_.x != 0) {
        FillArea(window, gfx2d::Rect::FromSize(0, 0, offset_.x, d), kBlack);
        FillArea(window, gfx2d::Rect::FromSize(w - offset_.x, 0, offset_.x, d), kBlack);
    }
}

void IntroContainer::RevealFinal() {
    CopyArea(env_.window(), offset_, screen_.surface, gfx2d::Rect::FromSize(0, 0, screen_.width, screen_.height),
             palette_);
    BlackMargins();
    CreateLevelBars();
    phaseRestart_ = true;
    revealDone_ = true;
}

void IntroContainer::SweepStep() {
    // One call in 256 acts, so the sweep's pace depends on how often the host calls and not on the
    // position.
    if (++sweepCalls_ % 256 != 0) return;
    // The 24 bars form pairs 0 to 11: pair 3 is bars 3 and 20 on the way in, and bars 8 and 15 on
    // the way out.
    int32_t k = std::clamp(stepIndex_, 0, 11);
    const auto set = [this](int32_t i, int32_t level) { SetBarLevel(levels_[size_t(i)], level); };
    if (phaseRestart_) {
        // A pair of full bars runs in from both ends...
        for (int32_t i = 0; i < k; ++i) {
            set(i, 0);
            set(23 - i, 0);
        }
        set(k, 32767);
        set(23 - k, 32767);
        if (++k == 12) {
            stepIndex_ = 0;
            phaseRestart_ = false;
            sweepCalls_ = 0;
        } else {
            stepIndex_ = k;
        }
        return;
    }
    // ...and back out from the middle.
    for (int32_t i = 0; i < k; ++i) {
        set(11 - i, 0);
        set(12 + i, 0);
    }
    set(11 - k, 32767);
    set(12 + k, 32767);
    if (++k == 12) {
        stepIndex_ = 0;
        sweepDone_ = true;
    } else {
        stepIndex_ = k;
    }
}

// Inverts the desktop once and inverts it again on the first call at least 50 positions later:
// begun at 3410, it ends at 3460 or after. Clearing flashEnabled_ keeps it from coming back.
void IntroContainer::FlashStep(int32_t t) {
    const DeckSurface window = env_.window();
    const gfx2d::Rect desk = Desktop();
    if (flashArmed_) {
        flashArmed_ = false;
        flashStartOrLastFall_ = t;
        InvertArea(window, desk);
    }
    if (int64_t{t} >= int64_t{flashStartOrLastFall_} + 50) {
        InvertArea(window, desk);
        flashArmed_ = true;
        flashEnabled_ = false;
    }
}

void IntroContainer::FlipLamp() {
    const int32_t s = random_.Below(3), r = random_.Below(3), c = random_.Below(kIntroLampColumns);
    uint8_t& lamp = lamps_[size_t(r)][size_t(c)];
    if (lamp == s) return;
    lamp = static_cast<uint8_t>(s);
    // A twenty-eighth and a third of the field, in single precision.
    const float cw = float(ledField_.Width()) * 0.0357142873108387f;
    const float ch = float(ledField_.Height()) * 0.3333333432674408f;
    // The offsets use the uncut cell size so that rounding does not add up: a field 100 wide has
    // cells of 3.57, so column 27 starts at 96, while cells cut to 3 would put it at 81.
    const auto dx = static_cast<int32_t>(float(c) * cw), dy = static_cast<int32_t>(float(r) * ch);
    const gfx2d::Point from{lampSources_[size_t(s)].x + dx, lampSources_[size_t(s)].y + dy};
    const gfx2d::Point to{ledField_.left + dx, ledField_.top + dy};
    CopyArea(env_.window(), to, text_.surface,
             gfx2d::Rect::FromSize(from.x, from.y, static_cast<int32_t>(cw), static_cast<int32_t>(ch)), palette_);
}

// Sends a highlight down the rows with stepX_ as its counter, which climbs by 5 from 8 to 83 and
// starts again. At 23 row 1 is drawn at 23 and the others at 10; at 43 row 2 gets 43 - 20 = 23.
void IntroContainer::PulseRows() {
    int32_t& q = stepX_;
    if (q > 80) {
        q = 8;
        return;
    }
    q += 5;
    DrawRow(1, rows_[0], q > 10 && q < 30 ? q : 10);
    DrawRow(2, rows_[1], q > 30 && q < 50 ? q - 20 : 10);
    DrawRow(3, rows_[2], q > 50 && q < 80 ? q - 40 : 10);
}

// Does one phase a call: a white frame, a black frame, then the shrinking line timed from the
// black frame. Answers 0 once the dot is drawn, which Refresh passes on for an abort.
int32_t IntroContainer::SwitchOff(int32_t t, int32_t base) {
    const DeckSurface window = env_.window();
    const gfx2d::Rect desk = Desktop();
    const int32_t halfW = desk.Width() >> 1, halfH = desk.Height() >> 1;
    if (phaseRestart_) {
        FillArea(window, desk, kWhite);
        phaseRestart_ = false;
        blackPending_ = true;
        stepX_ = 0;
        return 1;
    }
    if (blackPending_) {
        FillArea(window, desk, kBlack);
        blackPending_ = false;
        switchOffStart_ = env_.now();
        return 1;
    }
    // With base 23950 the value passes 800 at position 24751, and the black fill replaces the dot.
    // An abort that keeps sending -1 gives 0 here, so the clock alone drives it.
    const int64_t e = int64_t{t} - base;
    fallValue_ = static_cast<int32_t>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
    if (e > 800) {
        FillArea(window, gfx2d::Rect::FromSize(0, 0, screen_.width, screen_.height), kBlack);
        return 1;
    }
    // The line shrinks from both ends at a speed of the clock, reaching the
    // middle after about 400 ms.
    const uint32_t elapsed = env_.now() - switchOffStart_;
    // With halfW 512, 100 ms give 2 + 128 = 130, so the white line runs from 130 to 894 on a
    // desktop 1024 wide. The cap keeps the conversion to int32_t in range after a long wait.
    const auto x = static_cast<int32_t>(std::min(2.0 + double(halfW) * double(elapsed) * 0.0025, 1e9));
    stepX_ = x;
    if (x < halfW) {
        FillArea(window, gfx2d::Rect{0, halfH, desk.Width(), halfH + 1}, kBlack);
        FillArea(window, gfx2d::Rect{x, halfH, desk.Width() - x, halfH + 1}, kWhite);
        flashArmed_ = true;
        return 1;
    }
    FillArea(window, gfx2d::Rect::FromSize(0, halfH - 2, desk.Width(), 4), kBlack);
    FillArea(window, gfx2d::Rect::FromSize(halfW - 2, halfH - 2, 5, 5), kWhite);
    for (const gfx2d::Point p : {gfx2d::Point{halfW - 2, halfH - 2}, gfx2d::Point{halfW - 2, halfH + 2},
                                 gfx2d::Point{halfW + 2, halfH - 2}, gfx2d::Point{halfW + 2, halfH + 2}})
        FillArea(window, gfx2d::Rect::FromSize(p.x, p.y, 1, 1), kBlack);
    return 0;
}

}  // namespace kv::gfx::deck
