#pragma once
// The animator's display window: a window of the host's window layer (a
// child of the host's window, or a top-level one) drawn through a GL target
// in the layer's GL context. It owns the texture cache and the default
// picture every new texture starts from. A shown frame is drawn during the
// window's present where the layer composes with GL (see WindowGlTarget),
// else at Update through the target's framebuffer. With a frame buffer set as
// ViewPixels it renders each frame into a framebuffer of its own of the
// window's size and reads it back there instead of showing it, whatever the
// window's visibility or what covers it; a present of the window meanwhile
// shows the frame read back last.
#include <cstdint>

#include "common/FramePixels.h"
#include "common/ModuleInterfaces.h"
#include "modules/animator/BitmapFont.h"
#include "modules/animator/GlFixed.h"
#include "modules/animator/GlTextureUploader.h"
#include "modules/animator/Picture.h"
#include "modules/animator/TextureCache.h"
#include "platform/window/WindowGlTarget.h"
#include "platform/window/WindowRef.h"

namespace kv::animator {

class CAnimatorPlugin;

// The view parameters, by index.
enum ViewParam : int {
    kViewColCnt = 0,
    kViewDepthCnt,
    kView16Bit,
    kViewAntialias,
    kViewSmoothShading,
    kViewDithering,
    kViewPersCorr,
    kViewShowFps,
    kViewShowSceneBox,
    kViewPixels,
    kViewParamCount,
};

// The name the host finds the window by.
inline constexpr const char* kAnimatorWindowName = "Kuvo Animator";

class CAnimatorWindow : public IDisplayWindow, private window::WindowHandler, private window::GlPainter {
public:
    explicit CAnimatorWindow(CAnimatorPlugin& module);
    CAnimatorWindow(const CAnimatorWindow&) = delete;
    CAnimatorWindow& operator=(const CAnimatorWindow&) = delete;
    virtual ~CAnimatorWindow();

    void GetGUID(KVGUID& out) override;
    int GetParamCnt() override { return kViewParamCount; }
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int index) override { return index == kViewPixels ? PT_POINTER : PT_INT; }
    const char* GetParamDescr(int index) override;
    void RealizeParam() override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    void Update() override;
    void Create(int x, int y, int width, int height, KvWindowHandle parent, int asChild, int visible) override;
    void Destroy() override;
    // Full screen: a top-level window over the whole desktop (the display
    // mode stays), only while the song plays or a preview runs. Escape, or
    // the focus going elsewhere, brings the window back; the key receiver
    // then gets one key 0x41 from the layer.
    void EnterFullScreen(int width, int height) override;
    void LeaveFullScreen() override;
    void Move(int x, int y, int width, int height) override;
    void SetParent(KvWindowHandle parent, int asChild) override;
    void SetKeyReceiver(KvWindowHandle window, int key) override;
    void Show(int show) override;

    // A node of the cache made from the default picture (filter 1, tiled),
    // with no use yet; null when none could be made.
    CTextureNode* CreateTexture();
    CTextureCache& Textures() { return textures_; }
    const CPicture& DefaultPicture() const { return defaultPicture_; }
    const window::WindowRef* Window() const { return window_; }
    std::uint64_t FramesDrawn() const { return frames_; }
    std::uint64_t FramesReadBack() const { return readBacks_; }
    bool IsFullScreen() const { return fullScreen_; }
    static constexpr int kFullScreenEndKey = 0x41;

private:
    void OnKeyDown(const window::KeyEvent& key) override;
    void OnActivate(bool active) override;
    void OnFocusChange(bool gained) override;
    void OnMouseDown(const window::MouseEvent&) override {}
    // Posts the end of full screen to the key receiver, once per call.
    void NotifyReceiver();
    // The frame rate in white at the lower left of a shown frame.
    void DrawRate(int width, int height);
    void SetupGlState();
    // The scene into the bound framebuffer, whose viewport is set.
    void DrawScene();
    // A frame the window shows: the scene and the rate.
    void DrawShown(int width, int height);
    // GlPainter: the frame the window's present asks for.
    void PaintFrame(std::int32_t width, std::int32_t height) override;
    // The export framebuffer's last frame into the bound buffer's viewport,
    // black before the first.
    void ShowLastExported();
    void ReadBack(const KvFramePixels& target);
    void DropGl();
    // The GL side of the window made anew in place (after RealizeParam).
    void RecreateWindow();
    bool ExportTarget(int width, int height);

    CAnimatorPlugin& module_;
    CPicture defaultPicture_;
    CTextureCache textures_;
    FixedFunctionGl gl_;
    GlTextureUploader uploader_;
    window::WindowGlTarget target_;
    const window::WindowRef* window_ = nullptr;
    const window::WindowRef* parent_ = nullptr;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    bool fullScreen_ = false;
    int savedRect_[4] = {0, 0, 0, 0};
    bool savedChild_ = false;
    KvWindowHandle keyReceiver_ = nullptr;
    int key_ = 0;
    int view_[kViewPixels] = {16, 16, 0, 0, 1, 1, 0, 0, 0};
    const KvFramePixels* pixels_ = nullptr;
    // The offscreen framebuffer of a read-back.
    std::uint32_t exportFbo_ = 0, exportColour_ = 0, exportDepth_ = 0;
    int exportWidth_ = 0, exportHeight_ = 0;
    CTextImage rateText_{StdFont(), 100};
    std::uint64_t frames_ = 0;
    std::uint64_t readBacks_ = 0;
};

}  // namespace kv::animator
