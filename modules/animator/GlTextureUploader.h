#pragma once
// Uploads texture nodes into the current GL context by the rules of
// TextureUpload.h.
#include "modules/animator/TextureCache.h"

namespace kv::animator {

class GlTextureUploader final : public TextureUploader {
public:
    unsigned Upload(const CTextureNode& node, bool sixteenBit, bool& twoD) override;
    void Delete(unsigned name) override;
};

}  // namespace kv::animator
