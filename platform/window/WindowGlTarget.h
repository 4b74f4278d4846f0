#pragma once
// What a module draws a window's frames with: a framebuffer object (colour
// texture and depth) in the layer's one GL context. A frame is bracketed by
// Begin and End: Begin makes the context current, saves the layer's GL state
// (attributes, matrix stacks, framebuffer binding) and binds the target; End
// restores what was saved and shows the frame in the window. Where the layer
// composes with GL the window shows the texture as its GL view; elsewhere
// (the headless backend) End copies the pixels into the window's surface.
//
// The target must go (or Detach) before its layer does; its GL names are
// deleted with the context current.
#include <cstdint>
#include <vector>

#include "platform/window/Types.h"
#include "platform/window/WindowRef.h"

namespace kv::window {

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

private:
    bool Bind(const WindowRef& window);
    void Unbind();
    void DeleteNames();

    WindowRef window_;
    uint32_t fbo_ = 0, colour_ = 0, depth_ = 0;
    int32_t width_ = 0, height_ = 0;
    int32_t savedFbo_ = 0;
    int32_t savedViewport_[4] = {0, 0, 0, 0};
    bool inFrame_ = false;
    bool bound_ = false;
    bool viewSet_ = false;
    uint64_t frames_ = 0;
    std::vector<uint8_t> rows_;  // read-back of a headless frame
};

}  // namespace kv::window
