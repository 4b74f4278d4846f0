#pragma once
// The geometry of the watch window: line height, the scroll range and
// position, the four column stops and the dragging of their borders.
#include <array>
#include <cstdint>

namespace kv::console {

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom, End };

class WatchLayout {
public:
    static constexpr std::array<int32_t, 4> kDefaultTabs{2, 100, 200, 300};
    // A border grabbed within this distance of the pointer moves.
    static constexpr int32_t kGrabDistance = 9;
    // Columns keep at least this width while a border is dragged.
    static constexpr int32_t kMinColumnWidth = 20;
    // Rows start this far below the top.
    static constexpr int32_t kTopMargin = 2;

    // Rows counted times the line height.
    void SetContent(int32_t rows, int32_t lineHeight);
    void SetClient(int32_t width, int32_t height);
    int32_t LineHeight() const { return lineHeight_; }
    int32_t ContentHeight() const { return content_; }
    int32_t Page() const { return page_; }
    int32_t Width() const { return width_; }
    int32_t Position() const { return position_; }

    // Keeps the position within 0..content - page.
    void Clamp();
    void Scroll(ScrollAction action, int32_t thumb = 0);

    const std::array<int32_t, 4>& Tabs() const { return tabs_; }
    void SetTabs(int32_t t1, int32_t t2, int32_t t3) { tabs_ = {kDefaultTabs[0], t1, t2, t3}; }
    void ResetTabs() { tabs_ = kDefaultTabs; }
    // True when a border was grabbed.
    bool PressAt(int32_t x);
    // True when a border moved.
    bool DragTo(int32_t x);
    void Release() { dragging_ = -1; }
    bool Dragging() const { return dragging_ >= 0; }

    // The top of the first row in client pixels.
    int32_t FirstRowY() const { return kTopMargin - position_; }

private:
    int32_t lineHeight_ = 16;
    int32_t content_ = 0;
    int32_t page_ = 0;
    int32_t width_ = 0;
    int32_t position_ = 0;
    std::array<int32_t, 4> tabs_ = kDefaultTabs;
    int dragging_ = -1;
    int32_t grabOffset_ = 0;
};

}  // namespace kv::console
