#pragma once
// Loading the look's pictures and fonts from the files the constants text
// names (under its resource folder) into the shared texture set. A picture
// that is missing or not a readable 24-bit bitmap leaves its entry 0, so it
// draws untextured; a font that cannot be read leaves its glyph table unset,
// so its texts are not drawn. Each failure is named in the notes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/framework/TextureFont.h"
#include "modules/trackview/framework/TextureSet.h"

namespace kv::trackview {

class CSkinSettings;
class CTextureManager;

class CLookResources {
public:
    CLookResources() = default;
    // Releases the pictures it took from the manager (when it still has it).
    ~CLookResources();
    CLookResources(const CLookResources&) = delete;
    CLookResources& operator=(const CLookResources&) = delete;

    // Loads everything the tracks and clips draw with (a current GL context
    // is needed). The crosses are keyed (black transparent), the clip
    // pictures plain; the glow is computed. True when every file loaded;
    // false when any did not, with the rest loaded and the failures in
    // Notes(). The manager must outlive this object or Release it first.
    bool Load(const CSkinSettings& look, CTextureManager& manager);
    // Gives back every picture to the manager and frees the fonts.
    void Release();

    const CLookTextureSet& Set() const { return set_; }
    const std::vector<std::string>& Notes() const { return notes_; }
    // The loaded fonts, or null.
    const CTextureFont* ClipFont() const { return clipFont_.get(); }
    const CTextureFont* TrackFont() const { return trackFont_.get(); }

    // The glyph axes of the fonts: the clip font one clip font height high,
    // the track font 1.4 world units high and twice as wide per pixel.
    static constexpr float kTrackFontHeight = 1.4f;

private:
    uint32_t LoadPicture(const CSkinSettings& look, const std::string& name);
    bool LoadFont(const CSkinSettings& look, const std::string& name, std::unique_ptr<CTextureFont>& font,
                  std::unique_ptr<CGlyphQuadTable>& glyphs, std::function<float(float, float)> brightness,
                  CVec3 advance, CVec3 up);

    CTextureManager* manager_ = nullptr;
    CLookTextureSet set_;
    CTextureSet glow_;
    std::unique_ptr<CTextureFont> clipFont_, trackFont_;
    std::unique_ptr<CGlyphQuadTable> clipGlyphs_, trackGlyphs_;
    std::vector<uint32_t> taken_;
    std::vector<std::string> notes_;
};

}  // namespace kv::trackview
