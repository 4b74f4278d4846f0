// What moves the arranger's camera from frame to frame and the keys that
// steer it; the frame-rate text; the recording of drawn frames.
#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/LabelPanel.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureFont.h"
#include "platform/window/KeyCodes.h"

namespace kv::trackview {

bool CArrangerWindow::CameraKey(int32_t keyCode) {
    namespace vk = window::vk;
    switch (keyCode) {
        case vk::kLetterA + ('N' - 'A'):
            camera_.Motion().SetRotation(0);
            return true;
        case vk::kLetterA + ('F' - 'A'):
            frameRateShown_ = !frameRateShown_;
            return true;
        case vk::kPrior:
            camera_.PushVelocity(0, 0, 1);
            return true;
        case vk::kNext:
            camera_.PushVelocity(0, 0, -1);
            return true;
        default:
            return false;
    }
}

void CArrangerWindow::StepFrame() {
    const CCameraMotion& motion = camera_.Motion();
    const CVec3 eyeBefore = motion.Eye();
    const float angleBefore = motion.Angle();
    camera_.Step(area_.frameTimer.FrameTime());
    // Moving: the eye went on this frame, or has not yet reached where it is
    // headed (a thousandth of a beat or track is no visible distance). The
    // first frame only places it.
    const auto apart = [](const CVec3& a, const CVec3& b) {
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(a.GetAt(axis) - b.GetAt(axis)) > 1e-3f) return true;
        return false;
    };
    eyeMoved_ = frames_ > 0 && (apart(motion.Eye(), eyeBefore) || apart(motion.Eye(), motion.Position()) ||
                                motion.Angle() != angleBefore);
    // A song that was emptied and filled again flies in, unless the host
    // asked for none; the wish stays until it may.
    if (layoutDirty_ && !module_.Settings().noAnimationAfterEmpty) {
        StartFlyIn(FrameworkRand());
        layoutDirty_ = false;
    }
}

void CArrangerWindow::ApplyCamera() {
    // The flat view around the eye, turned about the depth axis with the
    // camera.
    const CPointF c = camera_.Centre();
    const float hw = float(width_) * camera_.Scale() / 2.0f, hh = float(height_) * camera_.Scale() / 2.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(c.x - hw, c.x + hw, c.y + hh, c.y - hh, -10, 10);
    const float angle = camera_.Motion().Angle();
    if (angle != 0) {
        glTranslatef(c.x, c.y, 0);
        glRotatef(-angle, 0, 0, 1);
        glTranslatef(-c.x, -c.y, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CArrangerWindow::TickFrameRate() {
    const float average = frameRateTimer_.Tick();
    char text[64];
    std::snprintf(text, sizeof text, "Frames/Sec : %2.1f", average > 0 ? 1.0 / double(average) : 0.0);
    frameRateText_ = text;
}

void CArrangerWindow::DrawFrameRate() {
    TickFrameRate();
    if (!frameRateShown_ || textures_.trackFont == nullptr) return;
    // Near the view's top-left corner, over everything.
    CLabelPanel label;
    label.SetText(frameRateText_.c_str(), *textures_.trackFont);
    label.background.alpha = 0.4f;
    const CRectF v = camera_.Visible();
    const float inset = 4.0f * camera_.Scale();
    label.MoveTo(v.x0 + inset, v.y0 + inset);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CLabelPanel::DrawPanel(label);
    GLResetCapCache();
}

void CArrangerWindow::ToggleRecording() {
    recording_ = !recording_;
    if (recording_) exporter_.Start(kRecordedFrames);
}

void CArrangerWindow::RecordFrame() {
    // The recording ends by itself after its frames or at a failed write.
    if (recording_) recording_ = exporter_.ExportFrame(-1, -1, -1, -1);
}

}  // namespace kv::trackview
