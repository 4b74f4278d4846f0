/*
 * Turns a parametric surface into lit, cached grid points and sends them to OpenGL in immediate
 * mode. Setup sizes the arrays and clears the computed flag; Draw and DrawLines then call Compute
 * on demand, so moving the draw range or changing line settings costs no resampling. Position and
 * the two tangents are virtual: Compute crosses the tangents to get a normal, using finite
 * differences unless a shape supplies exact derivatives. Texture animation shifts only the texture
 * coordinates, so the cached points and colours stay valid while time runs. Lights and texture
 * have to be set after Init, which discards them.
 */
#include "modules/trackview/framework/SurfaceMesh.h"

#include <GL/gl.h>

#include <cmath>

#include "modules/trackview/framework/Services.h"

namespace kv::trackview {

// Cells are counted, not points: cu = 4 and cv = 2 give 5 * 3 = 15 points and 60 colour floats. A
// rejected grid gets vertexCount 0, which makes Compute return at once and Drawable refuse.
void CSurfaceMesh::Setup(float a0, float a1, float b0, float b1, int32_t cu, int32_t cv, float p) {
    uMin = a0;
    uMax = a1;
    vMin = b0;
    vMax = b1;
    nu = cu;
    nv = cv;
    param = p;
    // A grid needs one cell each way; anything else keeps no points.
    vertexCount = cu >= 1 && cv >= 1 && int64_t(cu + 1) * (cv + 1) <= (int64_t(1) << 24) ? (cu + 1) * (cv + 1) : 0;
    positions.assign(size_t(vertexCount), CVec3{});
    colours.assign(size_t(vertexCount) * 4, 0.0f);
    computed = false;
}

// Central difference over a fifth of a cell. It is not divided by the step because Compute
// normalises the cross product and needs only the direction. It relies on du, which Compute sets
// first, and at the border it calls Position slightly outside uMin..uMax, so a subclass has to
// accept such values.
CVec3 CSurfaceMesh::TangentU(float u, float v, float p) {
    const float h = 0.1f * du;
    return Position(u + h, v, p) - Position(u - h, v, p);
}

CVec3 CSurfaceMesh::TangentV(float u, float v, float p) {
    const float h = 0.1f * dv;
    return Position(u, v + h, p) - Position(u, v - h, p);
}

// Selects the whole grid and resets lights, draw modes, grid lines and line colour. The alpha,
// culling and animatedTexture fields keep their values.
void CSurfaceMesh::Init(float a0, float a1, float b0, float b1, int32_t cu, int32_t cv, float p) {
    lightColours.clear();
    lightDirections.clear();
    Setup(a0, a1, b0, b1, cu, cv, p);
    stripMode = 5;         // GL_TRIANGLE_STRIP
    polygonMode = 0x1B02;  // GL_FILL
    textured = false;
    SetDrawRange(0, cu, 0, cv);
    linesAlongU = linesAlongV = true;
    SetLineColour(1, 1, 0, 1);
}

// Bounds are grid indices with both ends included: i0 = 1, i1 = 3 covers points 1 to 3, which is
// two strips. Nothing is checked here; Drawable does that at draw time.
void CSurfaceMesh::SetDrawRange(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    i0 = a0;
    i1 = a1;
    j0 = b0;
    j1 = b1;
}

void CSurfaceMesh::SetGridLines(bool alongU, bool alongV) {
    linesAlongU = alongU;
    linesAlongV = alongV;
}

void CSurfaceMesh::SetLineColour(float r, float g, float b, float a) {
    lineColour[0] = r;
    lineColour[1] = g;
    lineColour[2] = b;
    lineColour[3] = a;
}

// The s and t ranges span the whole grid, not the draw range, so a partial range shows the
// matching part of the texture.
void CSurfaceMesh::SetTexture(uint32_t tex, float a0, float a1, float b0, float b1) {
    texture = tex;
    s0 = a0;
    s1 = a1;
    t0 = b0;
    t1 = b1;
    textured = true;
}

// The direction is normalised so that Compute's dot product is a cosine: (0, 0, 5) becomes (0, 0,
// 1). A zero vector is stored as it is and adds no light. Both lists grow together because Compute
// uses one index for both.
void CSurfaceMesh::AddLight(CVec3 colour, CVec3 direction) {
    const float len = direction.Length();
    if (len != 0) direction = direction * (1.0f / len);
    lightDirections.push_back(direction);
    lightColours.push_back(colour);
    computed = false;
}

void CSurfaceMesh::ClearLights() {
    lightColours.clear();
    lightDirections.clear();
    computed = false;
}

// Patches the fourth float of each point in place, which avoids relighting. Before the first
// Compute nothing needs patching, as Compute writes alpha itself.
void CSurfaceMesh::SetAlpha(float a) {
    alpha = a;
    if (!computed) return;
    for (size_t k = 3; k < colours.size(); k += 4) colours[k] = a;
}

void CSurfaceMesh::Compute() {
    if (vertexCount == 0) return;
    // The steps must be set before the loops, since the default tangents read du and dv.
    du = (uMax - uMin) / float(nu);
    dv = (vMax - vMin) / float(nv);
    float u = uMin;
    for (int32_t i = 0; i <= nu; ++i, u += du) {
        float v = vMin;
        for (int32_t j = 0; j <= nv; ++j, v += dv) {
            const size_t k = Index(i, j);
            positions[k] = Position(u, v, param);
            CVec3 n = Cross(TangentU(u, v, param), TangentV(u, v, param));
            const float len = n.Length();
            // Where a tangent vanishes, the normal stays zero and each light adds nothing, instead
            // of dividing by zero.
            if (len != 0) n = n * (1.0f / len);
            CVec3 c;
            for (size_t l = 0; l < lightDirections.size(); ++l)
                c = c + lightColours[l] * std::fabs(Dot(n, lightDirections[l]));
            // Several lights may add up to more than 1; the sum is stored unclamped and GL clamps
            // it when drawing.
            colours[k * 4 + 0] = c.x;
            colours[k * 4 + 1] = c.y;
            colours[k * 4 + 2] = c.z;
            colours[k * 4 + 3] = alpha;
        }
    }
    computed = true;
}

// i1 <= nu is enough for the strips: the last one starts at i1 - 1 and reads row i1. A positive
// vertexCount also means nu and nv are at least 1, so Draw can divide by them.
bool CSurfaceMesh::Drawable() const {
    return vertexCount > 0 && 0 <= i0 && i0 <= i1 && i1 <= nu && 0 <= j0 && j0 <= j1 && j1 <= nv;
}

void CSurfaceMesh::Draw(float time, bool bindTexture) {
    if (!computed) Compute();
    if (!Drawable()) return;
    if (cullingOff) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cullBack ? GL_BACK : GL_FRONT);
    }
    // With bindTexture false the caller's GL texture state is left alone, but the textured flag
    // still decides whether texture coordinates are sent.
    if (bindTexture) {
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glEnable(GL_TEXTURE_2D);
            // This filter reads mipmap levels, so the texture needs a full chain; GL treats an
            // incomplete one as if texturing were off.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
    }
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    glColor3f(0, 0, 0);
    // The colour goes first because glVertex takes the colour current at that moment.
    const auto vertex = [&](int32_t i, int32_t j) {
        const size_t k = Index(i, j);
        glColor4fv(&colours[k * 4]);
        glVertex3f(positions[k].x, positions[k].y, positions[k].z);
    };
    const float ds = (s1 - s0) / float(nu), dt = (t1 - t0) / float(nv);
    if (!textured) {
        for (int32_t i = i0; i < i1; ++i) {
            glBegin(stripMode);
            for (int32_t j = j0; j <= j1; ++j) {
                vertex(i, j);
                vertex(i + 1, j);
            }
            glEnd();
        }
        return;
    }
    const bool animated = animatedTexture;
    if (animated) {
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        if (time < 0) time = float(TickCount()) * 0.001f;
    }
    // With s0 = 0, s1 = 1, nu = 4 and i0 = 2, ds is 0.25 and drawing starts at s = 0.5.
    float s = s0 + ds * float(i0);
    for (int32_t i = i0, k = 0; i < i1; ++i, ++k, s += ds) {
        float shiftA = 0, shiftB = 0;
        if (animated) {
            shiftA = TexShiftS(float(i0) / float(nu) + float(k) / float(i1 - i0), time);
            // The far edge uses the same phase that the next strip computes for its near edge, so
            // shared points get equal coordinates and the texture does not tear between strips.
            shiftB = TexShiftS(float(i0) / float(nu) + float(k + 1) / float(i1 - i0), time);
        }
        glBegin(stripMode);
        float t = t0 + dt * float(j0);
        for (int32_t j = j0, c = 0; j <= j1; ++j, ++c, t += dt) {
            float shiftT = 0;
            if (animated) {
                // A range of a single j would divide zero by zero here, hence the test.
                const float fv = float(j0) / float(nv) + (j1 > j0 ? float(c) / float(j1 - j0) : 0.0f);
                shiftT = TexShiftT(fv, time);
            }
            glTexCoord2f(s + shiftA, t + shiftT);
            vertex(i, j);
            glTexCoord2f(s + ds + shiftB, t + shiftT);
            vertex(i + 1, j);
        }
        glEnd();
    }
}

// Loops include both ends, so a range of 2 x 2 cells gives three lines each way, borders included.
void CSurfaceMesh::DrawLines() {
    if (!computed) Compute();
    if (!Drawable()) return;
    glColor4fv(lineColour);
    const auto point = [&](int32_t i, int32_t j) {
        const CVec3& p = positions[Index(i, j)];
        glVertex3f(p.x, p.y, p.z);
    };
    if (linesAlongU) {
        for (int32_t j = j0; j <= j1; ++j) {
            glBegin(GL_LINE_STRIP);
            for (int32_t i = i0; i <= i1; ++i) point(i, j);
            glEnd();
        }
    }
    if (linesAlongV) {
        for (int32_t i = i0; i <= i1; ++i) {
            glBegin(GL_LINE_STRIP);
            for (int32_t j = j0; j <= j1; ++j) point(i, j);
            glEnd();
        }
    }
}

// Assigning the radius fields directly does not clear computed, so the old points remain until
// something else does.
void CEllipsoidSurface::SetEllipsoid(float rx, float ry, float rz, int32_t cellsU, int32_t cellsV, float u0, float u1,
                                     float v0, float v1, float p) {
    radiusX = rx;
    radiusY = ry;
    radiusZ = rz;
    Init(u0, u1, v0, v1, cellsU, cellsV, p);
}

// u turns around the z axis and v rises from the equator, both in radians: (0, 0) gives (radiusX,
// 0, 0), and v = pi/2 reaches the pole at radiusZ.
CVec3 CEllipsoidSurface::Position(float u, float v, float) {
    return {radiusX * std::cos(v) * std::cos(u), radiusY * std::cos(v) * std::sin(u), radiusZ * std::sin(v)};
}

// Exact derivative by u. Its length differs from the base class's difference, which is harmless as
// only the normal's direction is used.
CVec3 CEllipsoidSurface::TangentU(float u, float v, float) {
    return {-radiusX * std::cos(v) * std::sin(u), radiusY * std::cos(v) * std::cos(u), 0};
}

CVec3 CEllipsoidSurface::TangentV(float u, float v, float) {
    return {-radiusX * std::sin(v) * std::cos(u), -radiusY * std::sin(v) * std::sin(u), radiusZ * std::cos(v)};
}

void CWavySphere::SetSphere(float radius, int32_t cellsU, int32_t cellsV, float u0, float u1, float v0, float v1,
                            float p) {
    SetEllipsoid(radius, radius, radius, cellsU, cellsV, u0, u1, v0, v1, p);
}

// The factor 2 pi makes a whole freqS complete whole waves while f runs from 0 to 1, so both ends
// shift alike. With ampS 0.15, freqS 1 and t = 0, f = 0.25 shifts by 0.15.
float CWavySphere::TexShiftS(float f, float t) {
    return waves.ampS * std::sin(6.2831855f * waves.freqS * f + waves.rateS * t);
}

float CWavySphere::TexShiftT(float f, float t) { return waves.ampT * std::sin(2 * waves.freqT * f + waves.rateT * t); }

// Here f times the frequency is taken directly as radians, so freqS = 1 covers one radian, not one
// wave, as f goes from 0 to 1.
float CWavyPlane::TexShiftS(float f, float t) { return waves.ampS * std::sin(waves.freqS * f + waves.rateS * t); }
float CWavyPlane::TexShiftT(float f, float t) { return waves.ampT * std::sin(waves.freqT * f + waves.rateT * t); }

}  // namespace kv::trackview
