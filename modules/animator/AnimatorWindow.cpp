#include "modules/animator/AnimatorWindow.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "platform/window/WindowLayer.h"

namespace kv::animator {
namespace {

struct ViewEntry {
    const KVGUID* id;
    const char* descr;
};
const ViewEntry kView[kViewParamCount] = {
    {&KvId::ViewColCnt, "Farbtiefe"},
    {&KvId::ViewDepthCnt, "z-Buffertiefe"},
    {&KvId::View16Bit, "16-bit Texturen"},
    {&KvId::ViewAntialias, "Antialias"},
    {&KvId::ViewSmoothShading, "Smoothshading"},
    {&KvId::ViewDithering, "Dithering"},
    {&KvId::ViewPersCorr, "Perspective Correction"},
    {&KvId::ViewShowFPS, "FPS anzeigen"},
    {&KvId::ViewShowSceneBox, "Scenebox anzeigen"},
    {&KvId::ViewPixels, "Pixels"},
};

int ViewIndex(const KVGUID& id) {
    for (int i = 0; i < kViewParamCount; ++i)
        if (*kView[i].id == id) return i;
    return -1;
}

}  // namespace

CAnimatorWindow::CAnimatorWindow(CAnimatorPlugin& module) : module_(module) {
    // White, so lit geometry without a picture of its own looks right.
    defaultPicture_.Create(1, 1, 3, 1);
    std::fill(defaultPicture_.Pixels().begin(), defaultPicture_.Pixels().end(), std::uint8_t{0xFF});
}

CAnimatorWindow::~CAnimatorWindow() { Destroy(); }

void CAnimatorWindow::GetGUID(KVGUID& out) { out = KvId::AnimatorModule; }

void CAnimatorWindow::GetParamGUID(int index, KVGUID& out) {
    if (index >= 0 && index < kViewParamCount) out = *kView[index].id;
}

void CAnimatorWindow::GetParam(const KVGUID& id, UNIPARAM& out) {
    int index = ViewIndex(id);
    if (index >= 0) GetParamByIndex(index, out);
}

void CAnimatorWindow::GetParamByIndex(int index, UNIPARAM& out) {
    if (index == kViewPixels) {
        out.pVal = const_cast<KvFramePixels*>(pixels_);
    } else if (index >= 0 && index < kViewPixels) {
        out.iVal = view_[index];
    }
}

const char* CAnimatorWindow::GetParamDescr(int index) {
    return index >= 0 && index < kViewParamCount ? kView[index].descr : nullptr;
}

void CAnimatorWindow::SetParam(const KVGUID& id, const UNIPARAM& value) {
    int index = ViewIndex(id);
    if (index >= 0) SetParamByIndex(index, value);
}

void CAnimatorWindow::SetParamByIndex(int index, const UNIPARAM& value) {
    if (index == kViewPixels) {
        pixels_ = static_cast<const KvFramePixels*>(value.pVal);
    } else if (index >= 0 && index < kViewPixels) {
        view_[index] = value.iVal;
    }
}

void CAnimatorWindow::RealizeParam() {
    // The other settings apply from the next frame on.
    textures_.SetSixteenBit(view_[kView16Bit] != 0);
    if (window_ != nullptr && window_->Valid()) RecreateWindow();
}

void CAnimatorWindow::RecreateWindow() {
    // The window keeps its place, parent and handle (the host holds it); what
    // is made anew is its GL side: the textures go and the next frame uploads
    // them again in the formats now asked for, and the target's framebuffer
    // and the export framebuffer are made again at their next use.
    DropGl();
    target_.Detach();
    module_.SetViewSize(width_, height_);
}

CTextureNode* CAnimatorWindow::CreateTexture() {
    return textures_.CreateNode(defaultPicture_, TextureOptions{1, 1, 1, 0, 0});
}

void CAnimatorWindow::Create(int x, int y, int width, int height, KvWindowHandle parent, int asChild, int visible) {
    Destroy();
    x_ = x;
    y_ = y;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    visible_ = visible != 0;
    const window::WindowRef* ref = window::RefOf(parent);
    if (ref != nullptr) parent_ = ref;
    module_.SetViewSize(width_, height_);
    // Without a parent of a layer the window waits in the module for one.
    if (ref == nullptr || !ref->Valid()) return;
    window::WindowLayer& layer = *ref->layer;
    const window::WindowId id =
        layer.Create(asChild != 0 ? ref->id : window::kNoWindow, window::Rect::FromSize(x_, y_, width_, height_),
                     kAnimatorWindowName, 0xFF000000);
    if (id == window::kNoWindow) return;
    window_ = layer.Ref(id);
    layer.Show(id, visible_);
}

void CAnimatorWindow::DropGl() {
    if (window_ == nullptr || !window_->Valid()) return;
    if (target_.MakeCurrent(*window_)) {
        textures_.DropAll(uploader_);
        if (exportFbo_ != 0) {
            GLuint fbo = exportFbo_, rb[2] = {exportColour_, exportDepth_};
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(2, rb);
        }
        target_.Release();
    }
    exportFbo_ = exportColour_ = exportDepth_ = 0;
    exportWidth_ = exportHeight_ = 0;
}

void CAnimatorWindow::Destroy() {
    if (window_ == nullptr) return;
    fullScreen_ = false;
    if (window_->Valid()) window_->layer->SetHandler(window_->id, nullptr);
    DropGl();
    target_.Detach();
    if (window_->Valid()) window_->layer->Destroy(window_->id);
    window_ = nullptr;
}

void CAnimatorWindow::Move(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    module_.SetViewSize(width_, height_);
    if (window_ == nullptr || !window_->Valid()) return;
    window_->layer->SetRect(window_->id, window::Rect::FromSize(x_, y_, width_, height_));
}

void CAnimatorWindow::SetParent(KvWindowHandle parent, int asChild) {
    const window::WindowRef* ref = window::RefOf(parent);
    if (ref != nullptr) parent_ = ref;
    if (window_ == nullptr || !window_->Valid()) {
        if (ref != nullptr && ref->Valid()) Create(x_, y_, width_, height_, parent, asChild, visible_ ? 1 : 0);
        return;
    }
    window::WindowLayer& layer = *window_->layer;
    if (ref != nullptr && ref->Valid() && ref->layer != &layer) {
        Create(x_, y_, width_, height_, parent, asChild, visible_ ? 1 : 0);
        return;
    }
    const bool child = ref != nullptr && ref->Valid() && asChild != 0;
    layer.SetParent(window_->id, child ? ref->id : window::kNoWindow);
}

void CAnimatorWindow::EnterFullScreen(int /*width*/, int /*height*/) {
    if (fullScreen_) return;
    // Nothing moves on a still scene: the host learns at once that it is over.
    if (!module_.IsPlaying() && !module_.IsPreviewing()) {
        NotifyReceiver();
        return;
    }
    if (window_ == nullptr || !window_->Valid()) {
        NotifyReceiver();
        return;
    }
    window::WindowLayer& layer = *window_->layer;
    savedRect_[0] = x_;
    savedRect_[1] = y_;
    savedRect_[2] = width_;
    savedRect_[3] = height_;
    savedChild_ = layer.Parent(window_->id) != window::kNoWindow;
    const window::Size screen = layer.ScreenSize();
    layer.SetParent(window_->id, window::kNoWindow);
    Move(0, 0, screen.width, screen.height);
    layer.Show(window_->id, true);
    layer.Raise(window_->id, true);
    layer.SetFocus(window_->id);
    layer.SetHandler(window_->id, this);
    visible_ = true;
    fullScreen_ = true;
}

void CAnimatorWindow::LeaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    if (window_ != nullptr && window_->Valid()) {
        window::WindowLayer& layer = *window_->layer;
        layer.SetHandler(window_->id, nullptr);
        if (savedChild_ && parent_ != nullptr && parent_->Valid() && parent_->layer == &layer)
            layer.SetParent(window_->id, parent_->id);
    }
    Move(savedRect_[0], savedRect_[1], savedRect_[2], savedRect_[3]);
    NotifyReceiver();
}

void CAnimatorWindow::OnKeyDown(const window::KeyEvent& key) {
    if (key.keyCode == 0x1B) LeaveFullScreen();
}

void CAnimatorWindow::OnActivate(bool active) {
    if (!active) LeaveFullScreen();
}

void CAnimatorWindow::OnFocusChange(bool gained) {
    if (!gained) LeaveFullScreen();
}

void CAnimatorWindow::NotifyReceiver() {
    const window::WindowRef* receiver = window::RefOf(keyReceiver_);
    if (receiver == nullptr || !receiver->Valid()) return;
    // Posted, so the receiver runs after this window has settled, as the
    // host's own events do.
    window::WindowLayer* layer = receiver->layer;
    const window::WindowId id = receiver->id;
    layer->Post([layer, id] {
        if (window::WindowHandler* h = layer->HandlerOf(id)) {
            window::KeyEvent key;
            key.keyCode = kFullScreenEndKey;
            h->OnKeyDown(key);
        }
    });
}

void CAnimatorWindow::SetKeyReceiver(KvWindowHandle window, int key) {
    keyReceiver_ = window;
    key_ = key;
}

void CAnimatorWindow::Show(int show) {
    visible_ = show != 0;
    if (window_ != nullptr && window_->Valid()) window_->layer->Show(window_->id, visible_);
}

void CAnimatorWindow::SetupGlState() {
    glEnable(GL_TEXTURE_2D);
    // The context is the window layer's, whose compositor replaces colours
    // with its pictures' texels: the scenes' textures are lit and tinted
    // (the sky by the ambient light), so they modulate.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3ub(255, 255, 255);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    const bool smooth = view_[kViewAntialias] != 0;
    for (GLenum cap : {GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH}) smooth ? glEnable(cap) : glDisable(cap);
    const GLenum hint = smooth ? GL_NICEST : GL_FASTEST;
    for (GLenum h : {GL_LINE_SMOOTH_HINT, GL_POINT_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT}) glHint(h, hint);
    glShadeModel(view_[kViewSmoothShading] != 0 ? GL_SMOOTH : GL_FLAT);
    view_[kViewDithering] != 0 ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, view_[kViewPersCorr] != 0 ? GL_NICEST : GL_FASTEST);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void CAnimatorWindow::DrawScene() {
    // The layer's state is saved around every frame: the scene sets up its
    // own each time.
    SetupGlState();
    if (!textures_.IsRealised()) textures_.Realise(uploader_);
    if (module_.IsPlaying() || module_.IsPreviewing()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        module_.DrawFrame(gl_);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

bool CAnimatorWindow::ExportTarget(int width, int height) {
    if (exportFbo_ != 0 && exportWidth_ == width && exportHeight_ == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, exportFbo_);
        return true;
    }
    GLuint fbo = exportFbo_, rb[2] = {exportColour_, exportDepth_};
    if (fbo != 0) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(2, rb);
    }
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    exportFbo_ = fbo;
    exportColour_ = rb[0];
    exportDepth_ = rb[1];
    exportWidth_ = width;
    exportHeight_ = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void CAnimatorWindow::ReadBack(const KvFramePixels& target) {
    const std::size_t rowSize = std::size_t(CPicture::RowSizeFor(width_, 3));
    if (target.pixels == nullptr || target.bytes < rowSize * std::size_t(height_)) return;
    if (!target_.MakeCurrent(*window_)) return;
    GLint savedFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFbo);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The same clean slate a shown frame starts from: the layer's matrices
    // (its compositor's projection) must not reach the exported frame.
    for (GLenum m : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glPushMatrix();
        glLoadIdentity();
    }
    if (ExportTarget(width_, height_)) {
        glViewport(0, 0, width_, height_);
        DrawScene();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, target.pixels);
        ++readBacks_;
    }
    for (GLenum m : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glPopMatrix();
    }
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFbo));
    target_.Release();
}

void CAnimatorWindow::DrawRate(int width, int height) {
    const double period = module_.FramePeriod();
    char text[256];
    std::snprintf(text, sizeof text, "%.2f FPS", period > 0.0 ? 1.0 / period : 0.0);
    rateText_.Render(text);
    const CPicture& p = rateText_.Picture();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(p.Width(), p.Height(), GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, p.Pixels().data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void CAnimatorWindow::Update() {
    if (window_ == nullptr || !window_->Valid() || width_ <= 0 || height_ <= 0) return;
    if (pixels_ != nullptr) {
        ReadBack(*pixels_);
        return;
    }
    if (!window_->layer->IsShown(window_->id)) return;
    // Where the layer composes with GL the frame is drawn in the window's
    // present, mostly straight into the window's buffer.
    if (target_.RequestFrame(*window_, *this)) return;
    if (!target_.Begin(*window_)) return;
    DrawShown(target_.Width(), target_.Height());
    target_.End();
}

void CAnimatorWindow::DrawShown(int width, int height) {
    DrawScene();
    if (view_[kViewShowFps] != 0) DrawRate(width, height);
    ++frames_;
}

void CAnimatorWindow::PaintFrame(std::int32_t width, std::int32_t height) {
    if (pixels_ != nullptr) {
        // While an export reads its frames back, a present of the window
        // draws none of the song's: it would step the scene (its time, its
        // frame rate, a feedback clip) between two exported frames. It shows
        // the frame exported last instead.
        ShowLastExported();
        return;
    }
    DrawShown(width, height);
}

void CAnimatorWindow::ShowLastExported() {
    GLint drawn[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, drawn);
    if (exportFbo_ != 0) {
        GLint savedRead = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &savedRead);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, exportFbo_);
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        // The view's place in the bound buffer is its viewport; the export
        // frame has the window's size, so it mostly lands 1:1.
        const bool sameSize = drawn[2] == exportWidth_ && drawn[3] == exportHeight_;
        glBlitFramebuffer(0, 0, exportWidth_, exportHeight_, drawn[0], drawn[1], drawn[0] + drawn[2],
                          drawn[1] + drawn[3], GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        const bool blitted = glGetError() == GL_NO_ERROR;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(savedRead));
        if (blitted) return;
    }
    // Nothing exported yet (or a buffer the frame cannot be copied into).
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace kv::animator
