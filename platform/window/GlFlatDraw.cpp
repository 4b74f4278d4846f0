/*
 * Sets fixed-function state outright and saves nothing, so the caller's matrices and switches stay
 * changed afterwards and the modelview matrix is left selected.
 */
#include "platform/window/GlFlatDraw.h"

#include <GL/gl.h>

namespace kv::window {

void BeginFlatTexturedDraw(double right, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, right, 0, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

}  // namespace kv::window
