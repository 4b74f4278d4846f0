// The arranger window's look: the pictures and fonts the constants text
// names, the crosses grid behind the tracks, the captions' wave layer at the
// play position, the cursors objects ask for, and the stack's camera
// requests.
#include <GL/gl.h>

#include <cstring>

#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/Cursors.h"
#include "modules/trackview/arrange/TrackLane.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/TextureSet.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"

namespace kv::trackview {

void CArrangerWindow::StackCamera::SetScrollFraction(int axis, float fraction) {
    // The stack asks for the start after the song was emptied.
    if (axis == 0 || axis == 1) window_.camera_.SetScrollFraction(axis, fraction);
}

namespace {

// Lays every clip's title out again with the textures the stack has now: a
// title keeps the font's glyph table, which goes when the pictures do.
void LayOutClipTitles(CTrackStack& stack) {
    for (int i = 0; i < stack.GetRootObjCnt(); ++i) {
        CTrack* track = stack.TrackAt(i);
        if (track == nullptr || track->Lane() == nullptr) continue;
        for (CScreenObj* c : track->Lane()->children)
            if (auto* clip = dynamic_cast<CGeneratorClip*>(c)) clip->OnResize(kEdgeAll);
    }
}

}  // namespace

void CArrangerWindow::LoadLookResources() {
    textures_ = CLookTextureSet();
    if (!module_.LookFromFile()) return;
    textureManager_ = std::make_unique<CTextureManager>();
    // Whatever is missing is named and drawn plainly; the rest is used.
    resources_.Load(module_.Look(), *textureManager_);
    textures_ = resources_.Set();
    CTrackStack& stack = module_.Stack();
    LayOutClipTitles(stack);
    // A look whose fonts load is the whole scene: the grid and the play
    // layer are there, drawn plainly where a picture is missing. Without
    // the fonts only the parts whose pictures all loaded are shown.
    const bool fonts = resources_.ClipFont() != nullptr && resources_.TrackFont() != nullptr;
    bool crosses = true;
    for (uint32_t t : textures_.crosses) crosses = crosses && t != 0;
    if (crosses || fonts) {
        for (uint32_t& t : textures_.crosses) PlainWhereMissing(t);
        crosses_ = std::make_unique<CCrossesGrid>(&stack);
        crosses_->Create(0, 0, module_.Look().lengthTicks, 0, nullptr, -1, false);
        // The archive view shows no grid.
        crosses_->shown = !module_.Settings().archive;
        stack.SetCrossesGrid(crosses_.get());
    }
    if ((textures_.waveTexture != 0 && textures_.bandTexture != 0) || fonts) {
        PlainWhereMissing(textures_.waveTexture);
        PlainWhereMissing(textures_.bandTexture);
        playLayer_ = std::make_unique<CPlayLayer>(&module_.Look());
        stack.SetPlayLayer(playLayer_.get());
    }
    // The background and the second play line belong to a look whose fonts
    // load; without them the song is drawn on the plain ground.
    if (fonts) LoadBackdrop();
}

void CArrangerWindow::PlainWhereMissing(uint32_t& texture) {
    if (texture != 0) return;
    // Opaque white: drawn with it, a quad shows its own colour and alpha, as
    // it would untextured.
    texture = MakePlainTexture(255);
}

uint32_t CArrangerWindow::MakePlainTexture(uint8_t level) {
    // The rows are packed (6 bytes); at the default unpack alignment of 4 the
    // upload would read the second row from 2 bytes past the pixels, and the
    // texture would take whatever lay there.
    const uint8_t pixels[12] = {level, level, level, level, level, level, level, level, level, level, level, level};
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint32_t texture = UploadMipmapped(pixels, 2, 2, 3, GL_RGB);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    plainTextures_.push_back(texture);
    return texture;
}

void CArrangerWindow::ReleaseLookResources() {
    CTrackStack& stack = module_.Stack();
    stack.SetCrossesGrid(nullptr);
    stack.SetPlayLayer(nullptr);
    crosses_.reset();
    playLayer_.reset();
    ReleaseBackdrop();
    // The pictures are the layer's context's: they go with it current.
    // (Without the context, with the window gone first, its names are gone
    // already and only memory is freed.)
    const bool current = window_ != nullptr && window_->Valid() && target_.MakeCurrent(*window_);
    textures_ = CLookTextureSet();
    LayOutClipTitles(stack);
    resources_.Release();
    textureManager_.reset();
    if (!plainTextures_.empty()) glDeleteTextures(GLsizei(plainTextures_.size()), plainTextures_.data());
    plainTextures_.clear();
    if (current) target_.Release();
    textures_ = CLookTextureSet();
}

void CArrangerWindow::DrawLookBehind(const CRectF& visible) {
    if (!crosses_ || !crosses_->shown) return;
    crosses_->UpdateVisible(visible);
    crosses_->Draw();
    GLResetCapCache();
}

void CArrangerWindow::DrawLookOver(const CRectF& visible, double time) {
    if (!playLayer_ || module_.Settings().archive) return;
    playLayer_->playPosition = float(time);
    playLayer_->UpdateVisible(visible);
    playLayer_->Draw();
    GLResetCapCache();
}

void CArrangerWindow::RefreshTextures() {
    ReleaseLookResources();
    texturesMade_ = false;
}

bool CArrangerWindow::LookKey(int32_t keyCode) {
    namespace vk = window::vk;
    switch (keyCode) {
        case vk::kLetterA + ('R' - 'A'):
            RefreshTextures();
            return true;
        case vk::kLetterA + ('G' - 'A'):
            if (crosses_ && !module_.Settings().archive) crosses_->shown = true;
            return true;
        case vk::kLetterA + ('H' - 'A'):
            if (crosses_) crosses_->shown = false;
            return true;
        case vk::kLetterA + ('T' - 'A'): {
            CTrackStack& stack = module_.Stack();
            stack.shown = !stack.shown;
            if (crosses_) crosses_->shown = stack.shown && !module_.Settings().archive;
            return true;
        }
        case vk::kLetterA + ('I' - 'A'):
            module_.EditLook().clipAlwaysRenderGlow = !module_.EditLook().clipAlwaysRenderGlow;
            return true;
        default:
            return false;
    }
}

void CArrangerWindow::OnEvent(CScreenObj*, const char* name, const char*, int32_t a1, int32_t, int32_t, int32_t,
                              int32_t) {
    if (name == nullptr || std::strcmp(name, "ChangeCursor") != 0) return;
    cursorIndex_ = a1;
    if (window_ == nullptr || !window_->Valid()) return;
    // The objects ask while the pointer is over them, so it is inside.
    if (const auto cursor = CursorForIndex(a1)) window_->layer->SetCursor(*cursor);
}

}  // namespace kv::trackview
