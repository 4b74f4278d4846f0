#pragma once
// What a track shows besides its clips: the number box at the left edge of
// the view, and its caption, the play-line wave drawn under the playing
// layer at the play position, shaped by the track's level.
#include <cstdint>
#include <string>
#include <utility>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/framework/LabelPanel.h"

namespace kv::trackview {

class CTrack;
class CGlyphQuadTable;

// The track's label ("A  03"), drawn at its own height a fortieth of the
// view's width right of the view's left edge, wherever the view scrolled.
class CTrackNumberBox : public CLabelPanel {
public:
    CTrackNumberBox();
    bool Intersects(const CRectF&) const override { return true; }
    void Draw() override;
    void UpdateVisible(const CRectF& clip) override { viewRect_ = clip; }

    // White background at 0.2 alpha, text in the colour.
    void SetColours(float red, float green, float blue, float alpha);
    // Lays out the text with the font, its top left corner at (x, y).
    void SetLabel(const std::string& text, const CGlyphQuadTable& font, float x, float y);
    const std::string& Label() const { return label_; }
    const CGlyphQuadTable* Font() const { return font_; }

    // The horizontal shift that puts a box whose left edge is at x0 a
    // fortieth of the view width right of the view's left edge.
    static float ShiftFor(float x0, const CRectF& view) { return (x0 - view.x0) - (view.x1 - view.x0) * 0.025f; }

private:
    CRectF viewRect_;
    std::string label_;
    const CGlyphQuadTable* font_ = nullptr;
};

// The layer the tracks' captions are drawn in: it holds the play position
// (beats) the view writes each frame, and sets the blending the waves draw
// with (added when the look says so).
class CPlayLayer : public CScreenObj {
public:
    CPlayLayer();
    // The look must outlive the layer; null uses the default look.
    explicit CPlayLayer(const class CSkinSettings* look);
    // The captions are the tracks' members: they are let go, never freed,
    // and forget the layer (the scene may go before the tracks).
    ~CPlayLayer() override;
    bool Intersects(const CRectF&) const override { return true; }
    void Draw() override;

    float playPosition = 0.0f;

private:
    const CSkinSettings* look_ = nullptr;
};

// A track's caption: a band behind the play position over the track and,
// in the clip under it, a wave whose height follows the track's level.
class CPlayWave : public CArrangeObj {
public:
    // Placed under the layer with the track's rectangle; Leave takes it
    // out again.
    void Enter(CTrack& owner, CScreenObj& layer);
    void Leave();
    CTrack* Owner() const { return owner_; }

    void Draw() override;
    bool Intersects(const CRectF&) const override { return true; }

    // The wave's texture rows at the top and bottom for a level: a flat line
    // (0.95 both) at 0, the whole picture height from a third of full level
    // on, the middle rows of it between.
    static std::pair<float, float> WaveRows(float level);

private:
    CTrack* owner_ = nullptr;
};

}  // namespace kv::trackview
