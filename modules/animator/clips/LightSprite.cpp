/*
 * Decides whether a point is hidden by comparing its projected depth with the depth buffer, and
 * draws a textured square there if it is not. The occluding geometry must already be drawn when
 * TestVisibility runs, and its record must come from the matrices used for that drawing. It leaves
 * visible and halfSize behind for Draw, which does nothing while visible is 0.
 */
#include "modules/animator/clips/LightSprite.h"

#include <cmath>

#include "modules/animator/GlConstants.h"

namespace kv::animator {

void CameraRotation(const COrientedFrame& c, bool transpose, float out[16]) {
    const CVector3 rows[3] = {c.right, c.up, -c.direction};
    for (int i = 0; i < 16; ++i) out[i] = i == 15 ? 1.0f : 0.0f;
    for (int r = 0; r < 3; ++r) {
        const double v[3] = {rows[r].x, rows[r].y, rows[r].z};
        for (int k = 0; k < 3; ++k) {
            // Column-major: element (row, column) at column * 4 + row.
            if (transpose) {
                out[r * 4 + k] = float(v[k]);
            } else {
                out[k * 4 + r] = float(v[k]);
            }
        }
    }
}

ProjectionRecord CLightSprite::ReadProjection(GlApi& gl) {
    ProjectionRecord r{};
    gl.GetDoublev(kGlModelviewMatrix, r.modelview);
    gl.GetDoublev(kGlProjectionMatrix, r.projection);
    gl.GetIntegerv(kGlViewport, r.viewport);
    // Starts from GL's default range; only the near value is kept, for the test in PixelInView.
    double range[2] = {0.0, 1.0};
    gl.GetDoublev(kGlDepthRange, range);
    r.depthNear = range[0];
    return r;
}

std::optional<CVector3> CLightSprite::PixelInView(const ProjectionRecord& record, const CVector3& point) {
    const auto w = Project(record, point);
    if (!w || !std::isfinite(w->x) || !std::isfinite(w->y)) return std::nullopt;
    // Truncation turns a window position into its pixel, 12.7 into 12. The finite check has to
    // come first, since TestVisibility converts the result to int.
    const double tx = std::trunc(w->x), ty = std::trunc(w->y);
    const int* vp = record.viewport;
    if (!(tx >= vp[0] && tx < double(vp[0]) + vp[2] && ty >= vp[1] && ty < double(vp[1]) + vp[3])) return std::nullopt;
    // Written as a negated comparison so that a NaN depth, which the check above does not cover,
    // is rejected too.
    if (!(w->z > record.depthNear)) return std::nullopt;
    return CVector3{tx, ty, w->z};
}

void CLightSprite::TestVisibility(GlApi& gl, const ProjectionRecord& record, bool sizedInPixels,
                                  const DepthBlock* depths) {
    visible = 0;
    const auto pixel = PixelInView(record, position);
    if (!pixel) return;
    const int px = int(pixel->x), py = int(pixel->y);
    const float depth = depths != nullptr && depths->Holds(px, py) ? depths->At(px, py) : gl.ReadDepth(px, py);
    // The point counts as visible when the stored depth is equal or farther, that is, when nothing
    // nearer was drawn on its pixel.
    if (!(double(depth) >= pixel->z)) return;
    visible = 1;
    if (!sizedInPixels) return;
    const auto w = Project(record, position);
    // Steps one pixel to the right at the same depth and maps back, so the distance is the scene
    // size of one pixel there. With 0.02 per pixel and a reference of 50 the half size is 1.0. If
    // the mapping fails it is 0 and the square has no area.
    const auto next = w ? UnProject(record, {w->x + 1.0, w->y, w->z}) : std::nullopt;
    halfSize = next ? (*next - position).Length() * referenceHalfSize : 0.0;
}

void CLightSprite::Draw(GlApi& gl, const CSceneCamera& camera) const {
    if (visible == 0) return;
    gl.PushMatrix();
    gl.Translate(position.x, position.y, position.z);
    float m[16];
    // GL multiplies on the right, so the corners take the camera's rotation first and the sprite's
    // own second, and the translation last.
    CameraRotation(*this, true, m);
    gl.MultMatrixf(m);
    CameraRotation(camera, true, m);
    gl.MultMatrixf(m);
    const CTextureNode* node = Texture();
    gl.BindTexture(node->IsTwoD() ? kGlTexture2d : kGlTexture1d, node->GlName());
    gl.Color4f(spriteColor.r, spriteColor.g, spriteColor.b, spriteColor.a);
    const double h = halfSize;
    gl.Begin(kGlQuads);
    gl.TexCoord2d(0, 0);
    gl.Vertex3d(-h, -h, 0);
    gl.TexCoord2d(1, 0);
    gl.Vertex3d(h, -h, 0);
    gl.TexCoord2d(1, 1);
    gl.Vertex3d(h, h, 0);
    gl.TexCoord2d(0, 1);
    gl.Vertex3d(-h, h, 0);
    gl.End();
    gl.PopMatrix();
}

}  // namespace kv::animator
