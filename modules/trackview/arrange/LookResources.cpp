/*
 * Load runs in a fixed order: release the old set, load the crosses under colour keying, then the
 * fonts, the computed glow and the remaining pictures, and finally collect the result. The
 * manager's mode is shared state that applies to the pictures loaded after it is set, so plain
 * mode is restored after each special one. Texture ids taken from the manager are listed in
 * taken_, and the glyph pointers in set_ refer to tables owned here, which is why Release resets
 * both together.
 */
#include "modules/trackview/arrange/LookResources.h"

#include <GL/gl.h>

#include <cstdio>
#include <utility>

#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/framework/TextureManager.h"

namespace kv::trackview {
namespace {

// The glow: 32 x 32 texels, white at the centre fading to black at the edges.
constexpr int32_t kGlowSize = 32;

}  // namespace

CLookResources::~CLookResources() { Release(); }

// The ids go back while manager_ is still set. Clearing set_ as well keeps it from holding
// released ids or pointers to freed glyph tables. A second call finds nothing left to release.
void CLookResources::Release() {
    if (manager_) {
        for (uint32_t id : taken_) manager_->Release(id);
    }
    taken_.clear();
    manager_ = nullptr;
    glow_.Clear();
    clipGlyphs_.reset();
    trackGlyphs_.reset();
    clipFont_.reset();
    trackFont_.reset();
    set_ = CLookTextureSet();
}

uint32_t CLookResources::LoadPicture(const CSkinSettings& look, const std::string& name) {
    const std::string path = look.ResourcePath(name);
    const int64_t id = manager_->Load(path, nullptr);
    // Only a positive id is a texture to give back later. A negative one is noted as missing and 0
    // as unreadable.
    if (id > 0) {
        taken_.push_back(uint32_t(id));
        return uint32_t(id);
    }
    notes_.push_back(std::string(id < 0 ? "missing picture " : "unreadable picture ") + path +
                     "; it is drawn untextured");
    std::fprintf(stderr, "arranger look: %s\n", notes_.back().c_str());
    return 0;
}

bool CLookResources::LoadFont(const CSkinSettings& look, const std::string& name, std::unique_ptr<CTextureFont>& font,
                              std::unique_ptr<CGlyphQuadTable>& glyphs, std::function<float(float, float)> brightness,
                              CVec3 advance, CVec3 up) {
    const std::string path = look.ResourcePath(name);
    // Font and table are built in locals and moved out only when both succeed, so a failure leaves
    // the caller's pointers as they were.
    auto loaded = std::make_unique<CTextureFont>();
    loaded->brightnessFunc = std::move(brightness);
    auto table = std::make_unique<CGlyphQuadTable>();
    if (!loaded->Load(path.c_str(), 4) || !table->Build(*loaded, advance, up)) {
        notes_.push_back("missing or unreadable font " + path + "; its texts are not drawn");
        std::fprintf(stderr, "arranger look: %s\n", notes_.back().c_str());
        return false;
    }
    font = std::move(loaded);
    glyphs = std::move(table);
    return true;
}

bool CLookResources::Load(const CSkinSettings& look, CTextureManager& manager) {
    // This must come before manager_ is replaced, since the ids belong to the manager that issued
    // them.
    Release();
    notes_.clear();
    manager_ = &manager;

    // Crosses: black is keyed out, everything else opaque.
    manager.SetColorKeyMode(0x000000, 0.0f, 1.0f);
    for (int i = 0; i < CLookTextureSet::kCrossCount; ++i) set_.crosses[i] = LoadPicture(look, look.crossesTexture[i]);
    manager.SetPlainMode();

    // The clip font fades from its top alpha to its bottom alpha down each
    // glyph; the track font is drawn at full strength.
    const float top = look.clipFontTopAlpha, bottom = look.clipFontBottomAlpha;
    // The result is kept rather than tested at once, so the track font still loads when this one
    // fails. With top 1 and bottom 0.5, f = 0.5 gives 0.75.
    const bool clipFont = LoadFont(look, look.clipFont, clipFont_, clipGlyphs_,
                                   [top, bottom](float, float f) { return top + (bottom - top) * f; }, {1, 0, 0},
                                   {0, look.clipFontHeight, 0});
    const bool trackFont = LoadFont(look, look.trackFont, trackFont_, trackGlyphs_, [](float, float) { return 1.0f; },
                                    {2, 0, 0}, {0, kTrackFontHeight, 0});
    set_.clipFont = clipGlyphs_.get();
    set_.trackFont = trackGlyphs_.get();

    const int64_t glow = glow_.MakeWaveTexture(kGlowSize, kGlowSize, 1, 1, {1, 1, 1});
    // A failed glow becomes 0 without a note, so it does not affect the return value.
    set_.textures[CLookTextureSet::kGlow] = glow > 0 ? uint32_t(glow) : 0;
    set_.textures[CLookTextureSet::kBody] = LoadPicture(look, look.clipTextureBack);
    set_.textures[CLookTextureSet::kMarkFrame] = LoadPicture(look, look.clipTextureMarkFrame);
    set_.textures[CLookTextureSet::kLeftCap] = LoadPicture(look, look.clipTextureLeft);
    set_.textures[CLookTextureSet::kRightCap] = LoadPicture(look, look.clipTextureRight);

    // The play line: the wave as drawn, the band's brightness as its alpha.
    set_.waveTexture = LoadPicture(look, look.playLineWaveTexture);
    manager.SetLuminanceMode(0.3f, 0.59f, 0.11f);
    set_.bandTexture = LoadPicture(look, look.playLineBackAlphaBmp);
    manager.SetPlainMode();
    return clipFont && trackFont && notes_.empty();
}

}  // namespace kv::trackview
