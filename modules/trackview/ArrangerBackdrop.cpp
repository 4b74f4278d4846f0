// The arranger's wave background and its second play line: their pictures
// and numbers from the look, and where they stand each frame.
#include <GL/gl.h>

#include <string>

#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/ViewPlayer.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureManager.h"

namespace kv::trackview {
namespace {

constexpr const char* kSecondLinePictureKey = "Screen_PlayLine_AnotherLineBmp";
// Where the second play line waits until the song time is known.
constexpr float kSecondLineAside = -11.0f;

uint32_t LoadOrNone(CTextureManager& manager, const std::string& path) {
    const int64_t id = manager.Load(path, nullptr);
    return id > 0 ? uint32_t(id) : 0;
}

}  // namespace

void CArrangerWindow::LoadBackdrop() {
    if (!textureManager_) return;
    const CSkinSettings& look = module_.Look();
    backdropLoaded_ = true;
    // The background's name carries the resource folder already.
    textureManager_->SetPlainMode();
    background_.SetTexture(LoadOrNone(*textureManager_, look.ResolvePath(look.backPic)), look.backPicRepeatsX,
                           look.backPicRepeatsY);
    background_.SetWaveCoefficients(look.backGroundC);
    background_.SetSpeed(look.backAnimSpeed);
    background_.SetLayerCount(module_.Settings().backgroundLayers);

    secondLine_.SetTexture(0);
    secondLinePlaced_ = look.playLineAnotherLineOnTop;
    if (!secondLinePlaced_) return;
    const std::string picture = look.Text().GetString(kSecondLinePictureKey);
    if (!picture.empty()) secondLine_.SetTexture(LoadOrNone(*textureManager_, look.ResourcePath(picture)));
    const int32_t rgb = look.playLineAnotherLineColourRgb;
    secondLine_.SetColour(float(rgb >> 16 & 0xFF) / 255.0f, float(rgb >> 8 & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
                          look.playLineAnotherLineAlpha);
    secondLine_.SetWidth(look.playLineAnotherLineWidth);
}

void CArrangerWindow::ReleaseBackdrop() {
    // The pictures are the texture manager's and go with it.
    background_.SetTexture(0, 0, 0);
    secondLine_.SetTexture(0);
    backdropLoaded_ = false;
    secondLinePlaced_ = false;
}

void CArrangerWindow::DrawBackground() {
    const bool archive = module_.Settings().archive;
    CViewPlayer& player = module_.Player();
    const bool playing = player.Playing() && !archive;
    // It sinks away while the song plays and turns while the view runs
    // along with the play line away from the song's start.
    background_.Show(playing);
    // Until the song time is known the second play line waits aside.
    if (playing && !wasPlaying_) secondLine_.MoveTo(kSecondLineAside);
    wasPlaying_ = playing;
    background_.SetSpin(playing && player.Following() && module_.Settings().centerPlayline &&
                        camera_.Left() != camera_.MinLeft());
    background_.SetLayerCount(module_.Settings().backgroundLayers);
    const float frameTime = area_.frameTimer.FrameTime();
    background_.Step(frameTime);
    const float depth = camera_.Motion().Eye().z;
    if (!backdropLoaded_ || !(depth < 0.0f)) return;
    // The background lies deep behind the song's plane: it is seen in the
    // perspective that shows that plane as the flat view does.
    const CPointF c = camera_.Centre();
    const CVec3& down = camera_.Motion().DownAxis();
    GLSetCamera({c.x, c.y, depth}, {c.x, c.y, 0.0f}, {-down.x, -down.y, 0.0f}, true, CArrangerCamera::kFieldOfView,
                camera_.Motion().Aspect());
    background_.Draw(c, frameTime, TickCount());
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    GLResetCapCache();
}

void CArrangerWindow::DrawSecondPlayLine(const CRectF& visible, bool following, double time) {
    if (following) secondLine_.MoveTo(float(time));
    // It moves with the song even where the look does not show it.
    if (!secondLinePlaced_) return;
    secondLine_.Draw(visible.y0, visible.y1);
    GLResetCapCache();
}

}  // namespace kv::trackview
