// The intro: while init builds the scenes, a frozen picture of the half
// darkened screen with the logo in its middle covers everything, and the
// logo sound plays. Nothing is drawn on the real screen: the picture is made
// from a copy of it and shown in a window above the others.
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"
#include "skin/engine/IntroPicture.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkCursor.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {
namespace {
constexpr const char* kIntroMask = "kuvo35.bmp";
constexpr const char* kIntroPicture = "kuvo34.bmp";
constexpr const char* kLogoSound = "logo.wav";
constexpr const char* kIntroCaption = "KuvoIntro";
}  // namespace

void ZkAppMaster2::ShowCursor(bool wait) {
    if (!cursorObject_) cursorObject_ = std::make_unique<ZkCursor>();
    if (wait)
        cursorObject_->MausUhr();
    else
        cursorObject_->MausZeiger();
}

bool ZkAppMaster2::CheckIntroSkip() {
    window::WindowLayer& layer = *platform_.layer;
    // Only what is held at this moment counts, not a press that is over.
    const bool held = (layer.ButtonState() & window::kButtonLeft) != 0 || layer.KeyHeldNow(window::vk::kReturn) ||
                      layer.KeyHeldNow(window::vk::kSpace) || layer.KeyHeldNow(window::vk::kShift);
    if (!held) return IntroAborted;
    if (platform_.stopSound) platform_.stopSound();
    ShowCursor(true);
    IntroAborted = true;
    return false;
}

void ZkAppMaster2::SkipChecked() {
    if (!Nointro) CheckIntroSkip();
}

void ZkAppMaster2::ShowIntro() {
    window::WindowLayer& layer = *platform_.layer;
    ShowCursor(true);
    // Each step runs only while no skip check has found the intro skipped.
    auto goesOn = [this] {
        CheckIntroSkip();
        return !IntroAborted;
    };
    if (!goesOn()) return;
    const window::Size screen = layer.ScreenSize();
    if (!gfx2d::SizeAllowed(screen.width, screen.height)) {
        IntroAborted = true;
        return;
    }
    // The screen as it is now; where it cannot be read, black, never what an
    // earlier read left.
    gfx2d::Surface shot;
    if (layer.ReadScreen(shot) && shot.Width() == screen.width && shot.Height() == screen.height) {
        introScreen_ = std::move(shot);
    } else {
        introScreen_ = gfx2d::Surface(screen.width, screen.height, gfx2d::PixelFormat::Bgra32);
        gfx2d::Fill(introScreen_, introScreen_.View().GetBounds(), 0xFF000000);
        if (!shot.empty()) gfx2d::Blit(introScreen_, {0, 0}, shot, shot.View().GetBounds());
    }
    DimWithCheckerboard(introScreen_);
    if (!goesOn()) return;

    const std::string folder = database_ ? database_->GetGrafikstring() : std::string();
    const int32_t picture = sourceMaster_.AddSource(ZkToolBox2::AddPaths(folder, kIntroPicture), false);
    const int32_t mask = sourceMaster_.AddSource(ZkToolBox2::AddPaths(folder, kIntroMask), false);
    if (!sourceMaster_.GetState(picture) || !sourceMaster_.GetState(mask)) IntroAborted = true;
    if (!goesOn()) return;

    CutInLogo(introScreen_, sourceMaster_.GetPicture(mask), sourceMaster_.GetPicture(picture));
    if (!goesOn()) return;

    if (const auto sound = FindSkinFile(ApplicationPath + kLogoSound); sound && platform_.playSound)
        platform_.playSound(sound->string());
    if (!goesOn()) return;

    // The window covers the screen and holds the frozen picture; it never
    // takes the focus and stays above the scenes shown behind it.
    introWindow_ = layer.Create(window::kNoWindow, {0, 0, screen.width, screen.height}, kIntroCaption);
    layer.SetKind(introWindow_, window::WindowKind::Cover);
    layer.SetTitle(introWindow_, kIntroCaption);
    layer.SetAlwaysOnTop(introWindow_, true);
    const gfx2d::SurfaceView surface = layer.GetSurface(introWindow_);
    gfx2d::Blit(surface, {0, 0}, introScreen_, introScreen_.View().GetBounds(), gfx2d::RasterOp::Or);
    layer.Invalidate(introWindow_);
    layer.Show(introWindow_, true);
    layer.RepaintNow(introWindow_);
    goesOn();
}

int32_t ZkAppMaster2::BeendeIntro() {
    if (Nointro) return 0;
    introScreen_ = gfx2d::Surface();
    if (introWindow_ != window::kNoWindow) platform_.layer->Destroy(introWindow_);
    introWindow_ = window::kNoWindow;
    ShowCursor(false);
    return 0;
}

}  // namespace kv::skin
