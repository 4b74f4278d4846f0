/*
 * Draws the sinking wave dome and the strip of the play line in fixed-function OpenGL. Step
 * advances the dome's progress and Draw turns that progress into a depth and, while spinning, an
 * angle, so a frame calls Step before Draw to show its own state. Both Draw methods need a current
 * GL context and change blending and depth state that later drawing has to set for itself.
 */
#include "modules/trackview/arrange/Backdrop.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace kv::trackview {

CWaveBackground::CWaveBackground() {
    // A half shell of a large sphere that the eye looks into, lit alike from
    // the three wave directions.
    surface.SetSphere(1000.0f, 10, 40, 0.0f, 3.1415927f, -1.5707964f, 1.5707964f, 0.0f);
    surface.animatedTexture = true;
    for (const CVec3 direction : {CVec3{0, 1, 0}, CVec3{0, 0, 1}, CVec3{1, 0, 0}})
        surface.AddLight({1, 1, 1}, direction);
}

void CWaveBackground::SetLayerCount(int n) { layers_ = std::clamp(n, 1, kMaxLayers); }

void CWaveBackground::SetWaveCoefficients(const float c[6]) { surface.SetWaves(c[0], c[1], c[2], c[3], c[4], c[5]); }

void CWaveBackground::SetTexture(uint32_t texture, float repeatsX, float repeatsY) {
    texture_ = texture;
    if (texture == 0) {
        surface.textured = false;
        return;
    }
    surface.SetTexture(texture, 0.0f, repeatsX, 0.0f, repeatsY);
}

// The negated test also turns away a NaN frame time, which would otherwise stay in progress_ for
// good. At the rate of 0.125 a frame of 0.5 seconds moves progress by 0.0625.
void CWaveBackground::Step(float frameTime) {
    if (!(frameTime > 0.0f)) return;
    progress_ = std::clamp(progress_ + frameTime * rate_, 0.0f, 1.0f);
}

void CWaveBackground::Draw(CPointF centre, float frameTime, uint32_t milliseconds) {
    // The squared sine eases the movement at both ends: progress 0.5 gives f = 0.5 and a shift of
    // 450 + 225 = 675 units. The spin is scaled by f too, so a dome that has not sunk does not
    // turn, and a fully sunk one turns 2 degrees a second.
    const float s = std::sin(progress_ * 1.570796f), f = s * s;
    if (spin_ && frameTime > 0.0f) angle_ = std::fmod(angle_ + f * frameTime * 2.0f, 360.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Tracks run downwards here: the shell sinks below the view.
    glTranslatef(centre.x, centre.y + 450.0f + 450.0f * f, 0.0f);
    glRotatef(angle_, 0, 0, 1);
    glRotatef(90.0f, 1, 0, 0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The surface switches texturing on for its picture, off without one.
    const float t = speed_ * speed_ * float(milliseconds) * 0.001f;
    surface.Draw(t, true);
    // Further layers sway a little faster, blended over the first.
    glEnable(GL_BLEND);
    // Layer 1 runs at 1.2 times the time of the first surface, layer 4 at 1.5 times.
    for (int i = 1; i < layers_; ++i) surface.Draw(t * (1.1f + 0.1f * float(i)), true);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

void CGradientStrip::SetColour(float r, float g, float b, float a) {
    colour_[0] = r;
    colour_[1] = g;
    colour_[2] = b;
    colour_[3] = a;
}

void CGradientStrip::Draw(float top, float bottom) const {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (texture_ != 0) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glColor4fv(colour_);
    // Half the width goes to each side: at -11 with width 12.5 the strip spans -17.25 to -4.75.
    const float x0 = at_ - width_ / 2.0f, x1 = at_ + width_ / 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(x0, top);
    glTexCoord2f(0, 0);
    glVertex2f(x0, bottom);
    glTexCoord2f(1, 0);
    glVertex2f(x1, bottom);
    glTexCoord2f(1, 1);
    glVertex2f(x1, top);
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace kv::trackview
