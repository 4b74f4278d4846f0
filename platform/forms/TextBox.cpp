/*
 * Holds the edited text as code points and turns keys, mouse, clipboard and input-method events
 * into edits, caret moves and pixels. User edits go through Insert and Erase, which change text_
 * and then call Layout, CaretMoved and Changed in that order, because the caret's line and pixel
 * place are looked up in lines_. The selection is simply the stretch between anchor_ and caret_,
 * so moving the caret while the anchor stays extends it. Widths are summed in 1/64 pixels and
 * rounded by Px only when a pixel place is needed.
 */
#include "platform/forms/TextBox.h"

#include <algorithm>

#include "platform/forms/Utf8.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::forms {

namespace vk = window::vk;

namespace {
// Only blanks and line breaks part words; punctuation counts as part of one, so a double click on
// "a,b" takes all three characters.
bool IsWordChar(char32_t c) { return c != U' ' && c != U'\t' && c != U'\n'; }
// Rounds 1/64 pixels to the nearest pixel, halves up: 95 gives 1 and 96 gives 2.
int32_t Px(int32_t units) { return (units + 32) >> 6; }
}  // namespace

TextBox::TextBox(window::WindowLayer& layer, window::FontLibrary& fonts, bool multiLine)
    : Form(layer, fonts), multiLine_(multiLine) {}

// ---------------------------------------------------------------- text

std::string TextBox::Text() const { return EncodeUtf8(text_); }

void TextBox::SetText(const std::string& utf8) {
    std::u32string t = DecodeUtf8(utf8);
    // With the carriage returns gone, a CR LF pair counts as one line break.
    std::erase(t, U'\r');
    // Without a line break, find gives npos and substr keeps the whole text.
    if (!multiLine_) t = t.substr(0, t.find(U'\n'));
    if (t == text_) return;  // as a text box does: nothing changes, nothing is reported
    composition_.clear();
    text_ = std::move(t);
    caret_ = anchor_ = 0;
    scrollX_ = scrollY_ = 0;
    // The lines must be rebuilt before KeepCaretInView, which reads them.
    Layout();
    KeepCaretInView();
    Repaint();
    // Comes last, so the owner's callback sees the finished state; a callback that sets the same
    // text again ends at the comparison above.
    Changed();
}

std::string TextBox::SelectedText() const {
    return EncodeUtf8(std::u32string_view(text_).substr(static_cast<size_t>(SelectionStart()),
                                                        static_cast<size_t>(SelectionLength())));
}

std::string TextBox::Composition() const { return EncodeUtf8(composition_); }

void TextBox::SetCaret(int32_t pos) {
    caret_ = anchor_ = std::clamp(pos, 0, Length());
    CaretMoved();
}

// Out-of-range values are cut to the text: with 5 characters, start 3 and length 10 select
// positions 3 to 5. A negative length selects nothing.
void TextBox::Select(int32_t start, int32_t length) {
    anchor_ = std::clamp(start, 0, Length());
    caret_ = std::clamp(anchor_ + std::max(0, length), 0, Length());
    CaretMoved();
}

void TextBox::Changed() {
    if (OnChange) OnChange();
}

// Replaces the selection with s, or inserts at the caret when nothing is selected. An empty s
// therefore deletes the selection, which is how Backspace, Delete and cut use it.
void TextBox::Insert(std::u32string s) {
    std::erase(s, U'\r');
    if (!multiLine_) s = s.substr(0, s.find(U'\n'));
    // Line breaks bypass the owner's filter; in a single-line box they have already been cut off.
    if (Accepts) std::erase_if(s, [&](char32_t c) { return c != U'\n' && !Accepts(c); });
    if (s.empty() && SelectionLength() == 0) return;
    const int32_t from = SelectionStart();
    text_.replace(static_cast<size_t>(from), static_cast<size_t>(SelectionLength()), s);
    caret_ = anchor_ = from + static_cast<int32_t>(s.size());
    Layout();
    CaretMoved();
    Changed();
}

// Clamping makes the ends of the text harmless: Backspace at position 0 asks for -1 to 0, which
// becomes an empty range and reports no change.
void TextBox::Erase(int32_t from, int32_t to) {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, 0, Length());
    if (from >= to) return;
    text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    caret_ = anchor_ = from;
    Layout();
    CaretMoved();
    Changed();
}

// ---------------------------------------------------------------- layout

int32_t TextBox::Advance(char32_t c) {
    // Widths are kept per code point for the current font; Resized empties the map. A character
    // for which the font library returns no advance counts as zero wide.
    auto it = advances_.find(c);
    if (it != advances_.end()) return it->second;
    const char32_t one[1] = {c};
    const auto a = fonts_.Advances(look_.font, std::u32string_view(one, 1));
    return advances_[c] = a.empty() ? 0 : a[0];
}

int32_t TextBox::Span(int32_t from, int32_t to) {
    int32_t w = 0;
    for (int32_t i = from; i < to; ++i) w += Advance(text_[static_cast<size_t>(i)]);
    return w;
}

int32_t TextBox::LineHeight() {
    // Zero means not measured yet. The minimum of 1 matters because PositionAt and Paint divide by
    // this height.
    if (lineHeight_ == 0) lineHeight_ = std::max(1, fonts_.Measure(look_.font, "Ay").height);
    return lineHeight_;
}

void TextBox::Resized() {
    // Both caches go before Layout runs, since it measures the characters again through Advance.
    advances_.clear();
    lineHeight_ = 0;
    Layout();
    KeepCaretInView();
}

// Rebuilds lines_ in one pass, wrapping after the last space or, in a word too long for the line,
// before the character that doesn't fit. With a 10 pixel box (limit 640) and every advance 200, "a
// bcd" overflows at c: the cut falls after the space, the first line is [0, 2) and the second
// starts with b.
void TextBox::Layout() {
    lines_.clear();
    const int32_t n = Length();
    const int32_t limit = multiLine_ ? std::max(1, Width()) * 64 : INT32_MAX;
    Line line{0, 0, 0};
    int32_t lastBreak = -1;  // wrap after this space
    for (int32_t i = 0; i < n; ++i) {
        const char32_t c = text_[static_cast<size_t>(i)];
        if (c == U'\n') {
            line.end = i;
            lines_.push_back(line);
            line = Line{i + 1, i + 1, 0};
            lastBreak = -1;
            continue;
        }
        const int32_t a = Advance(c);
        // A space never causes a wrap, so blanks may hang past the edge. The test against
        // line.start keeps at least one character on each line, however narrow the box.
        if (multiLine_ && c != U' ' && line.width + a > limit && i > line.start) {
            const int32_t cut = lastBreak >= line.start ? lastBreak + 1 : i;
            line.end = cut;
            line.width = Span(line.start, cut);
            lines_.push_back(line);
            // The characters between the cut and i were already passed, so their width is carried
            // to the new line before the current character is added.
            line = Line{cut, cut, Span(cut, i)};
            lastBreak = -1;
        }
        line.width += a;
        if (c == U' ') lastBreak = i;
    }
    // The last line is added even when empty, so lines_ is never empty: an empty text has one
    // line, and a text ending in a line break has an empty line after it.
    line.end = n;
    lines_.push_back(line);
}

int32_t TextBox::LineOf(int32_t pos) const {
    // The last line starting at or before pos (a wrapped line's end belongs
    // to the next one).
    auto it = std::upper_bound(lines_.begin(), lines_.end(), pos, [](int32_t p, const Line& l) { return p < l.start; });
    // With lines starting at 0, 2 and 5, position 2 finds the third line as the first one beyond
    // it and steps back to the second.
    return std::max(0, static_cast<int32_t>(it - lines_.begin()) - 1);
}

int32_t TextBox::LineLeft(int32_t line) {
    const int32_t w = Px(lines_.at(static_cast<size_t>(line)).width);
    // A single line that fills the box is placed by the scroll offset instead of being centred;
    // KeepCaretInView uses the same limit to decide when to scroll.
    if (!multiLine_ && w >= Width()) return -scrollX_;
    return (Width() - w) / 2;
}

gfx2d::Point TextBox::CaretPoint() {
    const int32_t line = LineOf(caret_);
    const Line& l = lines_[static_cast<size_t>(line)];
    return gfx2d::Point{LineLeft(line) + Px(Span(l.start, caret_)), line * LineHeight() - scrollY_};
}

// Points above or below the text fall on the first or last line. Within a line, the middle of each
// character decides: for one 10 pixels wide at the left edge, x = 4 gives the position before it
// and x = 5 the one after.
int32_t TextBox::PositionAt(int32_t x, int32_t y) {
    const int32_t line = std::clamp((y + scrollY_) / LineHeight(), 0, LineCount() - 1);
    const Line& l = lines_[static_cast<size_t>(line)];
    int32_t pen = LineLeft(line) * 64;
    for (int32_t i = l.start; i < l.end; ++i) {
        const int32_t a = Advance(text_[static_cast<size_t>(i)]);
        if (x * 64 < pen + a / 2) return i;
        pen += a;
    }
    return l.end;
}

void TextBox::KeepCaretInView() {
    if (multiLine_) {
        const int32_t top = LineOf(caret_) * LineHeight();
        if (top < scrollY_) scrollY_ = top;
        if (top + LineHeight() > scrollY_ + Height()) scrollY_ = std::max(0, top + LineHeight() - Height());
        return;
    }
    const int32_t w = Px(lines_[0].width);
    if (w < Width()) {
        scrollX_ = 0;
        return;
    }
    const int32_t x = Px(Span(0, caret_));
    if (x < scrollX_) scrollX_ = x;
    if (x >= scrollX_ + Width()) scrollX_ = x - Width() + 1;
    // The extra pixel leaves a column for the caret after the last character: a text 150 pixels
    // wide in a box of 100 scrolls by 51 at most.
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, w - Width() + 1));
}

void TextBox::CaretMoved() {
    KeepCaretInView();
    // Restarting the blink shows the caret at once after each move.
    blinkStart_ = layer_.NowMs();
    if (focused_ && Exists()) {
        const gfx2d::Point p = CaretPoint();
        // Tells the input method where the caret's line is now, in the box's pixels.
        layer_.StartTextInput(window_, Rect::FromSize(p.x, p.y, 1, LineHeight()));
    }
    Repaint();
}

// ---------------------------------------------------------------- drawing

bool TextBox::CaretShown() const { return focused_ && ((layer_.NowMs() - blinkStart_) / kBlinkMs) % 2 == 0; }

void TextBox::Tick() {
    // Compares with what Paint last drew, so a frame within the same blink phase costs no repaint.
    if (focused_ && CaretShown() != paintedCaret_) Repaint();
}

void TextBox::Paint(const gfx2d::SurfaceView& s) {
    gfx2d::Fill(s, s.GetBounds(), look_.back);
    const int32_t lh = LineHeight();
    const int32_t selFrom = SelectionStart(), selTo = selFrom + SelectionLength();
    const int32_t first = std::max(0, scrollY_ / lh);
    for (int32_t li = first; li < LineCount(); ++li) {
        const int32_t top = li * lh - scrollY_;
        if (top >= s.height) break;
        const Line& l = lines_[static_cast<size_t>(li)];
        const int32_t left = LineLeft(li);
        const std::u32string_view all(text_);
        fonts_.Draw(s, left, top, look_.font,
                    EncodeUtf8(all.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start))),
                    look_.fore);
        // The part of the selection on this line; it is painted over the plain text and its
        // characters are drawn again in the selection's colour.
        const int32_t a = std::max(selFrom, l.start), b = std::min(selTo, l.end);
        if (a < b) {
            const int32_t x = left + Px(Span(l.start, a));
            gfx2d::Fill(s, Rect::FromSize(x, top, Px(Span(a, b)), lh), look_.selectionBack);
            fonts_.Draw(s, x, top, look_.font,
                        EncodeUtf8(all.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))),
                        look_.selectionFore);
        }
    }
    const gfx2d::Point caret = CaretPoint();
    int32_t caretX = caret.x;
    if (!composition_.empty()) {
        // The text being composed sits at the caret, underlined, over what follows.
        window::FontSpec under = look_.font;
        under.underline = true;
        const std::string text = EncodeUtf8(composition_);
        const int32_t w = fonts_.Measure(look_.font, text).width;
        gfx2d::Fill(s, Rect::FromSize(caret.x, caret.y, w + 1, lh), look_.back);
        fonts_.Draw(s, caret.x, caret.y, under, text, look_.fore);
        caretX += w;
    }
    paintedCaret_ = CaretShown();
    // The clamp keeps the caret in the last pixel column when its place lies beyond the right
    // edge.
    if (paintedCaret_) gfx2d::Fill(s, Rect::FromSize(std::min(caretX, s.width - 1), caret.y, 1, lh), look_.fore);
}

// ---------------------------------------------------------------- input

void TextBox::MoveCaret(int32_t pos, bool extend) {
    caret_ = std::clamp(pos, 0, Length());
    if (!extend) anchor_ = caret_;
    CaretMoved();
}

// Goes back over blanks and line breaks first, then over the word: in "ab  cd", position 4 leads
// to 0.
int32_t TextBox::WordStart(int32_t pos) const {
    while (pos > 0 && !IsWordChar(text_[static_cast<size_t>(pos - 1)])) --pos;
    while (pos > 0 && IsWordChar(text_[static_cast<size_t>(pos - 1)])) --pos;
    return pos;
}

int32_t TextBox::WordEnd(int32_t pos) const {
    while (pos < Length() && IsWordChar(text_[static_cast<size_t>(pos)])) ++pos;
    while (pos < Length() && !IsWordChar(text_[static_cast<size_t>(pos)]) && text_[static_cast<size_t>(pos)] != U'\n')
        ++pos;
    return pos;
}

void TextBox::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    const int32_t pos = PositionAt(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y));
    if (e.clicks == 2) {
        int32_t from = pos, to = pos;
        while (from > 0 && IsWordChar(text_[static_cast<size_t>(from - 1)])) --from;
        while (to < Length() && IsWordChar(text_[static_cast<size_t>(to)])) ++to;
        anchor_ = from;
        // Extending keeps the anchor just set, which leaves the word selected. No drag is started,
        // so moving the mouse doesn't change the selection.
        MoveCaret(to, true);
        return;
    }
    dragging_ = true;
    MoveCaret(pos, (e.shift & window::kModShift) != 0);
}

void TextBox::OnMouseMove(const window::MouseEvent& e) {
    // The button state is checked as well, so a move without the left button held selects nothing
    // even if dragging_ is still set.
    if (!dragging_ || (e.button & window::kButtonLeft) == 0) return;
    const int32_t pos = PositionAt(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y));
    if (pos != caret_) MoveCaret(pos, true);
}

void TextBox::OnMouseUp(const window::MouseEvent& e) {
    if (e.button == window::kButtonLeft) dragging_ = false;
}

void TextBox::OnKeyDown(const window::KeyEvent& e) {
    if (OnKeyPreview) OnKeyPreview(e);
    if (!Exists()) return;  // the owner went away with the key
    const bool shift = (e.shift & window::kModShift) != 0;
    const bool ctrl = (e.shift & window::kModCtrl) != 0;
    // Looked up after the preview, because the owner's callback may have changed the text or the
    // caret.
    const int32_t line = LineOf(caret_);
    switch (e.keyCode) {
        case vk::kLeft:
            if (SelectionLength() > 0 && !shift)
                MoveCaret(SelectionStart(), false);
            else
                MoveCaret(ctrl ? WordStart(caret_) : caret_ - 1, shift);
            return;
        case vk::kRight:
            if (SelectionLength() > 0 && !shift)
                MoveCaret(SelectionStart() + SelectionLength(), false);
            else
                MoveCaret(ctrl ? WordEnd(caret_) : caret_ + 1, shift);
            return;
        case vk::kHome:
            MoveCaret(ctrl ? 0 : LineStart(line), shift);
            return;
        case vk::kEnd:
            MoveCaret(ctrl ? Length() : LineEnd(line), shift);
            return;
        case vk::kUp:
        case vk::kDown: {
            if (!multiLine_) return;
            const int32_t to = line + (e.keyCode == vk::kUp ? -1 : 1);
            if (to < 0 || to >= LineCount()) return;
            // Aims at the caret's present x on the neighbouring line; no column is remembered
            // between presses.
            const gfx2d::Point p = CaretPoint();
            MoveCaret(PositionAt(p.x, to * LineHeight() - scrollY_), shift);
            return;
        }
        case vk::kBack:
            if (SelectionLength() > 0)
                Insert({});
            else
                Erase(caret_ - 1, caret_);
            return;
        case vk::kDelete:
            if (SelectionLength() > 0)
                Insert({});
            else
                Erase(caret_, caret_ + 1);
            return;
        case vk::kReturn:
            if (multiLine_) Insert(U"\n");
            return;
        default:
            break;
    }
    if (!ctrl) return;
    switch (e.keyCode) {
        case vk::kLetterA:
            anchor_ = 0;
            MoveCaret(Length(), true);
            return;
        case vk::kLetterA + ('C' - 'A'):
            if (SelectionLength() > 0) layer_.SetClipboardText(SelectedText());
            return;
        case vk::kLetterA + ('X' - 'A'):
            if (SelectionLength() > 0) {
                layer_.SetClipboardText(SelectedText());
                Insert({});
            }
            return;
        case vk::kLetterA + ('V' - 'A'):
            Insert(DecodeUtf8(layer_.ClipboardText()));
            return;
        default:
            return;
    }
}

void TextBox::OnTextInput(const window::TextInputEvent& e) {
    composition_.clear();
    std::u32string s = DecodeUtf8(e.text);
    // Control characters come as keys.
    std::erase_if(s, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    if (s.empty()) {
        // The composition just cleared may still be on screen, so even an empty commit repaints.
        Repaint();
        return;
    }
    Insert(std::move(s));
}

void TextBox::OnComposition(const window::CompositionEvent& e) {
    composition_ = DecodeUtf8(e.text);
    Repaint();
}

void TextBox::OnFocusChange(bool gained) {
    focused_ = gained;
    dragging_ = false;
    if (gained) {
        CaretMoved();
        if (OnFocus) OnFocus();
        return;
    }
    composition_.clear();
    Repaint();
    if (OnLostFocus) OnLostFocus();
}

}  // namespace kv::forms
