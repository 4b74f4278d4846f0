/*
 * Draws a track's number box and its caption at the play position. The view hands the box its
 * rectangle through UpdateVisible, and Draw uses it to hold the box near the left edge while the
 * tracks scroll. Captions live in a CPlayLayer as unowned children: Enter puts one in, Leave takes
 * it out, and both sides can be destroyed first. When drawn, a caption reads the play position
 * from its layer, and the look, textures, level and current clip from its track.
 */
#include "modules/trackview/arrange/TrackDecor.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/Colour.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {
namespace {

// A horizontal texture coordinate for one vertex pair of a wave strip: the
// wave shimmers by taking a new column each frame.
float RandomColumn() { return float(std::rand()) / 32768.0f; }

}  // namespace

CTrackNumberBox::CTrackNumberBox() { SetColours(1, 1, 1, 1); }

void CTrackNumberBox::SetColours(float red, float green, float blue, float alpha) {
    background.red = red;
    background.green = green;
    background.blue = blue;
    // The background alpha stays fixed; the alpha argument reaches only the text and the jitter
    // amount.
    background.alpha = 0.2f;
    margin = 0.1f;
    jitterOffset = {red, green, blue};
    jitterAmount = alpha;
    textLine.colour[0] = red;
    textLine.colour[1] = green;
    textLine.colour[2] = blue;
    textLine.colour[3] = alpha;
}

void CTrackNumberBox::SetLabel(const std::string& text, const CGlyphQuadTable& font, float x, float y) {
    label_ = text;
    font_ = &font;
    textLine.start = {x, y, 0};
    SetText(text.c_str(), font);
}

void CTrackNumberBox::Draw() {
    if (!shown || !font_ || textLine.vertexCount <= 0) return;
    GLEnableCap(GL_BLEND, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLEnableCap(GL_CULL_FACE, false);
    GLEnableCap(GL_TEXTURE_2D, true);
    // With a box at x0 = 0 and a view from 100 to 140, d is (0 - 100) - 40 * 0.025 = -101, so the
    // box is drawn at 101, one unit inside the view.
    const float d = ShiftFor(rect.x0, viewRect_);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(-d, 0, 0);
    DrawSelf();
    // The matrix is not pushed, so the opposite shift has to put it back for whatever is drawn
    // next.
    glTranslatef(d, 0, 0);
}

CPlayLayer::CPlayLayer() = default;

CPlayLayer::CPlayLayer(const CSkinSettings* look) : look_(look) {}

CPlayLayer::~CPlayLayer() {
    for (CScreenObj* c : children) {
        if (!c->owned) c->parent = nullptr;
    }
    // Taken out before the base destructor runs, so that it finds only children the layer owns.
    std::erase_if(children, [](CScreenObj* c) { return !c->owned; });
    visibleChildren.clear();
}

void CPlayLayer::Draw() {
    if (!shown) return;
    const CSkinSettings& look = look_ ? *look_ : DefaultLook();
    GLEnableCap(GL_BLEND, true);
    GLEnableCap(GL_CULL_FACE, false);
    GLEnableCap(GL_TEXTURE_2D, true);
    GLEnableCap(GL_DEPTH_TEST, false);
    GLSetBlendFunc(GL_SRC_ALPHA, look.playLineBlendedAdded ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    CScreenObj::Draw();
}

void CPlayWave::Enter(CTrack& owner, CScreenObj& layer) {
    // Leaving first keeps the wave from standing in two child lists when it enters again or
    // changes layers.
    Leave();
    owner_ = &owner;
    Create(owner.rect.x0, owner.rect.y0, owner.rect.x1, owner.rect.y1, &layer, -1, false);
}

void CPlayWave::Leave() {
    if (!parent) return;
    CScreenObj* layer = parent;
    layer->RemoveChild(this);
    // The visible list is filled apart from the child list, so the wave is taken out of it here
    // too; otherwise the layer could still draw it before the next visibility pass.
    auto& visible = layer->visibleChildren;
    visible.erase(std::remove(visible.begin(), visible.end(), this), visible.end());
    parent = nullptr;
}

std::pair<float, float> CPlayWave::WaveRows(float level) {
    const float shaped = level > 0 ? std::min(1.0f, std::sqrt(3.0f * level)) : 0.0f;
    // Zero, negative and NaN levels all draw the flat line.
    if (!(shaped > 0)) return {0.95f, 0.95f};
    // The rows reach past the picture at low levels. Level 1/12 gives sqrt(0.25) = 0.5 and rows -1
    // to 2, so the picture fills the middle third of the clip's height; level 1/3 gives rows 0 to
    // 1, the full height.
    return {-2.0f * (1.0f - shaped), 1.0f + 2.0f * (1.0f - shaped)};
}

void CPlayWave::Draw() {
    auto* layer = dynamic_cast<CPlayLayer*>(parent);
    const CLookTextureSet* set = owner_ ? owner_->Textures() : nullptr;
    if (!shown || !layer || !set) return;
    const CSkinSettings& look = owner_->Look();
    const float p = layer->playPosition;

    // The band behind the play position, over the whole track.
    CVec3 band;
    UnpackRGB(band, look.playLineBackColourRgb);
    const float bandAlpha = look.Text().GetFloat("Screen_PlayLine_BackColourAlpha");
    const float half = look.playLineBackWidth / 2;
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindClamped(set->bandTexture);
    CQuadRect quad{0};
    quad.x0 = p - half;
    quad.y0 = rect.y0;
    quad.x1 = p + half;
    quad.y1 = rect.y1;
    quad.red = band.x;
    quad.green = band.y;
    quad.blue = band.z;
    quad.alpha = bandAlpha;
    DrawLookQuad(quad);

    // The wave, only inside the clip under the play position.
    CGeneratorClip* clip = owner_->ClipAt(p);
    if (!clip || !clip->shown) return;
    GLSetBlendFunc(GL_SRC_ALPHA, look.playLineBlendedAdded ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    BindClamped(set->waveTexture);
    const std::pair<float, float> rows = WaveRows(owner_->GetLevel());
    const float top = rows.first, bottom = rows.second;
    const CQuadRect& body = clip->body;
    const float reach = look.playLineWaveWidth / 2;
    // Each strip fades from alpha 0 at its outer edge to 1 at the play position, so the two halves
    // meet at full strength.
    auto strip = [&](float outer) {
        glBegin(GL_QUAD_STRIP);
        const float s0 = RandomColumn(), s1 = RandomColumn();
        glColor4f(clip->colour[0], clip->colour[1], clip->colour[2], 0);
        glTexCoord2f(s0, top);
        glVertex3f(outer, body.y0, 0);
        glTexCoord2f(s0, bottom);
        glVertex3f(outer, body.y1, 0);
        glColor4f(clip->colour[0], clip->colour[1], clip->colour[2], 1);
        glTexCoord2f(s1, top);
        glVertex3f(p, body.y0, 0);
        glTexCoord2f(s1, bottom);
        glVertex3f(p, body.y1, 0);
        glEnd();
    };
    // The wave stops at the clip's edges: with p = 10, a reach of 4 and a body from 8 to 20, the
    // strips cover 8 to 10 and 10 to 14. A side with no width is skipped.
    const float left = std::max(body.x0, p - reach);
    if (left < p) strip(left);
    const float right = std::min(body.x1, p + reach);
    if (right > p) strip(right);
}

}  // namespace kv::trackview
