#pragma once
// The thin facade through which the animator's logic draws: the fixed
// function calls it makes, one to one. The module draws through the real one
// (GL context current); tests record the calls.
namespace kv::animator {

class GlApi {
public:
    virtual ~GlApi() = default;
    virtual void MatrixMode(unsigned mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void Perspective(double fovY, double aspect, double zNear, double zFar) = 0;
    virtual void Translate(double x, double y, double z) = 0;
    virtual void Clear(unsigned mask) = 0;
    virtual void Enable(unsigned cap) = 0;
    virtual void Disable(unsigned cap) = 0;
    virtual void Lightf(unsigned light, unsigned name, float value) = 0;
    virtual void Lightfv(unsigned light, unsigned name, const float* values) = 0;
    virtual void LightModeli(unsigned name, int value) = 0;
    virtual void BlendFunc(unsigned source, unsigned dest) = 0;
    virtual void Color3ub(unsigned char r, unsigned char g, unsigned char b) = 0;
    virtual void BindTexture(unsigned target, unsigned name) = 0;
    virtual void Begin(unsigned mode) = 0;
    virtual void End() = 0;
    virtual void Normal3d(double x, double y, double z) = 0;
    virtual void TexCoord2d(double s, double t) = 0;
    virtual void Vertex3d(double x, double y, double z) = 0;
    virtual void PushAttrib(unsigned mask) = 0;
    virtual void PopAttrib() = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    // Sixteen values, column-major.
    virtual void MultMatrixf(const float* m) = 0;
    virtual void Rotate(double degrees, double x, double y, double z) = 0;
    virtual void Scale(double x, double y, double z) = 0;
    virtual void Materialf(unsigned face, unsigned name, float value) = 0;
    virtual void Materialfv(unsigned face, unsigned name, const float* values) = 0;
    virtual void ColorMaterial(unsigned face, unsigned mode) = 0;
    virtual void Color4f(float r, float g, float b, float a) = 0;
    virtual void DepthMask(bool write) = 0;
    virtual void Ortho(double left, double right, double bottom, double top, double zNear, double zFar) = 0;
    // GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX (16 values), GL_DEPTH_RANGE (2).
    virtual void GetDoublev(unsigned name, double* out) = 0;
    // GL_VIEWPORT (4 values), GL_MAX_TEXTURE_SIZE (1).
    virtual void GetIntegerv(unsigned name, int* out) = 0;
    // The depth buffer's value at one window pixel.
    virtual float ReadDepth(int x, int y) = 0;
    virtual void TexImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                            unsigned format, unsigned type, const void* pixels) = 0;
    virtual void TexParameteri(unsigned target, unsigned name, int value) = 0;
    virtual void CopyTexSubImage2D(unsigned target, int level, int xOffset, int yOffset, int x, int y, int width,
                                   int height) = 0;
    virtual int GetTexLevelParameteri(unsigned target, int level, unsigned name) = 0;
    // The bound texture's level as rows of the given format and type.
    virtual void GetTexImage(unsigned target, int level, unsigned format, unsigned type, void* pixels) = 0;
    // The depth values of a window rectangle, row by row from the bottom:
    // one read instead of one a pixel. This default reads them one by one.
    virtual void ReadDepthBlock(int x, int y, int width, int height, float* out) {
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) *out++ = ReadDepth(x + col, y + row);
    }
    // Draws strips of stripLength vertices each, one after the other, of
    // eight values a vertex: texture s, t; normal x, y, z; position x, y, z.
    // The real GL reads them as client arrays in one call; this default sends
    // them one by one, so recordings list each strip and vertex.
    virtual void DrawStrips(unsigned mode, const double* vertices, int stripLength, int strips) {
        for (int k = 0; k < strips; ++k) {
            Begin(mode);
            for (int i = 0; i < stripLength; ++i) {
                const double* v = vertices + 8 * (k * stripLength + i);
                Normal3d(v[2], v[3], v[4]);
                TexCoord2d(v[0], v[1]);
                Vertex3d(v[5], v[6], v[7]);
            }
            End();
        }
    }
};

// Does nothing: drawing when there is no context. Queries answer identity
// matrices, the depth range 0..1 and an empty viewport.
class NullGl final : public GlApi {
public:
    void MatrixMode(unsigned) override {}
    void LoadIdentity() override {}
    void Perspective(double, double, double, double) override {}
    void Translate(double, double, double) override {}
    void Clear(unsigned) override {}
    void Enable(unsigned) override {}
    void Disable(unsigned) override {}
    void Lightf(unsigned, unsigned, float) override {}
    void Lightfv(unsigned, unsigned, const float*) override {}
    void LightModeli(unsigned, int) override {}
    void BlendFunc(unsigned, unsigned) override {}
    void Color3ub(unsigned char, unsigned char, unsigned char) override {}
    void BindTexture(unsigned, unsigned) override {}
    void Begin(unsigned) override {}
    void End() override {}
    void Normal3d(double, double, double) override {}
    void TexCoord2d(double, double) override {}
    void Vertex3d(double, double, double) override {}
    void PushAttrib(unsigned) override {}
    void PopAttrib() override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void MultMatrixf(const float*) override {}
    void Rotate(double, double, double, double) override {}
    void Scale(double, double, double) override {}
    void Materialf(unsigned, unsigned, float) override {}
    void Materialfv(unsigned, unsigned, const float*) override {}
    void ColorMaterial(unsigned, unsigned) override {}
    void Color4f(float, float, float, float) override {}
    void DepthMask(bool) override {}
    void Ortho(double, double, double, double, double, double) override {}
    void GetDoublev(unsigned name, double* out) override;
    void GetIntegerv(unsigned name, int* out) override;
    float ReadDepth(int, int) override { return 1.0f; }
    void TexImage2D(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) override {}
    void TexParameteri(unsigned, unsigned, int) override {}
    void CopyTexSubImage2D(unsigned, int, int, int, int, int, int, int) override {}
    int GetTexLevelParameteri(unsigned, int, unsigned) override { return 0; }
    void GetTexImage(unsigned, int, unsigned, unsigned, void*) override {}
};

inline void NullGl::GetIntegerv(unsigned name, int* out) {
    if (name == 0x0D33) {  // GL_MAX_TEXTURE_SIZE
        out[0] = 0;
        return;
    }
    out[0] = out[1] = out[2] = out[3] = 0;
}

inline void NullGl::GetDoublev(unsigned name, double* out) {
    if (name == 0x0B70) {  // GL_DEPTH_RANGE
        out[0] = 0.0;
        out[1] = 1.0;
        return;
    }
    for (int i = 0; i < 16; ++i) out[i] = i % 5 == 0 ? 1.0 : 0.0;
}

}  // namespace kv::animator
