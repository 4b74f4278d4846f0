#pragma once
// What the arranger draws behind and over the tracks beside the song itself:
// the wave background, a lit dome whose picture sways with the waves and
// that sinks away while the song plays, and the second play line, a narrow
// strip at the song time added onto the picture. Without its picture each is
// drawn plainly in its own colours, so a look that misses a file still shows
// where they are.
#include <cstdint>

#include "modules/trackview/framework/ScreenObj.h"
#include "modules/trackview/framework/SurfaceMesh.h"
#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

class CWaveBackground {
public:
    // How fast the background sinks away or comes back: the whole way takes
    // 1 / kShowRate seconds.
    static constexpr float kShowRate = 0.125f;
    static constexpr int kMaxLayers = 5;

    CWaveBackground();

    // Values above kMaxLayers count as kMaxLayers, 0 or below as 1.
    void SetLayerCount(int n);
    int LayerCount() const { return layers_; }
    // Sinks away (on) or comes back (off) from now on.
    void Show(bool on) { rate_ = on ? kShowRate : -kShowRate; }
    // Turns slowly about the depth axis while on.
    void SetSpin(bool on) { spin_ = on; }
    bool Spinning() const { return spin_; }
    // The six numbers of the waves the picture sways with.
    void SetWaveCoefficients(const float c[6]);
    void SetSpeed(float factor) { speed_ = factor; }
    // The picture (0: none, the dome is drawn in its light alone) and how
    // often it repeats.
    void SetTexture(uint32_t texture, float repeatsX, float repeatsY);
    uint32_t Texture() const { return texture_; }

    // One frame of frameTime seconds: how far it has sunk (0..1).
    void Step(float frameTime);
    float Progress() const { return progress_; }
    float Angle() const { return angle_; }
    // The next frame would differ from the last: the waves sway, it turns,
    // or it is on its way down or back.
    bool Moving() const { return speed_ != 0.0f || spin_ || (rate_ > 0.0f ? progress_ < 1.0f : progress_ > 0.0f); }
    // Draws around the centre of the view (world units) with the matrices
    // current (the model-view matrix is kept), the waves at the time of
    // milliseconds. frameTime turns it while it spins.
    void Draw(CPointF centre, float frameTime, uint32_t milliseconds);

    CWavySphere surface;

private:
    int layers_ = 1;
    float speed_ = 2.51f;
    float rate_ = -kShowRate;
    float progress_ = 0.0f;
    float angle_ = 0.0f;
    bool spin_ = false;
    uint32_t texture_ = 0;
};

class CGradientStrip {
public:
    // The strip's width in world units.
    void SetWidth(float width) { width_ = width; }
    float Width() const { return width_; }
    void SetColour(float r, float g, float b, float a);
    void SetTexture(uint32_t texture) { texture_ = texture; }
    uint32_t Texture() const { return texture_; }
    // The strip is centred on x.
    void MoveTo(float x) { at_ = x; }
    float At() const { return at_; }
    // Added onto the picture from top to bottom (world units) with its
    // texture, or in its colour alone without one.
    void Draw(float top, float bottom) const;

private:
    float width_ = 12.5f;
    float at_ = -11.0f;
    float colour_[4] = {1, 1, 1, 1};
    uint32_t texture_ = 0;
};

}  // namespace kv::trackview
