/*
 * Switches blending, depth testing and the blend function, and puts them back from file-level
 * memory one step deep. GLEnableCap moves the current value to previous before storing the new
 * one, and GLRestoreCap feeds previous back through it; the blend factors are saved by asking GL.
 * The memory is shared by the callers, so a second switch of the same capability before the
 * restore loses the first value.
 */
#include "modules/trackview/framework/GlState.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

struct CapCache {
    bool current = false, previous = false;
};
// Follows changes made through GLEnableCap; a direct glEnable or GLSetStateByIndex leaves it
// unaware.
CapCache g_blend, g_depth;
GLint g_savedSrc = 0, g_savedDst = 0;

}  // namespace

// A draw of 0 gives -scale and one of 16384 gives 0.
void CVec3::Random(float scale) {
    x = (float(FrameworkRand()) / 16384.0f - 1.0f) * scale;
    y = (float(FrameworkRand()) / 16384.0f - 1.0f) * scale;
    z = (float(FrameworkRand()) / 16384.0f - 1.0f) * scale;
}

void GLResetCapCache() { g_blend = g_depth = {}; }

void GLSetStateByIndex(int index, bool on) {
    if (index == 0) {
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    } else if (index == 1) {
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        // Depth writes come on even when the test goes off, unlike in GLEnableCap.
        glDepthMask(GL_TRUE);
    }
}

void GLEnableCap(uint32_t cap, bool on) {
    if (cap == GL_BLEND) {
        g_blend.previous = g_blend.current;
        g_blend.current = on;
    } else if (cap == GL_DEPTH_TEST) {
        g_depth.previous = g_depth.current;
        g_depth.current = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    on ? glEnable(cap) : glDisable(cap);
}

// Restoring is itself a switch, so a second restore in a row brings back the state the first one
// left.
void GLRestoreCap(uint32_t cap) {
    if (cap == GL_BLEND)
        GLEnableCap(cap, g_blend.previous);
    else if (cap == GL_DEPTH_TEST)
        GLEnableCap(cap, g_depth.previous);
}

void GLSaveBlendFunc() {
    glGetIntegerv(GL_BLEND_SRC, &g_savedSrc);
    glGetIntegerv(GL_BLEND_DST, &g_savedDst);
}

void GLSetBlendFunc(uint32_t source, uint32_t destination) {
    GLSaveBlendFunc();
    glBlendFunc(source, destination);
}

// The saved factors are passed by value, so the save inside GLSetBlendFunc may overwrite them.
void GLRestoreBlendFunc() { GLSetBlendFunc(uint32_t(g_savedSrc), uint32_t(g_savedDst)); }

void GLResetState() {
    GLSetStateByIndex(0, false);
    GLSetStateByIndex(1, true);
    // Repeats the two settings through the cache, which the calls above bypass.
    GLEnableCap(GL_BLEND, false);
    GLEnableCap(GL_DEPTH_TEST, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_POLYGON_SMOOTH);
    glFrontFace(GL_CCW);
    glClearColor(0, 0, 0.12f, 0);
}

void GLSetCamera(CVec3 eye, CVec3 centre, CVec3 up, bool pushMatrix, float fovy, float aspect) {
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    // The matrix stays pushed; the caller pops it from the projection stack.
    if (pushMatrix) glPushMatrix();
    glLoadIdentity();
    if (aspect < 0) {
        GLint v[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, v);
        // A viewport of 800 by 400 gives 2; zero height gives 1 instead of a division by zero.
        aspect = v[3] > 0 ? float(v[2]) / float(v[3]) : 1.0f;
    }
    gluPerspective(fovy, aspect, 0.1, 2000.0);
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
    glMatrixMode(GLenum(mode));
}

void GLReadPixelsRGB(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer, int32_t alignment) {
    GLint old = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &old);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, old);
}

void GLGetViewport(int32_t out[4]) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    for (int i = 0; i < 4; ++i) out[i] = v[i];
}

}  // namespace kv::trackview
