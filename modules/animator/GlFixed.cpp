/*
 * Carries each facade call to the GL context current on the calling thread, nearly always as one
 * GL call with the arguments unchanged. GL keeps the matrices, bindings and switches between
 * calls, so the order in which callers make them is the order that counts. Errors are not checked
 * here; they stay in GL's own error flag. The depth block read and the strip drawing do more work,
 * setting up pixel packing or client arrays around a single bulk call.
 */
#include "modules/animator/GlFixed.h"

// Must come before the GL headers, or glext.h leaves out the prototype of glMultiDrawArrays that
// DrawStrips needs.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace kv::animator {

void FixedFunctionGl::MatrixMode(unsigned mode) { glMatrixMode(mode); }
void FixedFunctionGl::LoadIdentity() { glLoadIdentity(); }
// Multiplies the current matrix rather than replacing it, so callers select the projection matrix
// and load the identity first.
void FixedFunctionGl::Perspective(double fovY, double aspect, double zNear, double zFar) {
    gluPerspective(fovY, aspect, zNear, zFar);
}
void FixedFunctionGl::Translate(double x, double y, double z) { glTranslated(x, y, z); }
void FixedFunctionGl::Clear(unsigned mask) { glClear(mask); }
void FixedFunctionGl::Enable(unsigned cap) { glEnable(cap); }
void FixedFunctionGl::Disable(unsigned cap) { glDisable(cap); }
void FixedFunctionGl::Lightf(unsigned light, unsigned name, float value) { glLightf(light, name, value); }
void FixedFunctionGl::Lightfv(unsigned light, unsigned name, const float* values) { glLightfv(light, name, values); }
void FixedFunctionGl::LightModeli(unsigned name, int value) { glLightModeli(name, value); }
void FixedFunctionGl::BlendFunc(unsigned source, unsigned dest) { glBlendFunc(source, dest); }
void FixedFunctionGl::Color3ub(unsigned char r, unsigned char g, unsigned char b) { glColor3ub(r, g, b); }
void FixedFunctionGl::BindTexture(unsigned target, unsigned name) { glBindTexture(target, name); }
// Until the matching End, GL accepts little but vertex data; state changes and queries in between
// are errors.
void FixedFunctionGl::Begin(unsigned mode) { glBegin(mode); }
void FixedFunctionGl::End() { glEnd(); }
void FixedFunctionGl::Normal3d(double x, double y, double z) { glNormal3d(x, y, z); }
void FixedFunctionGl::TexCoord2d(double s, double t) { glTexCoord2d(s, t); }
void FixedFunctionGl::Vertex3d(double x, double y, double z) { glVertex3d(x, y, z); }
// Each push needs its PopAttrib, as GL's attribute stack is small and overflows with an error.
void FixedFunctionGl::PushAttrib(unsigned mask) { glPushAttrib(mask); }
void FixedFunctionGl::PopAttrib() { glPopAttrib(); }
void FixedFunctionGl::PushMatrix() { glPushMatrix(); }
void FixedFunctionGl::PopMatrix() { glPopMatrix(); }
// The matrix is multiplied on the right, so the transform given last is applied to the vertices
// first.
void FixedFunctionGl::MultMatrixf(const float* m) { glMultMatrixf(m); }
void FixedFunctionGl::Rotate(double degrees, double x, double y, double z) { glRotated(degrees, x, y, z); }
void FixedFunctionGl::Scale(double x, double y, double z) { glScaled(x, y, z); }
void FixedFunctionGl::Materialf(unsigned face, unsigned name, float value) { glMaterialf(face, name, value); }
void FixedFunctionGl::Materialfv(unsigned face, unsigned name, const float* values) {
    glMaterialfv(face, name, values);
}
void FixedFunctionGl::ColorMaterial(unsigned face, unsigned mode) { glColorMaterial(face, mode); }
void FixedFunctionGl::Color4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void FixedFunctionGl::DepthMask(bool write) { glDepthMask(write ? GL_TRUE : GL_FALSE); }
void FixedFunctionGl::Ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    glOrtho(left, right, bottom, top, zNear, zFar);
}
void FixedFunctionGl::GetDoublev(unsigned name, double* out) { glGetDoublev(name, out); }
void FixedFunctionGl::GetIntegerv(unsigned name, int* out) { glGetIntegerv(name, out); }
float FixedFunctionGl::ReadDepth(int x, int y) {
    // Stays 0 if GL refuses the read, since a failed call writes nothing.
    float depth = 0.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

void FixedFunctionGl::ReadDepthBlock(int x, int y, int width, int height, float* out) {
    // Floats are four bytes wide, so with this alignment rows follow each other without padding,
    // and out needs exactly width * height values. The setting stays in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, out);
}

// Needs no buffer object bound to GL_ARRAY_BUFFER, or GL would take the pointers as offsets into
// it. The vertices are read during the call, so the caller may free them afterwards. GL leaves the
// current normal and texture point undefined after an array draw, so callers set them anew.
void FixedFunctionGl::DrawStrips(unsigned mode, const double* vertices, int stripLength, int strips) {
    // Eight doubles a vertex make 64 bytes from one vertex to the next.
    constexpr GLsizei kStride = 8 * sizeof(double);
    firsts_.resize(std::size_t(strips));
    counts_.assign(std::size_t(strips), stripLength);
    // Starts count in vertices, not in doubles: three strips of 4 vertices give starts 0, 4, 8 and
    // counts 4, 4, 4.
    for (int k = 0; k < strips; ++k) firsts_[std::size_t(k)] = k * stripLength;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glTexCoordPointer(2, GL_DOUBLE, kStride, vertices);
    // The normal begins after the two texture values and the position after the three normal
    // values, hence offsets 2 and 5.
    glNormalPointer(GL_DOUBLE, kStride, vertices + 2);
    glVertexPointer(3, GL_DOUBLE, kStride, vertices + 5);
    glMultiDrawArrays(mode, firsts_.data(), counts_.data(), strips);
    // Nothing else draws from arrays: leave none switched on.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void FixedFunctionGl::TexImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                                 unsigned format, unsigned type, const void* pixels) {
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
void FixedFunctionGl::TexParameteri(unsigned target, unsigned name, int value) { glTexParameteri(target, name, value); }
void FixedFunctionGl::CopyTexSubImage2D(unsigned target, int level, int xOffset, int yOffset, int x, int y, int width,
                                        int height) {
    // Copies into storage that must already exist, so TexImage2D has to have defined the level
    // first.
    glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}
int FixedFunctionGl::GetTexLevelParameteri(unsigned target, int level, unsigned name) {
    // A refused query leaves this untouched, so the answer is then 0.
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}
void FixedFunctionGl::GetTexImage(unsigned target, int level, unsigned format, unsigned type, void* pixels) {
    glGetTexImage(target, level, format, type, pixels);
}

}  // namespace kv::animator
