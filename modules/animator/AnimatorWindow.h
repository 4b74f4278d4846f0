#pragma once
// The animator's display window. It owns the texture cache and the default
// picture every new texture starts from.
#include "common/ModuleInterfaces.h"
#include "modules/animator/Picture.h"
#include "modules/animator/TextureCache.h"

namespace kv::animator {

class CAnimatorPlugin;

class CAnimatorWindow : public IDisplayWindow {
public:
    explicit CAnimatorWindow(CAnimatorPlugin& module);
    CAnimatorWindow(const CAnimatorWindow&) = delete;
    CAnimatorWindow& operator=(const CAnimatorWindow&) = delete;
    virtual ~CAnimatorWindow() = default;

    void GetGUID(KVGUID& out) override;

    // A node of the cache made from the default picture (filter 1, tiled),
    // with no use yet; null when none could be made.
    CTextureNode* CreateTexture();
    CTextureCache& Textures() { return textures_; }
    const CPicture& DefaultPicture() const { return defaultPicture_; }

private:
    CAnimatorPlugin& module_;
    CPicture defaultPicture_;
    CTextureCache textures_;
};

}  // namespace kv::animator
