// The engine calls of the sample pool: the archive layout's bar width, the
// pool element's context menus and where the skin places the pool scene.
#include "shell/core/EngineAdapter.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::shell {

int32_t EngineAdapter::CalcKoordinate(int32_t koordinateValue, int32_t xResolution) {
    return e_.CalcKoordinate(koordinateValue, xResolution);
}

int32_t EngineAdapter::ContextMenu_PopupContextMenu(int32_t element, int32_t contextIndex) {
    return e_.ContextMenu_PopupContextMenu(element, contextIndex);
}

int32_t EngineAdapter::SamplePool_CallContextmenu(int32_t element, int32_t contextIndex) {
    return e_.SamplePool_CallContextmenu(element, contextIndex);
}

Rect4 EngineAdapter::SceneRect(int32_t sceneIndex) {
    if (sceneIndex < 1 || sceneIndex > e_.GetSceneNumber()) return {};
    const auto& scene = e_.SceneRecords[static_cast<size_t>(sceneIndex)];
    if (!scene) return {};
    return {e_.GetSceneLeft(sceneIndex), e_.GetSceneTop(sceneIndex), scene->windowWidth, scene->windowHeight};
}

int32_t EngineAdapter::GetCenterX() { return e_.GetCenterX(); }
int32_t EngineAdapter::GetCenterY() { return e_.GetCenterY(); }

}  // namespace kv::shell
