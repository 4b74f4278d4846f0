#pragma once
// Textures the program computes itself: the mipmapped upload shared with the
// texture font, and the glow ("wave") texture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

// A new mipmapped texture (2D, or 1D from the first row when height is 1).
uint32_t UploadMipmapped(const uint8_t* pixels, int32_t width, int32_t height, int32_t components, uint32_t format);

// The glow texture's RGB bytes, bottom row first: squared positive sine
// half-waves along both axes times the colour. Empty for a size below 1.
std::vector<uint8_t> MakeWavePixels(int32_t width, int32_t height, float freqX, float freqY, CVec3 colour);

class CTextureManager;

// Textures made from computed pixels: uploaded directly (the set owns and
// deletes them) or, with a manager attached, handed to it under the set's
// name so that they are shared and can be made again.
class CTextureSet {
public:
    CTextureSet() = default;
    ~CTextureSet() { Clear(); }
    CTextureSet(const CTextureSet&) = delete;
    CTextureSet& operator=(const CTextureSet&) = delete;

    // Deletes the textures made directly, frees the kept buffers, forgets
    // the name.
    void Clear();
    // Rows bottom first, padded to 4 bytes when a manager takes them. The
    // texture id, or -1 (the buffer stays the caller's then).
    int64_t AddPixels(std::unique_ptr<uint8_t[]>& pixels, int32_t width, int32_t height, int32_t components,
                      uint32_t format, bool freePixels);
    // The glow texture; 0 when its pixels cannot be made.
    int64_t MakeWaveTexture(int32_t width, int32_t height, float freqX, float freqY, CVec3 colour);

    CTextureManager* manager = nullptr;
    std::string name;
    std::vector<std::unique_ptr<uint8_t[]>> pixelBuffers;
    std::vector<uint32_t> textureIds;
};

}  // namespace kv::trackview
