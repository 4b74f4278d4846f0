#pragma once
// Composes a top-level window with OpenGL into the current framebuffer. Each
// window's backing surface lives in a texture that is uploaded again only
// where it changed (the whole of it after a resize or a new shape); a shape
// travels as the texture's alpha and is cut by the alpha test. A GL view is
// rendered by its owner into a framebuffer object of its size and drawn like a
// texture. A GL view that no later window overlaps is left out of the kept
// picture and drawn straight into the window's buffer by Show: from its
// texture, or, where all of it shows and it can, by the view itself with no
// texture between (GlView::DrawsInPlace). A window that a later unshaped
// window wholly covers is left out of the frame: a GL view there is not
// rendered. A GL context must be current for every call.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/gfx2d/Surface.h"
#include "platform/window/Compositor.h"

namespace kv::window {

// Where a window lay in a frame: id, place, clip, shaped.
using LayoutEntry = std::tuple<WindowId, Rect, Rect, bool>;

class GlCompositor {
public:
    GlCompositor() = default;
    ~GlCompositor();
    GlCompositor(const GlCompositor&) = delete;
    GlCompositor& operator=(const GlCompositor&) = delete;

    // Brings the window's kept picture up to date and draws all of it into
    // the window's buffer.
    void Compose(const Composition& c);
    // The same in two steps, for a window buffer that may still hold the last
    // frame: Prepare brings the kept picture up to date and answers the part
    // that changed (window pixels from the top); Show draws a part of the
    // kept picture, and of the views drawn straight, into the window's
    // buffer.
    Rect Prepare(const Composition& c);
    void Show(const Composition& c, const Rect& area);
    // The window is gone: its texture and framebuffer go too.
    void Forget(WindowId id);
    // The current framebuffer's pixels, top row first, as 32-bit pixels.
    static void ReadPixels(int32_t width, int32_t height, gfx2d::Surface& out);
    // Texel bytes sent to textures so far (for tests and benchmarks).
    uint64_t BytesUploaded() const { return uploaded_; }
    // Pixels redrawn into the kept pictures so far.
    uint64_t PixelsRedrawn() const { return redrawn_; }
    // Windows whose textures or kept pictures are held (for tests).
    size_t WindowsHeld() const { return textures_.size() + frames_.size(); }

private:
    struct Texture {
        uint32_t tex = 0;
        uint32_t fbo = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    // What a top-level window showed last: its picture kept in a framebuffer
    // object, so that a frame redraws only the part that changed.
    struct Frame {
        Texture target;
        std::vector<LayoutEntry> layout;
    };
    void Upload(Texture& t, const CompositionItem& item);
    void RenderGlView(Texture& t, const CompositionItem& item);
    // The texture an item is drawn from (0: none yet).
    uint32_t TextureOf(const CompositionItem& item) const;
    Rect Damage(Frame& f, const Composition& c);
    void DrawItems(const Composition& c, const Rect& area);
    // The kept picture into the window's own buffer (bound), within area.
    static void ShowFrame(const Texture& t, const Rect& area);

    std::map<WindowId, Texture> textures_;
    std::map<WindowId, Frame> frames_;
    // Every byte is written before the upload: growing it writes nothing.
    gfx2d::PixelBytes staging_;
    uint64_t uploaded_ = 0;
    uint64_t redrawn_ = 0;
};

}  // namespace kv::window
