#pragma once
// What sliders and knobs call out to: the host's command with the value text,
// the cursor and the screen origin of a scene (pop-up sliders), and the
// run time's mouse-wheel slot. Tests replace it with a recording one.
#include <cstdint>
#include <string>
#include <utility>

namespace kv::skin {

class ZkInterface;
class ZkSceneWindow;

class ControlServices {
public:
    virtual ~ControlServices() = default;
    virtual void Command(const std::string& name, const std::string& value, const std::string& element,
                         int32_t elementindex, const std::string& valueText) = 0;
    // Screen pixels.
    virtual void SetCursorPos(int32_t x, int32_t y) = 0;
    // The screen position of the scene window's client origin.
    virtual std::pair<int32_t, int32_t> SceneOrigin(const std::string& scene) = 0;
    // Wheel messages of this scene window reach the host until the next press.
    virtual void HookMouseWheel(ZkSceneWindow* canvas) = 0;
    // A press (down) or release on an element's own window, in scene pixels:
    // the engine hands it to that element without asking the scene.
    virtual void ElementMouse(bool /*down*/, int32_t /*button*/, int32_t /*shift*/, int32_t /*x*/, int32_t /*y*/,
                              const std::string& /*scene*/, int32_t /*elementindex*/) {}
};

// The services over the shared interface object.
class EngineControlServices : public ControlServices {
public:
    explicit EngineControlServices(ZkInterface* interfaceobject) : interface_(interfaceobject) {}
    void Command(const std::string& name, const std::string& value, const std::string& element, int32_t elementindex,
                 const std::string& valueText) override;
    // Warps the pointer through the engine's window layer.
    void SetCursorPos(int32_t x, int32_t y) override;
    std::pair<int32_t, int32_t> SceneOrigin(const std::string& scene) override;
    void HookMouseWheel(ZkSceneWindow* canvas) override;
    void ElementMouse(bool down, int32_t button, int32_t shift, int32_t x, int32_t y, const std::string& scene,
                      int32_t elementindex) override;

private:
    ZkInterface* interface_;
};

}  // namespace kv::skin
