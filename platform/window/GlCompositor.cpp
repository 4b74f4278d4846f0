#define GL_GLEXT_PROTOTYPES 1
#include "platform/window/GlCompositor.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "platform/window/GlFlatDraw.h"

namespace kv::window {

GlCompositor::~GlCompositor() {
    for (auto& [id, f] : frames_) {
        if (f.target.fbo) glDeleteFramebuffers(1, &f.target.fbo);
        if (f.target.tex) glDeleteTextures(1, &f.target.tex);
    }
    for (auto& [id, t] : textures_) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
    }
}

void GlCompositor::Forget(WindowId id) {
    if (auto f = frames_.find(id); f != frames_.end()) {
        if (f->second.target.fbo) glDeleteFramebuffers(1, &f->second.target.fbo);
        if (f->second.target.tex) glDeleteTextures(1, &f->second.target.tex);
        frames_.erase(f);
    }
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
    if (it->second.tex) glDeleteTextures(1, &it->second.tex);
    textures_.erase(it);
}

namespace {
// A row of pixels copied fully opaque. Whole pixels at a time: the windows
// without a shape are most of what a full frame uploads, and a byte loop
// over them cost more than the copy itself.
// Every texture of the compositor samples alike, so that the software
// driver's program for drawing one serves them all.
void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A GL view that no later window overlaps is drawn straight into the
// window's buffer when the frame is shown rather than into the kept picture
// first: a view that changes every frame would otherwise be copied twice a
// frame, which on a software driver costs more than drawing it.
bool DrawnDirect(const Composition& c, size_t i) {
    const CompositionItem& item = c.items[i];
    if (item.gl == nullptr || item.clip.empty()) return false;
    for (size_t j = i + 1; j < c.items.size(); ++j)
        if (!c.items[j].clip.Intersect(item.clip).empty()) return false;
    return true;
}

// Nothing of the window shows: a later window without a shape lies over all
// of its part of the picture and paints every pixel of it. A GL view there is
// neither rendered nor drawn, and what changes in it changes nothing (a scene
// opened over the arranger would otherwise render the arranger's view again
// at every present).
bool Covered(const Composition& c, size_t i) {
    const Rect& clip = c.items[i].clip;
    for (size_t j = i + 1; j < c.items.size(); ++j) {
        const CompositionItem& over = c.items[j];
        if (over.shape == nullptr && over.gl == nullptr && over.surface != nullptr && !over.surface->empty() &&
            over.clip.Intersect(clip) == clip)
            return true;
    }
    return false;
}

// A view drawn straight into the window's buffer at Show, with no texture
// between: all of it shows, nothing lies over it, and it can.
bool DrawnInPlace(const Composition& c, size_t i) {
    const CompositionItem& item = c.items[i];
    return DrawnDirect(c, i) && item.clip == item.dest && item.gl->DrawsInPlace();
}

// The view's frame drawn into the window's buffer (bound, rows from the
// bottom) within clip; the compositor's state is as it was after.
void DrawViewInPlace(const CompositionItem& item, const Rect& clip, int32_t bufferHeight) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glViewport(item.dest.left, bufferHeight - item.dest.bottom, item.dest.Width(), item.dest.Height());
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.left, bufferHeight - clip.bottom, clip.Width(), clip.Height());
    // Nothing of the windows' textured drawing reaches the view, as between
    // two presents.
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    item.gl->DrawInPlace(item.dest.Width(), item.dest.Height());
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void OpaqueRow(uint8_t* dst, const uint8_t* src, int32_t width) {
    if constexpr (std::endian::native == std::endian::little) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, src + size_t(x) * 4, 4);
            p |= 0xFF000000u;
            std::memcpy(dst + size_t(x) * 4, &p, 4);
        }
    } else {
        std::memcpy(dst, src, size_t(width) * 4);
        for (int32_t x = 0; x < width; ++x) dst[size_t(x) * 4 + 3] = 0xFF;
    }
}
}  // namespace

void GlCompositor::Upload(Texture& t, const CompositionItem& item) {
    const gfx2d::SurfaceView& s = item.surface->View();
    const bool fresh = t.tex == 0 || t.width != s.width || t.height != s.height || item.fullUpload;
    Rect area = fresh ? s.GetBounds() : item.dirty.Intersect(s.GetBounds());
    if (area.empty()) return;
    if (t.tex == 0) {
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        SetSampling();
    } else {
        glBindTexture(GL_TEXTURE_2D, t.tex);
    }
    // Stage the area with the shape as alpha, so the texture carries both.
    const int32_t w = area.Width(), h = area.Height();
    staging_.resize(size_t(w) * size_t(h) * 4);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = s.At(area.left, area.top + y);
        uint8_t* dst = staging_.data() + size_t(y) * size_t(w) * 4;
        if (item.shape == nullptr) {
            OpaqueRow(dst, src, w);
            continue;
        }
        std::memcpy(dst, src, size_t(w) * 4);
        for (int32_t x = 0; x < w; ++x)
            dst[size_t(x) * 4 + 3] = item.shape->Test(area.left + x, area.top + y) ? 0xFF : 0x00;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (fresh && (t.width != s.width || t.height != s.height)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, staging_.data());
        t.width = s.width;
        t.height = s.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, staging_.data());
    }
    uploaded_ += staging_.size();
}

void GlCompositor::RenderGlView(Texture& t, const CompositionItem& item) {
    const int32_t w = item.dest.Width(), h = item.dest.Height();
    if (w <= 0 || h <= 0) return;
    // A window that showed its surface until now has a texture but no
    // framebuffer yet.
    if (t.tex == 0 || t.fbo == 0 || t.width != w || t.height != h) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        SetSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        t.width = w;
        t.height = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    item.gl->Render(w, h);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

uint32_t GlCompositor::TextureOf(const CompositionItem& item) const {
    if (item.gl != nullptr)
        if (const uint32_t own = item.gl->FrameTexture(); own != 0) return own;
    const auto it = textures_.find(item.id);
    return it == textures_.end() ? 0 : it->second.tex;
}

namespace {
// Where the kept picture no longer holds what the windows now show because a
// window changed place, clip or being shaped, came or went: the old and new
// places of those windows. Nothing (not a rectangle) when windows that are in
// both layouts changed their order, which may change any overlap.
std::optional<Rect> LayoutChange(const std::vector<LayoutEntry>& before, const std::vector<LayoutEntry>& now) {
    Rect d{};
    std::vector<bool> kept(before.size(), false);
    size_t lastIndex = 0;
    bool first = true;
    for (const LayoutEntry& e : now) {
        const auto it = std::find_if(before.begin(), before.end(),
                                     [&](const LayoutEntry& b) { return std::get<0>(b) == std::get<0>(e); });
        if (it == before.end()) {
            d = d.Unite(std::get<2>(e));
            continue;
        }
        const size_t index = size_t(it - before.begin());
        if (!first && index < lastIndex) return std::nullopt;
        first = false;
        lastIndex = index;
        kept[index] = true;
        if (*it != e) d = d.Unite(std::get<2>(*it)).Unite(std::get<2>(e));
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) d = d.Unite(std::get<2>(before[i]));
    return d;
}
}  // namespace

Rect GlCompositor::Damage(Frame& f, const Composition& c) {
    const Rect all = Rect::FromSize(0, 0, c.width, c.height);
    std::vector<LayoutEntry> layout;
    layout.reserve(c.items.size());
    for (const CompositionItem& item : c.items)
        layout.emplace_back(item.id, item.dest, item.clip, item.shape != nullptr);
    // Windows moved, resized, shown, hidden or given a shape: where each of
    // them was and where it is now. Reordered: all of it.
    // Most frames move nothing: the one comparison settles those.
    const std::optional<Rect> moved = layout == f.layout ? Rect{} : LayoutChange(f.layout, layout);
    f.layout = std::move(layout);
    if (!moved) return all;
    Rect d = *moved;
    for (size_t i = 0; i < c.items.size(); ++i) {
        const CompositionItem& item = c.items[i];
        if (DrawnDirect(c, i)) continue;  // not part of the kept picture
        if (Covered(c, i)) continue;
        if (item.fullUpload || item.gl != nullptr) {
            d = d.Unite(item.clip);
        } else if (!item.dirty.empty()) {
            const Rect r{item.dirty.left + item.dest.left, item.dirty.top + item.dest.top,
                         item.dirty.right + item.dest.left, item.dirty.bottom + item.dest.top};
            d = d.Unite(r.Intersect(item.clip));
        }
    }
    return d.Intersect(all);
}

void GlCompositor::DrawItems(const Composition& c, const Rect& area) {
    glViewport(0, 0, c.width, c.height);
    // The kept picture is drawn top row first and shown flipped below.
    BeginFlatTexturedDraw(c.width, c.height);
    glEnable(GL_SCISSOR_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    for (size_t i = 0; i < c.items.size(); ++i) {
        const CompositionItem& item = c.items[i];
        const Rect clip = item.clip.Intersect(area);
        if (clip.empty() || DrawnDirect(c, i) || Covered(c, i)) continue;
        const uint32_t tex = TextureOf(item);
        if (tex == 0) continue;
        const bool flip = item.gl != nullptr;  // framebuffer rows run bottom to top
        glScissor(clip.left, clip.top, clip.Width(), clip.Height());
        if (item.shape != nullptr && item.gl == nullptr)
            glEnable(GL_ALPHA_TEST);
        else
            glDisable(GL_ALPHA_TEST);
        glBindTexture(GL_TEXTURE_2D, tex);
        const float v0 = flip ? 1.f : 0.f, v1 = flip ? 0.f : 1.f;
        glBegin(GL_QUADS);
        glTexCoord2f(0, v0);
        glVertex2i(item.dest.left, item.dest.top);
        glTexCoord2f(1, v0);
        glVertex2i(item.dest.right, item.dest.top);
        glTexCoord2f(1, v1);
        glVertex2i(item.dest.right, item.dest.bottom);
        glTexCoord2f(0, v1);
        glVertex2i(item.dest.left, item.dest.bottom);
        glEnd();
        redrawn_ += uint64_t(clip.Width()) * uint64_t(clip.Height());
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
}

Rect GlCompositor::Prepare(const Composition& c) {
    if (c.width <= 0 || c.height <= 0) return {};
    // GL views first: their framebuffers must be drawn before the window is.
    // A view that keeps its frame in a texture of its own is sampled there.
    for (size_t i = 0; i < c.items.size(); ++i) {
        const CompositionItem& item = c.items[i];
        if (item.gl == nullptr || DrawnInPlace(c, i) || Covered(c, i)) continue;
        item.gl->PrepareTexture();
        if (item.gl->FrameTexture() == 0) RenderGlView(textures_[item.id], item);
    }
    for (const CompositionItem& item : c.items)
        if (item.gl == nullptr && item.surface != nullptr && !item.surface->empty() && !item.clip.empty())
            Upload(textures_[item.id], item);

    Frame& f = frames_[c.topLevel];
    Rect area = Damage(f, c);
    Texture& t = f.target;
    if (t.tex == 0 || t.width != c.width || t.height != c.height) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        SetSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.width, c.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        t.width = c.width;
        t.height = c.height;
        area = Rect::FromSize(0, 0, c.width, c.height);
    }
    if (!area.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        DrawItems(c, area);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_TEXTURE_2D);
    // The views drawn at Show change the window's picture too. One drawn in
    // place with no new frame is left as the window's buffer holds it,
    // unless something under it changed: it is then drawn whole again.
    for (size_t i = 0; i < c.items.size(); ++i) {
        if (!DrawnDirect(c, i)) continue;
        const CompositionItem& item = c.items[i];
        const bool fresh = item.fullUpload || !item.dirty.empty();
        if (!DrawnInPlace(c, i) || fresh || !area.Intersect(item.clip).empty()) area = area.Unite(item.clip);
    }
    return area.Intersect(Rect::FromSize(0, 0, c.width, c.height));
}

void GlCompositor::Show(const Composition& c, const Rect& area) {
    const auto it = frames_.find(c.topLevel);
    if (it == frames_.end() || it->second.target.tex == 0 || area.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Texture& kept = it->second.target;
    // The kept picture is not drawn where a view drawn after it covers the
    // whole area anyway (a view of the whole window, or only the view changed).
    bool covered = false;
    for (size_t i = 0; i < c.items.size() && !covered; ++i)
        covered = DrawnDirect(c, i) && c.items[i].clip.Intersect(area) == area;
    if (covered) {
        glViewport(0, 0, kept.width, kept.height);
        BeginFlatTexturedDraw(kept.width, kept.height);
    } else {
        ShowFrame(kept, area);
    }
    glEnable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < c.items.size(); ++i) {
        const CompositionItem& item = c.items[i];
        const Rect clip = item.clip.Intersect(area);
        if (clip.empty() || !DrawnDirect(c, i)) continue;
        if (DrawnInPlace(c, i)) {
            DrawViewInPlace(item, clip, kept.height);
            continue;
        }
        const uint32_t tex = TextureOf(item);
        if (tex == 0) continue;
        // Both the window's buffer and the view's frame count rows from the
        // bottom.
        const int32_t bottom = kept.height - item.dest.bottom, top = kept.height - item.dest.top;
        glScissor(clip.left, kept.height - clip.bottom, clip.Width(), clip.Height());
        glBindTexture(GL_TEXTURE_2D, tex);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(item.dest.left, bottom);
        glTexCoord2f(1, 0);
        glVertex2i(item.dest.right, bottom);
        glTexCoord2f(1, 1);
        glVertex2i(item.dest.right, top);
        glTexCoord2f(0, 1);
        glVertex2i(item.dest.left, top);
        glEnd();
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
}

void GlCompositor::Compose(const Composition& c) {
    Prepare(c);
    // The window's own buffer is not kept between swapped frames: the whole
    // picture goes into it, turned the right way up.
    Show(c, Rect::FromSize(0, 0, c.width, c.height));
}

void GlCompositor::ShowFrame(const Texture& t, const Rect& area) {
    // Drawn as a quad with the state the windows are drawn with rather than
    // blitted: a software driver builds a program for each kind of drawing it
    // meets, and a blit costs one more of those on every start.
    glViewport(0, 0, t.width, t.height);
    BeginFlatTexturedDraw(t.width, t.height);
    // The window's buffer counts rows from the bottom; the area from the top.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, t.height - area.bottom, area.Width(), area.Height());
    glBindTexture(GL_TEXTURE_2D, t.tex);
    // The kept picture's first row is the window's top, which GL counts from
    // the bottom.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2i(0, 0);
    glTexCoord2f(1, 1);
    glVertex2i(t.width, 0);
    glTexCoord2f(1, 0);
    glVertex2i(t.width, t.height);
    glTexCoord2f(0, 0);
    glVertex2i(0, t.height);
    glEnd();
    glDisable(GL_SCISSOR_TEST);
}

void GlCompositor::ReadPixels(int32_t width, int32_t height, gfx2d::Surface& out) {
    out = gfx2d::Surface(width, height, gfx2d::PixelFormat::Bgra32, gfx2d::kUninitializedPixels);
    if (out.empty()) return;
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(out.View().GetRow(y), rows.data() + size_t(height - 1 - y) * size_t(width) * 4, size_t(width) * 4);
}

}  // namespace kv::window
