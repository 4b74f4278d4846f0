#pragma once
// What a module draws a window's frames with, in the layer's one GL context.
// Where the layer composes with GL a module asks for a frame (RequestFrame)
// and its painter draws it during the window's present: straight into the
// window's buffer where all of the window shows and nothing lies over it, so
// the frame is never copied, else into a framebuffer object of the target
// (colour texture and depth) that the window then shows. The painter is
// called again whenever the window's buffer needs the frame anew (an expose,
// a change under the window), as the frame is kept nowhere else.
//
// A frame can also be bracketed by Begin and End: Begin makes the context
// current, saves the layer's GL state (attributes, matrix stacks,
// framebuffer binding) and binds the framebuffer object; End restores what
// was saved and shows the frame in the window, as its GL view's texture or,
// where the layer does not compose with GL (the headless backend), copied
// into the window's surface.
//
// The target must go (or Detach) before its layer does; its GL names are
// deleted with the context current.
#include <cstdint>
#include <vector>

#include "platform/window/Types.h"
#include "platform/window/WindowRef.h"

namespace kv::window {

// What draws a window's frame when its present asks for it.
class GlPainter {
public:
    // The context is current, the viewport on the frame (width x height)
    // and the matrices identities; the target restores the rest of the
    // state after.
    virtual void PaintFrame(int32_t width, int32_t height) = 0;

protected:
    ~GlPainter() = default;
};

class WindowGlTarget : public GlView {
public:
    WindowGlTarget() = default;
    ~WindowGlTarget() override;
    WindowGlTarget(const WindowGlTarget&) = delete;
    WindowGlTarget& operator=(const WindowGlTarget&) = delete;

    // Starts a frame of the window's client size; false (nothing bound, no
    // state saved) when the window or the context is missing.
    bool Begin(const WindowRef& window);
    // Ends the frame begun last and shows it.
    void End();
    // The window's next present draws a frame with painter (see above).
    // False, with nothing asked, without a window or where the layer does
    // not compose with GL: frames are then drawn with Begin and End.
    bool RequestFrame(const WindowRef& window, GlPainter& painter);
    bool InFrame() const { return inFrame_; }
    // The context current with the target bound, outside a frame (for GL work
    // such as making textures); Release undoes it. Both answer false or do
    // nothing without a window or context.
    bool MakeCurrent(const WindowRef& window);
    void Release();
    // The window stops showing the target and its GL names are deleted.
    void Detach();
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Frames shown so far.
    uint64_t FramesShown() const { return frames_; }

    // GlView: the last frame, drawn over the view's framebuffer.
    void Render(int32_t width, int32_t height) override;
    uint32_t FrameTexture() const override { return colour_; }
    bool DrawsInPlace() const override { return painter_ != nullptr; }
    void DrawInPlace(int32_t width, int32_t height) override;
    void PrepareTexture() override;

private:
    // The target goes with this window from now on.
    void Follow(const WindowRef& window);
    bool Bind(const WindowRef& window);
    // The framebuffer object of the window's size bound, the context being
    // current already.
    bool BindOwn();
    void Unbind();
    void DeleteNames();
    // The layer's state kept aside for a frame, and back.
    static void SaveState();
    static void RestoreState();
    void Paint(int32_t width, int32_t height);

    WindowRef window_;
    uint32_t fbo_ = 0, colour_ = 0, depth_ = 0;
    int32_t width_ = 0, height_ = 0;
    int32_t savedFbo_ = 0;
    int32_t savedViewport_[4] = {0, 0, 0, 0};
    bool inFrame_ = false;
    bool bound_ = false;
    bool viewSet_ = false;
    uint64_t frames_ = 0;
    GlPainter* painter_ = nullptr;  // set while frames are drawn at the present
    bool framePending_ = false;     // asked for and not drawn yet
    bool textureCurrent_ = false;   // the texture holds the painter's last frame
    std::vector<uint8_t> rows_;     // read-back of a headless frame
};

}  // namespace kv::window
