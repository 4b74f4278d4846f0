#pragma once
// Parametric surfaces: a subclass gives the position at (u, v); the mesh
// samples it on a grid, lights every grid point on the processor (the
// absolute cosine to each directional light, so both sides light alike) and
// draws the grid as one strip per row, plain, textured or with a texture
// that sways over time. Concrete shapes: ellipsoid, wavy sphere, wavy planes.
#include <cstdint>
#include <vector>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

class CSurfaceMesh {
public:
    virtual ~CSurfaceMesh() = default;
    virtual void Setup(float uMin, float uMax, float vMin, float vMax, int32_t nu, int32_t nv, float param);
    virtual CVec3 Position(float u, float v, float param) = 0;
    virtual CVec3 TangentU(float u, float v, float param);
    virtual CVec3 TangentV(float u, float v, float param);
    virtual float TexShiftS(float, float) { return 0.0f; }
    virtual float TexShiftT(float, float) { return 0.0f; }

    void Init(float uMin, float uMax, float vMin, float vMax, int32_t nu, int32_t nv, float param);
    void SetStripMode(uint32_t mode) { stripMode = mode; }
    void SetPolygonMode(uint32_t mode) { polygonMode = mode; }
    void SetDrawRange(int32_t a0, int32_t a1, int32_t b0, int32_t b1);
    void SetGridLines(bool alongU, bool alongV);
    void SetLineColour(float r, float g, float b, float a);
    void SetTexture(uint32_t tex, float s0, float s1, float t0, float t1);
    void AddLight(CVec3 colour, CVec3 direction);
    void ClearLights();
    void SetAlpha(float a);
    void Compute();
    // time < 0 means now (the framework clock).
    void Draw(float time, bool bindTexture);
    void DrawLines();

    float uMin = 0, uMax = 0, vMin = 0, vMax = 0, param = 0;
    int32_t nu = 0, nv = 0;
    std::vector<CVec3> positions;
    std::vector<float> colours;  // four per grid point
    float lineColour[4] = {0, 0, 0, 0};
    uint32_t stripMode = 5;
    uint32_t polygonMode = 0x1B02;
    int32_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    bool linesAlongU = true, linesAlongV = true;
    float du = 0, dv = 0;
    bool textured = false;
    uint32_t texture = 0;
    float s0 = 0, s1 = 0, t0 = 0, t1 = 0;
    bool computed = false;
    float alpha = 0.5f;
    std::vector<CVec3> lightColours;
    std::vector<CVec3> lightDirections;
    int32_t vertexCount = 0;
    bool animatedTexture = false;
    bool cullingOff = true;
    bool cullBack = true;

    size_t Index(int32_t i, int32_t j) const { return size_t(i) * size_t(nv + 1) + size_t(j); }

private:
    // The grid and draw range can be walked without leaving the arrays.
    bool Drawable() const;
};

class CEllipsoidSurface : public CSurfaceMesh {
public:
    void SetEllipsoid(float rx, float ry, float rz, int32_t cellsU, int32_t cellsV, float u0, float u1, float v0,
                      float v1, float p);
    CVec3 Position(float u, float v, float param) override;
    CVec3 TangentU(float u, float v, float param) override;
    CVec3 TangentV(float u, float v, float param) override;
    float radiusX = 0, radiusY = 0, radiusZ = 0;
};

struct WaveSettings {
    float ampS = 0.15f, freqS = 1.0f, ampT = 0.15f, freqT = 3.0f, rateS = 1.0f, rateT = 1.1f;
};

class CWavySphere : public CEllipsoidSurface {
public:
    void SetSphere(float radius, int32_t cellsU, int32_t cellsV, float u0, float u1, float v0, float v1, float p);
    void SetWaves(float aS, float fS, float aT, float fT, float rS, float rT) { waves = {aS, fS, aT, fT, rS, rT}; }
    float TexShiftS(float f, float t) override;
    float TexShiftT(float f, float t) override;
    WaveSettings waves;
};

class CWavyPlane : public CSurfaceMesh {
public:
    void SetPlane(float u0, float u1, float v0, float v1, int32_t cellsU, int32_t cellsV, float p) {
        Init(u0, u1, v0, v1, cellsU, cellsV, p);
    }
    void SetWaves(float aS, float fS, float aT, float fT, float rS, float rT) { waves = {aS, fS, aT, fT, rS, rT}; }
    CVec3 Position(float u, float v, float) override { return {u, 0, v}; }
    float TexShiftS(float f, float t) override;
    float TexShiftT(float f, float t) override;
    WaveSettings waves;
};

class CWavyPlaneXY : public CWavyPlane {
public:
    CVec3 Position(float u, float v, float) override { return {u, v, 0}; }
};

}  // namespace kv::trackview
