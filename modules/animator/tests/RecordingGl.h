/*
 * Lets drawing code run without a GL context: drawing and state calls go through Add into a list
 * of lines, while queries are answered from public fields that a test sets beforehand. Little
 * state is kept between calls. BindTexture remembers the bound name, TexImage2D stores a size
 * under it, and the level query looks that size up again. Matrix calls are only written down, so
 * the matrices that GetDoublev returns do not follow them.
 */
#pragma once
// A GL facade that writes each call as a line of text.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"

namespace kv::animator::test {

class RecordingGl final : public GlApi {
public:
    // In call order. GetDoublev, GetIntegerv and GetTexLevelParameteri add no line, so a test that
    // compares the whole list does not see those queries.
    std::vector<std::string> calls;

    // GL constants are written in hexadecimal without a prefix: 0x1701, the projection matrix,
    // gives "MatrixMode 1701".
    void MatrixMode(unsigned m) override { Add("MatrixMode %x", m); }
    void LoadIdentity() override { Add("LoadIdentity"); }
    void Perspective(double f, double a, double n, double fa) override { Add("Perspective %g %g %g %g", f, a, n, fa); }
    void Translate(double x, double y, double z) override { Add("Translate %g %g %g", x, y, z); }
    void Clear(unsigned m) override { Add("Clear %x", m); }
    void Enable(unsigned c) override { Add("Enable %x", c); }
    void Disable(unsigned c) override { Add("Disable %x", c); }
    void Lightf(unsigned l, unsigned n, float v) override { Add("Lightf %x %x %g", l, n, double(v)); }
    // Reads four floats whatever the parameter's name, so callers must pass an array of at least
    // four, even for a parameter that needs fewer.
    void Lightfv(unsigned l, unsigned n, const float* v) override {
        Add("Lightfv %x %x %g %g %g %g", l, n, double(v[0]), double(v[1]), double(v[2]), double(v[3]));
    }
    void LightModeli(unsigned n, int v) override { Add("LightModeli %x %d", n, v); }
    void BlendFunc(unsigned s, unsigned d) override { Add("BlendFunc %x %x", s, d); }
    void Color3ub(unsigned char r, unsigned char g, unsigned char b) override { Add("Color3ub %d %d %d", r, g, b); }
    // One name is kept for all targets; binding to a second target replaces what was bound to the
    // first.
    void BindTexture(unsigned t, unsigned n) override {
        Add("BindTexture %x %u", t, n);
        bound = n;
    }
    void Begin(unsigned m) override { Add("Begin %x", m); }
    void End() override { Add("End"); }
    void Normal3d(double x, double y, double z) override { Add("Normal3d %g %g %g", x, y, z); }
    void TexCoord2d(double s, double t) override { Add("TexCoord2d %g %g", s, t); }
    void Vertex3d(double x, double y, double z) override { Add("Vertex3d %g %g %g", x, y, z); }
    void PushAttrib(unsigned m) override { Add("PushAttrib %x", m); }
    void PopAttrib() override { Add("PopAttrib"); }
    void PushMatrix() override { Add("PushMatrix"); }
    void PopMatrix() override { Add("PopMatrix"); }
    // Only the diagonal is written. A translation, at 12 to 14 in GL's column order, does not show
    // in the line.
    void MultMatrixf(const float* m) override {
        Add("MultMatrixf %g %g %g %g", double(m[0]), double(m[5]), double(m[10]), double(m[15]));
    }
    void Rotate(double a, double x, double y, double z) override { Add("Rotate %g %g %g %g", a, x, y, z); }
    void Scale(double x, double y, double z) override { Add("Scale %g %g %g", x, y, z); }
    void Materialf(unsigned f, unsigned n, float v) override { Add("Materialf %x %x %g", f, n, double(v)); }
    void Materialfv(unsigned f, unsigned n, const float* v) override {
        Add("Materialfv %x %x %g %g %g %g", f, n, double(v[0]), double(v[1]), double(v[2]), double(v[3]));
    }
    void ColorMaterial(unsigned f, unsigned m) override { Add("ColorMaterial %x %x", f, m); }
    void Color4f(float r, float g, float b, float a) override {
        Add("Color4f %g %g %g %g", double(r), double(g), double(b), double(a));
    }
    void DepthMask(bool w) override { Add("DepthMask %d", int(w)); }
    void Ortho(double l, double r, double b, double t, double n, double f) override {
        Add("Ortho %g %g %g %g %g %g", l, r, b, t, n, f);
    }
    // Answers what the test set below.
    void GetDoublev(unsigned name, double* out) override {
        // GL's default depth range, near 0 and far 1. This query fills two values, the matrix
        // queries below fill sixteen.
        if (name == kGlDepthRange) {
            out[0] = 0.0;
            out[1] = 1.0;
            return;
        }
        // Any name other than the projection matrix gets the modelview matrix, not an error.
        const double* m = name == kGlProjectionMatrix ? projection : modelview;
        for (int i = 0; i < 16; ++i) out[i] = m[i];
    }
    void GetIntegerv(unsigned name, int* out) override {
        if (name == kGlMaxTextureSize) {
            out[0] = maxTextureSize;
            return;
        }
        // Every other name is answered with the viewport's four values, so the caller's array must
        // have room for four.
        for (int i = 0; i < 4; ++i) out[i] = viewport[i];
    }
    int maxTextureSize = 2048;
    float ReadDepth(int x, int y) override {
        Add("ReadDepth %d %d", x, y);
        return depth;
    }
    // The same depth for each pixel of the block; out must hold w * h floats. A width or height of
    // 0 writes nothing.
    void ReadDepthBlock(int x, int y, int w, int h, float* out) override {
        Add("ReadDepthBlock %d %d %d %d", x, y, w, h);
        for (int i = 0; i < w * h; ++i) out[i] = depth;
    }
    // The pixels are neither looked at nor recorded. The size is stored whatever the level, so the
    // last upload to a bound name decides what the size query answers.
    void TexImage2D(unsigned t, int l, int i, int w, int h, int b, unsigned f, unsigned ty, const void*) override {
        Add("TexImage2D %x %d %x %d %d %d %x %x", t, l, unsigned(i), w, h, b, f, ty);
        sizes[bound] = {w, h};
    }
    void TexParameteri(unsigned t, unsigned n, int v) override { Add("TexParameteri %x %x %x", t, n, unsigned(v)); }
    void CopyTexSubImage2D(unsigned t, int l, int xo, int yo, int x, int y, int w, int h) override {
        Add("CopyTexSubImage2D %x %d %d %d %d %d %d %d", t, l, xo, yo, x, y, w, h);
    }
    // The bound texture's size where this GL made it, else textureWidth and
    // textureHeight.
    int GetTexLevelParameteri(unsigned, int, unsigned n) override {
        // The target and level are ignored. A name bound but never given an image here falls
        // through to the test's own width and height.
        const auto made = sizes.find(bound);
        if (made != sizes.end()) return n == kGlTextureWidth ? made->second.first : made->second.second;
        return n == kGlTextureWidth ? textureWidth : textureHeight;
    }
    // Fills pixels from texImage, as far as it reaches.
    void GetTexImage(unsigned t, int l, unsigned f, unsigned ty, void* pixels) override {
        Add("GetTexImage %x %d %x %x", t, l, f, ty);
        // Copies the whole of texImage, so a test must not make it larger than the buffer the
        // tested code passes. With texImage empty the buffer is left as it was.
        std::copy(texImage.begin(), texImage.end(), static_cast<std::uint8_t*>(pixels));
    }
    int textureWidth = 0, textureHeight = 0;
    std::vector<std::uint8_t> texImage;
    unsigned bound = 0;
    std::map<unsigned, std::pair<int, int>> sizes;
    // Both matrices start as the identity, so without changes by the test object coordinates are
    // already clip coordinates.
    double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // x, y, width and height, in the order GL returns them.
    int viewport[4] = {0, 0, 160, 120};
    // 1.0 is the far end of the depth range, which is what a cleared depth buffer reads as by
    // default.
    float depth = 1.0f;

    // The whole line must match, numbers in their %g form included: "Vertex3d -60 -60 0" is found,
    // "Vertex3d -60.0 -60 0" is not. It tells neither how often nor where the call came.
    bool Has(const std::string& line) const {
        for (const auto& c : calls)
            if (c == line) return true;
        return false;
    }

private:
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        // Lines over 159 characters are cut off at the end, without an error.
        char buffer[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        calls.emplace_back(buffer);
    }
};

}  // namespace kv::animator::test
