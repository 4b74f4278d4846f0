/*
 * Keeps a line of text, the rectangle around it and its background together. SetText lays the line
 * out and FitToText derives both rectangles from the line's start and end. Moves shift the quads
 * along with those two points, so a later fit starts from the moved text. Drawing sets blending
 * and texturing, then hands over to drawCallback, by default DrawPanel, which paints the
 * background before the text.
 */
#include "modules/trackview/framework/LabelPanel.h"

#include <GL/gl.h>

#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {

CLabelPanel::CLabelPanel() = default;

void CLabelPanel::ShiftText(CVec3 d) {
    if (textLine.quads)
        for (int32_t i = 0; i < textLine.charCount; ++i) Translate(textLine.quads[i], d.x, d.y, d.z);
    textLine.start = textLine.start + d;
    textLine.end = textLine.end + d;
}

bool CLabelPanel::OnCreate() {
    // The text's start goes to the created corner and the margin then grows outward: text 10 wide
    // at x 5 with margin 0.2 gets a rectangle from 3 to 17.
    ShiftText(CVec3{rect.x0, rect.y0, 0} - textLine.start);
    FitToText();
    return true;
}

void CLabelPanel::OnMove(float dx, float dy) {
    ShiftText({dx, dy, 0});
    // MoveBy has already shifted rect, so only the text and background remain.
    background.x0 += dx;
    background.x1 += dx;
    background.y0 += dy;
    background.y1 += dy;
}

void CLabelPanel::SetText(const char* text, const CGlyphQuadTable& table) {
    Layout(textLine, text, table);
    FitToText();
}

void CLabelPanel::FitToText() {
    const CVec3 s = textLine.start, e = textLine.end;
    const float w = e.x - s.x, h = e.y - s.y, m = margin;
    rect = {s.x - m * w, s.y - m * h, s.x + (1 + m) * w, s.y + (1 + m) * h};
    background.x0 = rect.x0;
    background.y0 = rect.y0;
    background.x1 = rect.x1;
    background.y1 = rect.y1;
    background.z = 0;
}

void CLabelPanel::PadByLineHeight(float a) {
    const float W = rect.x1 - rect.x0, H = rect.y1 - rect.y0;
    const float w = textLine.end.x - textLine.start.x;
    // Text without width would divide by zero, so a itself serves as the fraction.
    const float c = w != 0 ? a * textLine.lineHeight / w : a;
    rect = {rect.x0 - c * W, rect.y0 - a * H, rect.x0 + (1 + c) * W, rect.y0 + (1 + a) * H};
}

void CLabelPanel::DrawSelf() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    if (drawCallback) drawCallback(*this);
}

void CLabelPanel::DrawPanel(CLabelPanel& label) {
    const CQuadRect& b = label.background;
    glDisable(GL_TEXTURE_2D);
    glColor4f(b.red, b.green, b.blue, b.alpha);
    glBegin(GL_QUADS);
    glVertex3f(b.x0, b.y0, b.z);
    glVertex3f(b.x0, b.y1, b.z);
    glVertex3f(b.x1, b.y1, b.z);
    glVertex3f(b.x1, b.y0, b.z);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    const CTextLine& line = label.textLine;
    glBindTexture(GL_TEXTURE_2D, line.glyphs ? line.glyphs->texture : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glColor4fv(line.colour);
    if (line.quads && line.vertexCount > 0) {
        // The format matches CGlyphVertex, two texture floats and then three position floats; the
        // call also enables both arrays, hence the disabling afterwards.
        glInterleavedArrays(GL_T2F_V3F, 0, line.quads);
        glDrawArrays(GL_QUADS, 0, line.vertexCount);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
}

// Not owned, because the anchor is a member and the tree must not delete it.
bool CAnchoredLabel::OnCreate() { return anchor.Create(rect.x0, rect.y0, rect.x1, rect.y1, this, -1, false); }

}  // namespace kv::trackview
