#include "modules/animator/AnimatorWindow.h"

#include <algorithm>

#include "common/KvIds.h"

namespace kv::animator {

CAnimatorWindow::CAnimatorWindow(CAnimatorPlugin& module) : module_(module) {
    // White, so lit geometry without a picture of its own looks right.
    defaultPicture_.Create(1, 1, 3, 1);
    std::fill(defaultPicture_.Pixels().begin(), defaultPicture_.Pixels().end(), std::uint8_t{0xFF});
}

void CAnimatorWindow::GetGUID(KVGUID& out) { out = KvId::AnimatorModule; }

CTextureNode* CAnimatorWindow::CreateTexture() {
    return textures_.CreateNode(defaultPicture_, TextureOptions{1, 1, 1, 0, 0});
}

}  // namespace kv::animator
