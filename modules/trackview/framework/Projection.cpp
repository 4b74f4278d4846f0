/*
 * Converts between window pixels and scene points, finds the visible part of a plane and saves raw
 * captures. The matrices and viewport are read from GL on each conversion, so a result holds for
 * the camera set at that moment. PixelToPlane combines both directions, and GetVisibleRect applies
 * it to the viewport's corners. A capture is sized by SetCaptureRect and then read back and
 * written by WriteRaw, with the alignment set before the sizing.
 */
#include "modules/trackview/framework/Projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modules/trackview/framework/FileStream.h"

namespace kv::trackview {

bool RotatedView = false;

namespace {

struct Matrices {
    GLdouble model[16];
    GLdouble proj[16];
    GLint view[4];
    Matrices() {
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
    }
};

}  // namespace

CVec3 ProjectPoint(float x, float y, float z) {
    const Matrices m;
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, m.model, m.proj, m.view, &wx, &wy, &wz);
    return {float(wx), float(wy), float(wz)};
}

CVec3 UnprojectPoint(float wx, float wy, float depth) {
    const Matrices m;
    GLdouble x = 0, y = 0, z = 0;
    gluUnProject(wx, wy, depth, m.model, m.proj, m.view, &x, &y, &z);
    return {float(x), float(y), float(z)};
}

int32_t RoundToPixel(float v) { return int32_t(v >= 0 ? std::floor(v + 0.5f) : std::ceil(v - 0.5f)); }

PixelPos ProjectToPixel(float x, float y, float z) {
    const CVec3 w = ProjectPoint(x, y, z);
    return {RoundToPixel(w.x), RoundToPixel(w.y)};
}

void PixelToPlane(int32_t px, int32_t py, float zRef, float& x, float& y) {
    // A pixel alone is a whole line of sight; the window depth of the reference point picks one
    // point on it.
    const CVec3 ref = ProjectPoint(0, 0, zRef);
    const CVec3 p = UnprojectPoint(float(px), float(py), ref.z);
    x = p.x;
    y = p.y;
}

CRectF GetVisibleRect(float zRef) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    if (!RotatedView) {
        CRectF r;
        // Window y counts from the bottom: a viewport of 0, 0, 800, 600 takes x0, y0 from pixel
        // (0, 600) and x1, y1 from (800, 0).
        PixelToPlane(v[0], v[3], zRef, r.x0, r.y0);
        PixelToPlane(v[2], v[1], zRef, r.x1, r.y1);
        return r;
    }
    // With a rotated camera two corners no longer span the view, so the result is the box around
    // all four.
    const int32_t corners[4][2] = {{v[0], v[3]}, {v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}};
    CRectF r;
    for (int i = 0; i < 4; ++i) {
        float x = 0, y = 0;
        PixelToPlane(corners[i][0], corners[i][1], zRef, x, y);
        if (i == 0) {
            // The first corner seeds the box; starting from a default rectangle could stretch it
            // to points out of view.
            r = {x, y, x, y};
        } else {
            r.x0 = std::min(r.x0, x);
            r.y0 = std::min(r.y0, y);
            r.x1 = std::max(r.x1, x);
            r.y1 = std::max(r.y1, y);
        }
    }
    return r;
}

int32_t CViewportCapture::RowBytes() const {
    const int64_t raw = int64_t(pixelWidth) * 3;
    // Rounds up to the alignment: 5 pixels are 15 bytes, or 16 at alignment 4.
    return int32_t((raw + alignment - 1) / alignment * alignment);
}

bool CViewportCapture::SetCaptureRect(int32_t l, int32_t b, int32_t width, int32_t height) {
    left = l;
    bottom = b;
    pixelWidth = width;
    pixelHeight = height;
    if (width <= 0 || height <= 0) return false;
    // Computed in 64 bits so that the limit can be tested: 30000 by 30000 pixels need 2700000000
    // bytes and are refused.
    const int64_t size = int64_t(RowBytes()) * height;
    if (size > INT32_MAX) return false;
    byteSize = int32_t(size);
    return Resize(byteSize) != nullptr;
}

void CViewportCapture::SetAlignment(int32_t bytes) {
    if (bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8) alignment = bytes;
}

bool CViewportCapture::WriteRaw(const std::string& path) {
    // The block must still match the rectangle and alignment it was sized for.
    if (!Data() || Size() < int64_t(RowBytes()) * pixelHeight) return false;
    CFileStream file;
    if (!file.Open(path, FileMode::Write, true)) return false;
    // The read-back leaves the row padding alone: zero it so the file holds
    // no stale memory.
    std::memset(Data(), 0, size_t(Size()));
    GLint oldAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    // Must equal the alignment RowBytes used, or GL would space the rows differently from the
    // block's layout.
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadPixels(left, bottom, pixelWidth, pixelHeight, GL_RGB, GL_UNSIGNED_BYTE, Data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    const int32_t written = file.Write(Data(), byteSize);
    file.Close();
    return written == byteSize;
}

}  // namespace kv::trackview
