#pragma once
// The shared cache of textures made from picture files: one texture per
// name with a reference count, the decoded image kept so that every texture
// can be made again after a context change, and a load mode that can give
// pictures an alpha channel first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "modules/trackview/framework/PixelImage.h"

namespace kv::trackview {

class CFileStream;

class CTextureManager {
public:
    struct Entry {
        uint32_t id = 0;
        int32_t refCount = 0;
    };

    CTextureManager();
    // Deletes every texture still held (the GL context outlives the module)
    // and frees the images.
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    void SetPlainMode() { loadMode = 0; }
    void SetColorKeyMode(uint32_t key, float keyAlpha, float otherAlpha);
    void SetLuminanceMode(float w1, float w2, float w3);

    // The texture of a picture file: -1 when it cannot be opened, 0 when it
    // cannot be decoded or converted.
    int64_t Load(const std::string& name, ShadeFunc shade);
    uint32_t AddTexture(const std::string& name, std::unique_ptr<CPixelImage> image);
    void Release(uint32_t id);
    // Makes the texture again from its image; a new id moves the texture's
    // entry in every table and is written to id.
    void Reload(uint32_t& id);
    void ReleaseAll();
    const Entry* FindByName(const std::string& name) const;
    const CPixelImage* ImageOf(uint32_t id) const;
    size_t TextureCount() const { return byName_.size(); }
    size_t ImageCount() const { return images_.size(); }

    // Where new texture ids come from (glGenTextures); tests replace it.
    std::function<uint32_t()> newTextureId;

    uint32_t colorKey = 0;
    float keyAlpha = 0, otherAlpha = 0;
    float luminanceWeights[3] = {0, 0, 0};
    int16_t loadMode = 0;

private:
    uint32_t CreateFromStream(CFileStream& stream, ShadeFunc shade);
    uint32_t CreateTexture(const std::string& name, std::unique_ptr<CPixelImage> image);
    static void Upload(uint32_t id, const CPixelImage& image);

    std::map<std::string, Entry> byName_;
    std::map<uint32_t, std::string> byId_;  // the entry's name in byName_
    std::map<uint32_t, std::unique_ptr<CPixelImage>> images_;
};

}  // namespace kv::trackview
