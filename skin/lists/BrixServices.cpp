/*
 * Passes the commands, events and questions of list elements on to the engine's interface object;
 * without one, commands and events are dropped and questions get a neutral answer.
 */
#include "skin/lists/BrixServices.h"

#include "skin/engine/ZkInterface.h"

namespace kv::skin {

void EngineBrixServices::Command(const std::string& name, const std::string& value, const std::string& element,
                                 int32_t elementindex) {
    if (interface_ != nullptr) interface_->BefehlDown(name, value, element, elementindex);
}

void EngineBrixServices::Event(const std::string& name, std::vector<ZkValue>& values) {
    if (interface_ != nullptr) interface_->SendUniversalereignis(name, values);
}

void EngineBrixServices::DragDrop(const std::string& name, std::vector<ZkValue>& values) {
    if (interface_ != nullptr) interface_->DragDropEvent(name, values);
}

int32_t EngineBrixServices::SceneIndex(const std::string& scene) {
    // The fallback 0 is also what the list form sends when it has no services.
    return interface_ != nullptr ? interface_->GetSceneIndex(scene) : 0;
}

int32_t EngineBrixServices::Scale(int32_t value) {
    // Without an interface the value comes back unscaled, so sizes stay usable instead of becoming
    // 0.
    return interface_ != nullptr ? interface_->CalcKoord(value) : value;
}

std::string EngineBrixServices::PictureFolder() {
    return interface_ != nullptr ? interface_->GrafikPath : std::string{};
}

}  // namespace kv::skin
