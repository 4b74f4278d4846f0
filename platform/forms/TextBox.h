#pragma once
// A text box: a UTF-8 text edited by characters, single-line (scrolled
// sideways to keep the caret in view) or multi-line (wrapped at the box's
// width, Enter starts a line), every line centred. The caret blinks by the
// layer's clock while the box has the focus; selection by drag, Shift with
// the keys and double click (a word); Ctrl+A, C, X and V; typed text and the
// input method's composition through the layer's text input, the composition
// drawn underlined at the caret and never taken as text until committed.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/Form.h"

namespace kv::forms {

class TextBox : public Form {
public:
    static constexpr uint32_t kBlinkMs = 530;

    TextBox(window::WindowLayer& layer, window::FontLibrary& fonts, bool multiLine);

    // ---- what the owner hears
    // The text changed (typing, a paste, a cut, SetText with another text).
    std::function<void()> OnChange;
    std::function<void()> OnLostFocus;
    // The box got the focus (its owner starts calling Tick).
    std::function<void()> OnFocus;
    // Every key press, before the box acts on it.
    std::function<void(const window::KeyEvent&)> OnKeyPreview;
    // Whether a typed or pasted character may go in (null: every one).
    std::function<bool(char32_t)> Accepts;

    // ---- text, caret and selection (positions count characters)
    std::string Text() const;
    // Replaces the whole text (unfiltered; a single-line box keeps the first
    // line) and puts the caret at the start, then raises OnChange; the same
    // text again changes nothing.
    void SetText(const std::string& utf8);
    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    std::string SelectedText() const;
    int32_t Caret() const { return caret_; }
    void SetCaret(int32_t pos);
    int32_t SelectionStart() const { return std::min(anchor_, caret_); }
    int32_t SelectionLength() const { return std::abs(caret_ - anchor_); }
    // Selects length characters from start (the caret at the end).
    void Select(int32_t start, int32_t length);
    bool MultiLine() const { return multiLine_; }
    bool HasFocus() const { return focused_; }
    // The input method's text being composed (UTF-8).
    std::string Composition() const;

    // Repaints when the caret's blink phase changed; the owner calls it from
    // its frame step.
    void Tick();
    bool CaretShown() const;

    // ---- layout, for the owner and tests
    int32_t LineHeight();
    int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
    // The line's characters [start, end) and its left edge in the box.
    int32_t LineStart(int32_t line) const { return lines_.at(static_cast<size_t>(line)).start; }
    int32_t LineEnd(int32_t line) const { return lines_.at(static_cast<size_t>(line)).end; }
    int32_t LineLeft(int32_t line);
    // The caret's place in the box's pixels (top of the line).
    gfx2d::Point CaretPoint();
    // The character position nearest to a point of the box.
    int32_t PositionAt(int32_t x, int32_t y);

    // ---- input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnTextInput(const window::TextInputEvent& e) override;
    void OnComposition(const window::CompositionEvent& e) override;
    void OnFocusChange(bool gained) override;

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;
    void Resized() override;

private:
    struct Line {
        int32_t start = 0;
        int32_t end = 0;    // the line break (or wrap point) is not part of the line
        int32_t width = 0;  // 1/64 pixels
    };
    int32_t Advance(char32_t c);
    int32_t Span(int32_t from, int32_t to);  // 1/64 pixels
    void Layout();
    int32_t LineOf(int32_t pos) const;
    void KeepCaretInView();
    void CaretMoved();
    void Insert(std::u32string s);
    void Erase(int32_t from, int32_t to);
    void Changed();
    void MoveCaret(int32_t pos, bool extend);
    int32_t WordStart(int32_t pos) const;
    int32_t WordEnd(int32_t pos) const;

    bool multiLine_;
    std::u32string text_;
    std::u32string composition_;
    int32_t caret_ = 0;
    int32_t anchor_ = 0;
    bool focused_ = false;
    bool dragging_ = false;
    int32_t scrollX_ = 0;  // single-line: pixels scrolled to the left
    int32_t scrollY_ = 0;  // multi-line: pixels scrolled up
    uint32_t blinkStart_ = 0;
    bool paintedCaret_ = false;
    std::vector<Line> lines_{Line{}};
    std::unordered_map<char32_t, int32_t> advances_;
    int32_t lineHeight_ = 0;
};

}  // namespace kv::forms
