/*
 * Pins an object to the visible rectangle and draws two overlays, a translucent pane and a frame
 * of four strips. The anchor is a child that steers its parent: when visibility is updated, it
 * works out the parent's corner from its own offset and moves the parent, itself included. The
 * pane scales a unit surface to its rectangle and restores blending, depth testing and its matrix,
 * while the frame draws under the current matrices and leaves its GL settings in place.
 */
#include "modules/trackview/framework/Pane.h"

#include <GL/gl.h>

#include "modules/trackview/framework/GlState.h"

namespace kv::trackview {

void CViewAnchor::OnMove(float dx, float dy) {
    // MoveBy has just added the shift to rect; taking it off again keeps rect as the offset from
    // the view corner.
    rect.x0 -= dx;
    rect.x1 -= dx;
    rect.y0 -= dy;
    rect.y1 -= dy;
}

void CViewAnchor::UpdateVisible(const CRectF& clip) {
    if (!parent) return;
    float x = parent->rect.x0, y = parent->rect.y0;
    // An offset of 10 and a view starting at 100 put the parent at 110; an axis not followed keeps
    // the parent's position.
    if (followAxes & 1) x = rect.x0 + clip.x0;
    if (followAxes & 2) y = rect.y0 + clip.y0;
    parent->MoveTo(x, y);
}

CShadedPane::CShadedPane() {
    surface.SetPlane(0, 1, 0, 1, 1, 1, 0);
    surface.AddLight({1, 1, 1}, {0, 0, 1});
    surface.SetAlpha(0.25f);
    surface.SetLineColour(1, 1, 1, 1);
    SetOutline(true, 1, 1, 1, 1);
}

void CShadedPane::SetOutline(bool show, float r, float g, float b, float a) {
    showOutline = show;
    surface.SetLineColour(r, g, b, a);
}

void CShadedPane::SetLook(uint32_t texture, float r, float g, float b, float alpha, float s0, float s1, float t0,
                          float t1) {
    // Without this the new light would add to the one already there.
    surface.ClearLights();
    surface.SetTexture(texture, s0, s1, t0, t1);
    surface.AddLight({r, g, b}, {0, 0, 1});
    surface.SetAlpha(alpha);
}

void CShadedPane::DrawSelf() {
    const CRectF& p = paneRect;
    const float w = p.x1 - p.x0, h = p.y1 - p.y0;
    // The translation below divides by both sizes.
    if (w == 0 || h == 0) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(w, h, 1);
    // Vertices are translated first and scaled after: with x0 20 and w 10, the range 0..1 becomes
    // 2..3 and then 20..30.
    glTranslatef(p.x0 / w, p.y0 / h, depth);
    GLEnableCap(GL_BLEND, true);
    GLEnableCap(GL_DEPTH_TEST, false);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Coordinates come from the position, so the pattern stays put while the rectangle is dragged;
    // they replace those given to SetLook.
    surface.SetTexture(surface.texture, p.x0 * 0.025f, p.x1 * 0.025f, p.y0 * -0.1f, p.y1 * -0.1f);
    surface.Draw(-1, true);
    glDisable(GL_TEXTURE_2D);
    if (showOutline) surface.DrawLines();
    GLRestoreCap(GL_BLEND);
    GLRestoreCap(GL_DEPTH_TEST);
    GLRestoreBlendFunc();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CBorderFrame::Draw(const float widths[4], const float colour[3]) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    struct Strip {
        float f[4];
        float s[4];
        float t[4];
    };
    const float w0 = widths[0], w1 = widths[1], w2 = widths[2], w3 = widths[3];
    // f holds the strip's x0, y0, x1, y1 as fractions; s and t follow the corner order of xs and
    // ys. In each strip t falls from 0.95 on the frame's edge to 0 on the inner side.
    const Strip strips[4] = {
        {{0, 0, 1, w1}, {0, 0, 0.95f, 0.95f}, {0.95f, 0, 0, 0.95f}},
        {{0, 0, w0, 1}, {0.95f, 0, 0, 0.95f}, {0.95f, 0.95f, 0, 0}},
        {{0, w3, 1, 1}, {0, 0, 0.95f, 0.95f}, {0, 0.95f, 0.95f, 0}},
        {{w2, 0, 1, 1}, {0.95f, 0, 0, 0.95f}, {0, 0, 0.95f, 0.95f}},
    };
    const CRectF& r = frameRect;
    const auto X = [&](float f) { return r.x0 + (r.x1 - r.x0) * f; };
    const auto Y = [&](float f) { return r.y0 + (r.y1 - r.y0) * f; };
    glBegin(GL_QUADS);
    for (const Strip& s : strips) {
        glColor4f(colour[0], colour[1], colour[2], 1);
        const float xs[4] = {X(s.f[0]), X(s.f[0]), X(s.f[2]), X(s.f[2])};
        const float ys[4] = {Y(s.f[1]), Y(s.f[3]), Y(s.f[3]), Y(s.f[1])};
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(s.s[k], s.t[k]);
            glVertex3f(xs[k], ys[k], 0);
        }
    }
    glEnd();
}

}  // namespace kv::trackview
