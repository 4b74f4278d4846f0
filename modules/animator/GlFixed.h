/*
 * Declares the implementation of the drawing facade that reaches a real GL context, which must be
 * current on the calling thread before any method is used. It overrides the pure calls of GlApi
 * and also the two that have defaults there, the depth block read and the strip drawing, so that
 * each becomes one bulk GL call instead of a loop.
 */
#pragma once
// The GL facade over the real fixed-function GL of the current context.
#include <vector>

#include "modules/animator/GlApi.h"

namespace kv::animator {

// Holds no copy of GL's state, only scratch space for strip drawing, so changes made to the
// context elsewhere are seen at once.
class FixedFunctionGl final : public GlApi {
public:
    void MatrixMode(unsigned mode) override;
    void LoadIdentity() override;
    void Perspective(double fovY, double aspect, double zNear, double zFar) override;
    void Translate(double x, double y, double z) override;
    void Clear(unsigned mask) override;
    void Enable(unsigned cap) override;
    void Disable(unsigned cap) override;
    void Lightf(unsigned light, unsigned name, float value) override;
    void Lightfv(unsigned light, unsigned name, const float* values) override;
    void LightModeli(unsigned name, int value) override;
    void BlendFunc(unsigned source, unsigned dest) override;
    void Color3ub(unsigned char r, unsigned char g, unsigned char b) override;
    void BindTexture(unsigned target, unsigned name) override;
    // Begin and End must pair up, with the normal and texture point given before the vertex they
    // belong to.
    void Begin(unsigned mode) override;
    void End() override;
    void Normal3d(double x, double y, double z) override;
    void TexCoord2d(double s, double t) override;
    void Vertex3d(double x, double y, double z) override;
    void PushAttrib(unsigned mask) override;
    void PopAttrib() override;
    void PushMatrix() override;
    void PopMatrix() override;
    void MultMatrixf(const float* m) override;
    void Rotate(double degrees, double x, double y, double z) override;
    void Scale(double x, double y, double z) override;
    void Materialf(unsigned face, unsigned name, float value) override;
    void Materialfv(unsigned face, unsigned name, const float* values) override;
    void ColorMaterial(unsigned face, unsigned mode) override;
    void Color4f(float r, float g, float b, float a) override;
    void DepthMask(bool write) override;
    void Ortho(double left, double right, double bottom, double top, double zNear, double zFar) override;
    void GetDoublev(unsigned name, double* out) override;
    void GetIntegerv(unsigned name, int* out) override;
    // Each read makes GL finish the drawing before it, so for many pixels ReadDepthBlock is much
    // cheaper.
    float ReadDepth(int x, int y) override;
    void ReadDepthBlock(int x, int y, int width, int height, float* out) override;
    // Overwrites the scratch vectors below, so one object must not draw strips from two threads at
    // once.
    void DrawStrips(unsigned mode, const double* vertices, int stripLength, int strips) override;
    void TexImage2D(unsigned target, int level, int internalFormat, int width, int height, int border, unsigned format,
                    unsigned type, const void* pixels) override;
    void TexParameteri(unsigned target, unsigned name, int value) override;
    void CopyTexSubImage2D(unsigned target, int level, int xOffset, int yOffset, int x, int y, int width,
                           int height) override;
    int GetTexLevelParameteri(unsigned target, int level, unsigned name) override;
    // The caller sizes the buffer, usually from GetTexLevelParameteri; GL does not check its
    // length and pads rows by the pack alignment.
    void GetTexImage(unsigned target, int level, unsigned format, unsigned type, void* pixels) override;

private:
    // The strips' starts and lengths for the one draw call, kept between calls.
    std::vector<int> firsts_, counts_;
};

}  // namespace kv::animator
