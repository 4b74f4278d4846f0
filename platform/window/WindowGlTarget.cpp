// Lends a module an offscreen texture with a depth buffer, sized to its window, and brings what it
// draws there to that window. A caller either draws between Begin and End, or hands over a painter
// with RequestFrame, which runs later during the layer's present, straight into the window's
// buffer or into the texture. End publishes the texture as the window's view when the layer
// composes with GL, and otherwise copies the pixels into the window's surface. Both ways share the
// followed window and the note of whether the view is registered there.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/window/WindowGlTarget.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "platform/window/GlFlatDraw.h"
#include "platform/window/WindowLayer.h"

namespace kv::window {

WindowGlTarget::~WindowGlTarget() { Detach(); }

// Needs the shared context current. The zeroed size and names make the next BindOwn build new
// ones.
void WindowGlTarget::DeleteNames() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

void WindowGlTarget::Detach() {
    // An open frame ends first: Release does nothing inside one, and End may register the view
    // that is withdrawn below.
    if (inFrame_) End();
    if (bound_) Release();
    painter_ = nullptr;
    framePending_ = textureCurrent_ = false;
    if (!window_.Valid()) {
        // The window (or its context) is gone; the names went with it or are
        // unreachable now.
        fbo_ = colour_ = depth_ = 0;
        window_ = WindowRef{};
        viewSet_ = false;
        return;
    }
    // The layer lets go of the view before its texture is deleted.
    if (viewSet_) window_.layer->SetGlView(window_.id, nullptr);
    viewSet_ = false;
    if (fbo_ && window_.layer->MakeGlCurrent()) DeleteNames();
    window_ = WindowRef{};
}

// The GL names survive a change of window, as the context is shared; BindOwn rebuilds them only if
// the size differs.
void WindowGlTarget::Follow(const WindowRef& window) {
    if (window.layer == window_.layer && window.id == window_.id) return;
    // Another window: the old one stops showing this target.
    if (viewSet_ && window_.Valid()) window_.layer->SetGlView(window_.id, nullptr);
    viewSet_ = false;
    window_ = window;
}

bool WindowGlTarget::Bind(const WindowRef& window) {
    if (!window.Valid() || !window.layer->MakeGlCurrent()) return false;
    Follow(window);
    return BindOwn();
}

// Leaves making the context current to the caller, so that PrepareTexture can use it in the middle
// of a present.
bool WindowGlTarget::BindOwn() {
    const Rect r = window_.layer->GetRect(window_.id);
    // An empty window still gets a target: 0 by 30 becomes 1 by 30.
    const int32_t w = r.Width() > 0 ? r.Width() : 1, h = r.Height() > 0 ? r.Height() : 1;
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    savedFbo_ = fbo;
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    // Storage is reused while the size holds; going from 640x480 to 800x480 replaces it, and the
    // old picture is lost.
    if (fbo_ == 0 || w != width_ || h != height_) {
        DeleteNames();
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // On failure the caller's framebuffer is put back; the viewport has not been touched yet,
        // and the next call tries again.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFbo_));
            DeleteNames();
            return false;
        }
        width_ = w;
        height_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    bound_ = true;
    return true;
}

void WindowGlTarget::Unbind() {
    if (!bound_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFbo_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    bound_ = false;
}

bool WindowGlTarget::MakeCurrent(const WindowRef& window) {
    // Binding again here would save the target's own framebuffer as the one to return to. The
    // window passed in is not looked at in this case.
    if (inFrame_ || bound_) return bound_;
    return Bind(window);
}

void WindowGlTarget::Release() {
    // Within a frame the binding must last until End, which may still read pixels from it.
    if (!inFrame_) Unbind();
}

void WindowGlTarget::SaveState() {
    // The layer's state is kept aside; the module draws on a clean slate of
    // its own.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // The attribute stacks do not cover the matrices, so each gets its own push.
    for (GLenum m : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glPushMatrix();
        glLoadIdentity();
    }
}

void WindowGlTarget::RestoreState() {
    for (GLenum m : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glPopMatrix();
    }
    glPopClientAttrib();
    // Popped last because it also brings back the matrix mode that the loop changed.
    glPopAttrib();
}

bool WindowGlTarget::Begin(const WindowRef& window) {
    // A repeated Begin pushes nothing more, so a single End closes the frame.
    if (inFrame_) return true;
    if (!Bind(window)) return false;
    SaveState();
    inFrame_ = true;
    return true;
}

void WindowGlTarget::End() {
    if (!inFrame_) return;
    inFrame_ = false;
    // Comes before the readback, so that the module's pixel store settings do not affect it.
    RestoreState();
    WindowLayer& layer = *window_.layer;
    if (layer.ComposesWithGl()) {
        // The window shows this frame's texture, not a painter's.
        painter_ = nullptr;
        framePending_ = false;
        glFlush();
        if (!viewSet_) layer.SetGlView(window_.id, this);
        viewSet_ = true;
    } else {
        // The window's surface takes the frame, top row first.
        gfx2d::SurfaceView s = layer.GetSurface(window_.id);
        // The surface and the target can differ in size; only the part common to both is copied.
        const int32_t w = std::min(s.width, width_), h = std::min(s.height, height_);
        if (w > 0 && h > 0) {
            // Kept between frames: a fresh buffer per frame costs its clearing.
            std::vector<uint8_t>& rows = rows_;
            rows.resize(size_t(width_) * size_t(height_) * 4);
            GLint alignment = 4;
            glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
            // Pixels of four bytes then leave no padding between rows, as the indexing below
            // expects; an alignment of 8 would stretch a row of 3 pixels from 12 bytes to 16.
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
            glPixelStorei(GL_PACK_ALIGNMENT, alignment);
            for (int32_t y = 0; y < h; ++y) {
                uint8_t* dst = s.GetRow(y);
                // GL rows start at the bottom: with a height of 480, surface row 0 comes from row
                // 479.
                const uint8_t* src = rows.data() + size_t(height_ - 1 - y) * size_t(width_) * 4;
                std::memcpy(dst, src, size_t(w) * 4);
                // The surface is opaque wherever the frame is.
                for (int32_t x = 0; x < w; ++x) dst[size_t(x) * 4 + 3] = 0xFF;
            }
        }
    }
    Unbind();
    layer.Invalidate(window_.id);
    ++frames_;
}

// Draws nothing yet, and several requests before a present merge into one. The painter is kept by
// address, so it must live until it is replaced or End or Detach drops it.
bool WindowGlTarget::RequestFrame(const WindowRef& window, GlPainter& painter) {
    if (inFrame_ || !window.Valid() || !window.layer->ComposesWithGl()) return false;
    Follow(window);
    painter_ = &painter;
    framePending_ = true;
    WindowLayer& layer = *window_.layer;
    if (!viewSet_) layer.SetGlView(window_.id, this);
    viewSet_ = true;
    layer.Invalidate(window_.id);
    return true;
}

// Draws into whatever framebuffer and viewport are set, which lets both present paths use it.
void WindowGlTarget::Paint(int32_t width, int32_t height) {
    SaveState();
    painter_->PaintFrame(width, height);
    RestoreState();
    framePending_ = false;
    ++frames_;
}

void WindowGlTarget::DrawInPlace(int32_t width, int32_t height) {
    if (painter_ == nullptr || width <= 0 || height <= 0) return;
    Paint(width, height);
    // The frame went to the window's buffer, so the texture is out of date and PrepareTexture must
    // paint again even without a new request.
    textureCurrent_ = false;
}

void WindowGlTarget::PrepareTexture() {
    if (painter_ == nullptr || (textureCurrent_ && !framePending_) || !window_.Valid()) return;
    // Inside the layer's present: its context is current on the window
    // being presented, which must stay so.
    if (!BindOwn()) return;
    // A scissor left by the compositor would clip the painting, while the texture needs the whole
    // frame.
    glPushAttrib(GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    Paint(width_, height_);
    glPopAttrib();
    Unbind();
    textureCurrent_ = true;
}

// Positions and texture coordinates both run from 0 to 1, so the whole texture is mapped; the size
// passed in serves only as a guard.
void WindowGlTarget::Render(int32_t width, int32_t height) {
    if (colour_ == 0 || width <= 0 || height <= 0) return;
    BeginFlatTexturedDraw(1, 1);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace kv::window
