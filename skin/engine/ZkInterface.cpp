#include "skin/engine/ZkInterface.h"

#include "platform/window/FontLibrary.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

void ZkInterface::FillFontCollection() {
    fontCollection_.clear();
    if (fonts_ == nullptr) return;
    for (const std::string& f : fonts_->families()) fontCollection_.add(f, f);
}

bool ZkInterface::CheckFont(const std::string& name) {
    constexpr const char* kJoin = "$%$";
    constexpr int32_t kPoints = 10, kMaxWidth = 100, kMaxHeight = 50;
    auto listed = [&](const std::string& list) {
        return containsNoCase(kJoin + list + kJoin, std::string(kJoin) + name + kJoin);
    };
    if (name.empty()) return false;
    if (listed(working_)) return true;
    if (listed(failing_)) return false;
    bool ok = false;
    if (fonts_ != nullptr && (fontCollection_.has(name) || fonts_->isInstalled(name))) {
        const window::TextExtent e = fonts_->measure({name, kPoints}, "test");
        ok = e.width >= 1 && e.width <= kMaxWidth && e.height >= 1 && e.height <= kMaxHeight;
    }
    std::string& list = ok ? working_ : failing_;
    list += (list.empty() ? "" : kJoin) + name;
    return ok;
}

void ZkInterface::BefehlDown(const std::string& befehlName, const std::string& befehlvalue,
                             const std::string& Elementname, int32_t elementindex, int32_t scrollerValue) {
    if (engine_) engine_->SendBefehl(befehlName, befehlvalue, Elementname, elementindex, scrollerValue);
}

void ZkInterface::ElementMouse_Down(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                    int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausDown(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

void ZkInterface::ElementMouse_Up(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                  int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausUp(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

}  // namespace kv::skin
