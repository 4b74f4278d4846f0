#pragma once
// The grid of crosses over the arrangement: one strip of bar marks above the
// first track, one between each pair of tracks and one below the last, so
// that the bars read across every track border. The track stack tells the
// grid of every track it adds or removes.
#include <cstdint>
#include <vector>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/framework/TextQuads.h"

namespace kv::trackview {

class CCrossesGrid;

// A horizontal band of bar marks: a left end at the strip's x0, a mark on
// every bar across the visible part, a right end. The style picks the three
// cross pictures: 0 the top strip, 3 between tracks, 6 the bottom strip.
class CCrossStrip : public CArrangeObj {
public:
    enum : int { kTop = 0, kMiddle = 3, kBottom = 6 };
    explicit CCrossStrip(int style) : style_(style) {}

    bool OnCreate() override;
    void OnMove(float dx, float dy) override;
    void Draw() override;
    void UpdateVisible(const CRectF& clip) override { viewRect_ = clip; }

    // A square of the strip's height centred on x = 0.
    CQuadRect MarkRect() const;
    void SetEnd(float x) { end_ = x; }
    void SetStep(float x) { step_ = x; }
    void SetColour(int32_t rgb, float alpha);
    int Style() const { return style_; }
    void SetStyle(int style) { style_ = style; }

    // Where the bar marks between the ends go for a visible range: from the
    // bar at or before the range's start (never the first one, where the
    // left end sits) while below the range's end and the strip's end.
    static std::vector<float> MarkPositions(float viewX0, float viewX1, float step, float end);

    CQuadRect mark{0};

private:
    CCrossesGrid* Grid();
    int style_;
    float step_ = 4.0f;
    float end_ = 1000.0f;
    CRectF viewRect_;
};

class CTrackStack;

class CCrossesGrid : public CArrangeObj {
public:
    // The stack must outlive the grid.
    explicit CCrossesGrid(CTrackStack* stack);
    ~CCrossesGrid() override;

    bool OnCreate() override;
    void DrawSelf() override;

    // All rows anew as for an empty stack: the top row and the moving
    // (bottom) row, both at the stack's top edge; one AddRow per track
    // follows.
    void Rebuild();
    // One track more: the moving row goes down a track; from the second
    // track on a middle row takes its old place.
    void AddRow();
    // One track less: the moving row goes up a track and the row above it
    // goes (the top row stays).
    void RemoveRow();
    int RowCount() const { return count_; }
    CCrossStrip* Row(int index) const;

    // The marks' alpha moves towards 1 (rate > 0) or 0.35 (rate < 0) by the
    // rate per second of frame time.
    void SetRate(float rate) { rate_ = rate; }
    float Brightness() const { return brightness_; }
    // The marks' alpha has not yet reached where the rate takes it.
    bool Fading() const { return rate_ > 0.0f ? brightness_ < 1.0f : rate_ < 0.0f && brightness_ > 0.35f; }
    void StepBrightness(float seconds);

    CTrackStack* TrackStack() const { return stack_; }

private:
    CCrossStrip* NewRow(int style, const CRectF& at, int index);

    CTrackStack* stack_;
    CCrossStrip* moving_ = nullptr;
    int count_ = 0;
    float width_ = 0;
    float brightness_ = 1.0f;
    float rate_ = 0.0f;
};

}  // namespace kv::trackview
