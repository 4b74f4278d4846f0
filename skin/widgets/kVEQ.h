#pragma once
// The equaliser element's host form: a borderless child window of the scene
// window at the element's rectangle whose whole content is the equaliser
// control. It holds the ten band values in thousandths, gives them to the
// control, and answers the control's SliderChanged by storing the bands in
// the element's persistence value and sending the element's command
// "EQ_CHANGED". Drags capture the mouse through the window layer.
#include <cstdint>
#include <memory>
#include <string>

#include "kv/equalizer/equalizer.h"
#include "platform/window/Types.h"
#include "skin/widgets/EqValueString.h"

namespace kv::window {
class WindowLayer;
}

namespace kv::skin {

class ZkEQ;
class ZkInterface;
class ZkPersistanceMaster2;

class kVEQ : public window::WindowHandler {
public:
    explicit kVEQ(std::unique_ptr<KV_Equalizer> control);
    ~kVEQ() override;
    kVEQ(const kVEQ&) = delete;
    kVEQ& operator=(const kVEQ&) = delete;

    // Size, colours and the first band values from the element's record,
    // specials and persistence value.
    void CreateElement(ZkEQ& equalizer, ZkPersistanceMaster2* PersistanceMaster, ZkInterface* interfaceobject,
                       window::WindowLayer* layer);
    void SetParentobject(ZkEQ* caller) { parent_ = caller; }
    // Takes the bands from the text when it is not empty, then sends all ten.
    void SetEQValues(const std::string& valuestring);
    void GetEQValues(const std::string& pstring) { bands_ = ParseEqValueString(pstring); }
    int32_t GetEQValue(int32_t band);
    std::string MakeEQPersistenzstring();
    void UnloadAll();

    // Moves the window onto rect of parent (made on the first call) and shows it.
    void Place(window::WindowId parent, int32_t left, int32_t top, int32_t width, int32_t height);

    const EqBands& Bands() const { return bands_; }
    KV_Equalizer* Control() const { return control_.get(); }
    window::WindowId Window() const { return window_; }

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;

private:
    void SliderChanged();
    void Present();

    std::unique_ptr<KV_Equalizer> control_;
    EqBands bands_{};
    ZkEQ* element_ = nullptr;
    ZkEQ* parent_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkInterface* interface_ = nullptr;
    window::WindowLayer* layer_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
    bool pressed_ = false;
};

}  // namespace kv::skin
