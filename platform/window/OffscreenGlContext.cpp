/*
 * Builds a desktop OpenGL context on EGL's surfaceless platform and gives it a framebuffer object
 * to draw into, since there is no window surface. The constructor goes step by step and returns at
 * the first failure with error_ set, so an object may be left half built; ok_ turns true only
 * after the last step. The destructor therefore checks each handle and function pointer before
 * using it. MakeCurrent() serves the constructor, the destructor and callers alike, and ReadRgba()
 * copies the pixels out of the current context.
 */
#include "platform/window/OffscreenGlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace kv::window {

// The null and zero defaults mean "not made yet", which is how the destructor and MakeCurrent()
// tell how far the constructor came.
struct OffscreenGlContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint fbo = 0, colour = 0, depth = 0;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

namespace {

// F is deduced from the member passed in, so the cast always matches that pointer's type. The
// result lets the constructor chain the loads with ||, which stops at the first missing function
// and leaves the later pointers null.
template <class F>
bool Load(F& f, const char* name) {
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    return f != nullptr;
}

}  // namespace

OffscreenGlContext::OffscreenGlContext(int width, int height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    if (width < 1 || height < 1) {
        error_ = "empty size";
        return;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        impl_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Also reached when the extension function is missing, because display then keeps its default.
    if (impl_->display == EGL_NO_DISPLAY) {
        error_ = "no surfaceless EGL display";
        return;
    }
    if (!eglInitialize(impl_->display, nullptr, nullptr)) {
        error_ = "eglInitialize failed";
        // Clearing the handle keeps the destructor from making EGL calls on a display that was not
        // initialised.
        impl_->display = EGL_NO_DISPLAY;
        return;
    }
    // EGL's default API is OpenGL ES, so this must come before eglCreateContext to get a desktop
    // context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "no desktop OpenGL through EGL";
        return;
    }
    // A surface type of 0 asks for no surface support; left out, EGL would default to configs that
    // can draw to windows.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(impl_->display, configAttributes, &config, 1, &count) || count < 1) config = nullptr;
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    impl_->context = eglCreateContext(impl_->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (impl_->context == EGL_NO_CONTEXT) {
        error_ = "eglCreateContext failed";
        return;
    }
    // fbo is still 0 here, so this call binds no framebuffer.
    if (!MakeCurrent()) {
        error_ = "surfaceless eglMakeCurrent failed";
        return;
    }
    Impl& i = *impl_;
    if (!Load(i.genFramebuffers, "glGenFramebuffers") || !Load(i.bindFramebuffer, "glBindFramebuffer") ||
        !Load(i.deleteFramebuffers, "glDeleteFramebuffers") || !Load(i.genRenderbuffers, "glGenRenderbuffers") ||
        !Load(i.bindRenderbuffer, "glBindRenderbuffer") || !Load(i.deleteRenderbuffers, "glDeleteRenderbuffers") ||
        !Load(i.renderbufferStorage, "glRenderbufferStorage") ||
        !Load(i.framebufferRenderbuffer, "glFramebufferRenderbuffer") ||
        !Load(i.checkFramebufferStatus, "glCheckFramebufferStatus")) {
        error_ = "no framebuffer objects";
        return;
    }
    i.genFramebuffers(1, &i.fbo);
    i.bindFramebuffer(GL_FRAMEBUFFER, i.fbo);
    i.genRenderbuffers(1, &i.colour);
    i.bindRenderbuffer(GL_RENDERBUFFER, i.colour);
    i.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    i.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, i.colour);
    i.genRenderbuffers(1, &i.depth);
    i.bindRenderbuffer(GL_RENDERBUFFER, i.depth);
    i.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    i.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, i.depth);
    if (i.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "framebuffer incomplete";
        return;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // A context first made current without a surface starts with an empty viewport, so it has to
    // be set by hand.
    glViewport(0, 0, width, height);
    ok_ = true;
}

OffscreenGlContext::~OffscreenGlContext() {
    Impl& i = *impl_;
    if (i.context != EGL_NO_CONTEXT && MakeCurrent()) {
        if (i.bindFramebuffer) i.bindFramebuffer(GL_FRAMEBUFFER, 0);
        if (i.fbo && i.deleteFramebuffers) i.deleteFramebuffers(1, &i.fbo);
        if (i.deleteRenderbuffers) {
            if (i.colour) i.deleteRenderbuffers(1, &i.colour);
            if (i.depth) i.deleteRenderbuffers(1, &i.depth);
        }
    }
    if (i.display != EGL_NO_DISPLAY) {
        // EGL puts off destroying a context that is still current, so it is released first. This
        // leaves the calling thread with no current context.
        eglMakeCurrent(i.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (i.context != EGL_NO_CONTEXT) eglDestroyContext(i.display, i.context);
        // The display stays initialised: EGL shares it per process, and
        // another context of this process may still use it.
    }
}

// Rebinds the framebuffer object as well, so drawing lands there even if other code bound another
// one meanwhile.
bool OffscreenGlContext::MakeCurrent() {
    if (impl_->context == EGL_NO_CONTEXT) return false;
    if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context)) return false;
    if (impl_->fbo && impl_->bindFramebuffer) impl_->bindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    return true;
}

// Returns an empty vector if construction failed. It reads from whichever context is current, so
// call MakeCurrent() first if another was used in between.
std::vector<uint8_t> OffscreenGlContext::ReadRgba() const {
    std::vector<uint8_t> out;
    if (!ok_) return out;
    // Widened before multiplying, so a large size does not overflow int.
    out.resize(size_t(width_) * size_t(height_) * 4);
    GLint oldAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    // Rows must be packed tightly to fit the buffer. With alignment 8, a 3x2 image would pad its
    // first 12-byte row to 16 and write 28 bytes into 24.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    return out;
}

}  // namespace kv::window
