/*
 * Shares GL textures by name with reference counts and keeps their pixel images for uploading
 * again. Load and AddTexture first look for the name and otherwise reach CreateTexture, which
 * uploads and enters the texture in the tables by name, by id and by image. Release counts down
 * and deletes at zero, while Reload moves an entry to a new id. Creation and deletion need a
 * current GL context.
 */
#include "modules/trackview/framework/TextureManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "modules/trackview/framework/FileStream.h"

namespace kv::trackview {

CTextureManager::CTextureManager() {
    // CreateTexture and Reload both draw ids from this callable, so replacing it redirects both.
    newTextureId = [] {
        GLuint id = 0;
        glGenTextures(1, &id);
        return uint32_t(id);
    };
}

CTextureManager::~CTextureManager() {
    for (const auto& [id, name] : byId_) {
        const GLuint t = id;
        glDeleteTextures(1, &t);
    }
    byId_.clear();
    byName_.clear();
    images_.clear();
}

// Applies to files decoded later; a texture already registered by name is returned unconverted
// again. The last mode setter called wins, and AddTexture ignores the mode.
void CTextureManager::SetColorKeyMode(uint32_t key, float kAlpha, float oAlpha) {
    colorKey = key;
    keyAlpha = kAlpha;
    otherAlpha = oAlpha;
    loadMode = 1;
}

void CTextureManager::SetLuminanceMode(float w1, float w2, float w3) {
    luminanceWeights[0] = w1;
    luminanceWeights[1] = w2;
    luminanceWeights[2] = w3;
    loadMode = 2;
}

// Returns -1 if the file cannot be opened, 0 if it cannot be decoded or converted, and the id
// otherwise. For a known name, shade is ignored and one more Release is owed.
int64_t CTextureManager::Load(const std::string& name, ShadeFunc shade) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        ++it->second.refCount;
        return it->second.id;
    }
    CFileStream stream;
    if (!stream.Open(name, FileMode::Read, true)) return -1;
    const uint32_t id = CreateFromStream(stream, shade);
    stream.Close();
    return id;
}

uint32_t CTextureManager::CreateFromStream(CFileStream& stream, ShadeFunc shade) {
    auto loaded = std::make_unique<CPixelImage>();
    if (!loaded->LoadBmp(stream, shade)) return 0;
    std::unique_ptr<CPixelImage> chosen;
    if (loadMode == 1 || loadMode == 2) {
        chosen = std::make_unique<CPixelImage>();
        const bool ok = loadMode == 1 ? chosen->ToRgbaColorKey(*loaded, colorKey, keyAlpha, otherAlpha)
                                      : chosen->ToRgbaLuminance(*loaded, luminanceWeights[0], luminanceWeights[1],
                                                                luminanceWeights[2]);
        // Failing here leaves no trace, as no GL id or table entry exists yet.
        if (!ok) return 0;
    } else {
        chosen = std::move(loaded);
    }
    return CreateTexture(stream.GetPath(), std::move(chosen));
}

// If the name is known, the passed image is destroyed and the existing texture gains a reference.
uint32_t CTextureManager::AddTexture(const std::string& name, std::unique_ptr<CPixelImage> image) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        ++it->second.refCount;
        return it->second.id;
    }
    return CreateTexture(name, std::move(image));
}

uint32_t CTextureManager::CreateTexture(const std::string& name, std::unique_ptr<CPixelImage> image) {
    const uint32_t id = newTextureId();
    // Must come before the move into images_, which empties the pointer. The image may not be
    // null.
    Upload(id, *image);
    byName_[name] = {id, 1};
    byId_[id] = name;
    images_[id] = std::move(image);
    return id;
}

// An unsupported pixel size or missing data returns early, leaving the id bound but without
// texels.
void CTextureManager::Upload(uint32_t id, const CPixelImage& image) {
    glBindTexture(GL_TEXTURE_2D, id);
    GLint components = 0;
    GLenum format = 0;
    switch (image.bytesPerPixel) {
        case 1:
            components = 1;
            format = GL_ALPHA;
            break;
        case 3:
            components = 3;
            format = GL_RGB;
            break;
        case 4:
            components = 4;
            format = GL_RGBA;
            break;
        default:
            return;
    }
    if (!image.Data()) return;
    // Rows of the loaded images are padded to 4 bytes, GL's default unpack
    // alignment; converted images are packed at 4 bytes per pixel.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Builds the whole mipmap chain and rescales sizes that are not powers of two.
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, image.width, image.height, format, GL_UNSIGNED_BYTE, image.Data());
}

// After two loads of one name, the first call lowers the count to 1 and the second deletes the
// texture. Unknown ids are ignored. The image stays in images_.
void CTextureManager::Release(uint32_t id) {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return;
    Entry& e = byName_[it->second];
    if (--e.refCount > 0) return;
    // The name is read from the byId_ entry, so that entry has to be erased second.
    byName_.erase(it->second);
    byId_.erase(it);
    const GLuint t = id;
    glDeleteTextures(1, &t);
}

// Rewrites the caller's id; other copies of the old id go stale. The reference count carries over.
void CTextureManager::Reload(uint32_t& id) {
    const auto img = images_.find(id);
    if (img == images_.end()) return;
    const GLuint old = id;
    glDeleteTextures(1, &old);
    const uint32_t fresh = newTextureId();
    Upload(fresh, *img->second);
    // GL may hand out the name just deleted, in which case the tables are already right.
    if (fresh == id) return;
    // Every table follows the new id, so a later Release deletes the live
    // texture and not the freed name.
    auto image = std::move(img->second);
    images_.erase(img);
    images_[fresh] = std::move(image);
    // A released id still has its image but no name, so there is nothing to rename.
    if (const auto n = byId_.find(id); n != byId_.end()) {
        byName_[n->second].id = fresh;
        byId_[fresh] = n->second;
        byId_.erase(n);
    }
    id = fresh;
}

void CTextureManager::ReleaseAll() {
    // Ids are gathered first because Release erases from byName_, which would upset a loop over
    // it.
    std::vector<uint32_t> ids;
    for (const auto& [name, e] : byName_) ids.push_back(e.id);
    for (uint32_t id : ids) Release(id);
    images_.clear();
    byName_.clear();
    byId_.clear();
}

// Adds no reference; the pointer is valid only while the entry exists.
const CTextureManager::Entry* CTextureManager::FindByName(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

// The manager keeps ownership, and Reload moves the image to the new id, so look it up by that one
// afterwards.
const CPixelImage* CTextureManager::ImageOf(uint32_t id) const {
    const auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second.get();
}

}  // namespace kv::trackview
