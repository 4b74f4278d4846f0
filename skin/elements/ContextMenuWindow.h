#pragma once
// The window a context menu shows its entries in: a borderless, always-on-top
// top-level pop-up of the window layer with one row per entry, drawn in the
// skin's menu font and colours. While it is up it holds the pointer capture
// and the layer's focus, so a click anywhere in the program's windows and
// every key reach it: a click on a row chooses that row, a click elsewhere,
// Esc or the program losing the focus closes it without a choice. It reports
// once, then stays inert until it is destroyed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"

namespace kv::skin {

// The menu's look: the font and two colours (0x00BBGGRR, as the skin writes them).
struct ContextMenuLook {
    window::FontSpec font{"Arial", 9, false, false};
    uint32_t background = 0xFFFFFF;
    uint32_t foreground = 0x000000;
};

class ZkInterface;

// The look the engine keeps on the interface object; values it lacks or
// cannot read keep the defaults.
ContextMenuLook ContextMenuLookOf(const ZkInterface* interfaceobject);

// Measures a row's text (Windows-1252) in pixels.
using TextMeasure = std::function<window::TextExtent(const std::string&)>;
// A measure through the font library; one line height for everything when
// there is no library.
TextMeasure FontMeasure(window::FontLibrary* fonts, const window::FontSpec& font);

class ContextMenuWindow : public window::WindowHandler {
public:
    struct Row {
        std::string text;  // as shown (Windows-1252)
        int32_t height = 0;
    };
    // Called once with the chosen row (0-based), or -1 for none.
    using ChooseHandler = std::function<void(int32_t row)>;

    ContextMenuWindow(window::WindowLayer& layer, window::FontLibrary* fonts, const ContextMenuLook& look);
    ~ContextMenuWindow() override;
    ContextMenuWindow(const ContextMenuWindow&) = delete;
    ContextMenuWindow& operator=(const ContextMenuWindow&) = delete;

    void SetRows(std::vector<Row> rows) { rows_ = std::move(rows); }
    const std::vector<Row>& Rows() const { return rows_; }
    void SetChooseHandler(ChooseHandler handler) { onChoose_ = std::move(handler); }
    // Shows the window with its top left corner at the screen point, moved
    // back onto the screen when it would leave it, takes the capture and the
    // focus. The rows are drawn from the window's top left corner.
    void Open(const gfx2d::Rect& screenRect);
    // Hides the window and gives the capture and the focus back, without a
    // report.
    void Close();
    bool IsOpen() const { return open_; }
    bool Reported() const { return reported_; }
    window::WindowId Id() const { return id_; }
    // The row at window-local y (-1 none).
    int32_t RowAt(int32_t y) const;
    int32_t Highlighted() const { return highlighted_; }

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnPopupClosed() override;

private:
    void Draw();
    void Report(int32_t row);
    bool Inside(float x, float y) const;

    window::WindowLayer& layer_;
    window::FontLibrary* fonts_;
    ContextMenuLook look_;
    window::WindowId id_ = window::kNoWindow;
    std::vector<Row> rows_;
    ChooseHandler onChoose_;
    bool open_ = false;
    bool reported_ = false;
    int32_t highlighted_ = -1;
    window::WindowId focusBefore_ = window::kNoWindow;
};

}  // namespace kv::skin
