#pragma once
// The toolkit's popup menu: a frame in a popup window of the layer that
// lists text items in the bitmap font, lights the item under the mouse,
// sends the chosen item's id as a command to its target and closes on a
// choice, Escape, a right-button release or the loss of activation.
//
// Layout, with L the font's line height: each item a row of L pixels, rows
// L + 1 apart; a separator colours the gap row below the item before it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "gfx/picturekit/PaintStyle.h"
#include "gfx/picturekit/TextPainter.h"

namespace kv::toolkit {

class MenuWindow : public FrameWindow {
public:
    static constexpr int32_t kSeparator = -1;
    static constexpr int kStyleSlots = 6;
    // Style slots: 0 text, 1 hot text, 2 item background, 3 hot item
    // background, 4 separator line, 5 menu background.

    // Text in UTF-8, shown in Windows-1252.
    void AppendItem(int32_t id, std::string_view utf8);
    void AppendSeparator() { items_.push_back(Item{kSeparator, {}}); }
    void SetPaintStyle(int index, const gfx::PaintStyle& style);
    void SetFont(const gfx::BitmapFont* font) { painter_.SetFont(font); }
    // Opens at the cursor (the centre argument is not used), with parent as
    // the target of the chosen item; false without a font.
    bool CreateCentred(Point centre, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue);
    Point GetContentSize() const override;
    // The index of the item whose row holds p (own coordinates), or -1.
    int32_t ItemAt(Point p) const;
    int32_t GetHotItem() const { return hot_; }

    int32_t OnActivate(bool active) override;
    int32_t OnPaint(const WidgetDrawContext& context) override;
    int32_t OnPaintOver(const WidgetDrawContext& context) override;
    int32_t OnKeyDown(int32_t modifiers, int32_t key, int32_t scan) override;
    int32_t OnKeyUp(int32_t modifiers, int32_t key, int32_t scan) override;
    int32_t OnLButtonUp(int32_t modifiers, Point p) override;
    int32_t OnRButtonUp(int32_t modifiers, Point p) override;
    int32_t OnMouseMove(int32_t modifiers, Point p) override;
    int32_t OnMouseLeave() override;

protected:
    bool IsPopupKind() const override { return true; }

private:
    struct Item {
        int32_t id = 0;
        std::string text;  // Windows-1252
    };
    int32_t LineHeight() const;

    std::vector<Item> items_;
    int32_t hot_ = -1;
    gfx::TextPainter painter_;
    gfx::PaintStyle styles_[kStyleSlots];
    Widget* target_ = nullptr;
};

}  // namespace kv::toolkit
