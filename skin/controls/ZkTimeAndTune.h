#pragma once
// The two-axis slider element (type keyword TIMEANDTUNE): knobs on a
// background picture in a window of its own over the element's rectangle
// (TimeAndTuneForm). The skin gives the limits of both axes, the knobs'
// count, place and size, the pictures and whether the mouse may move them
// ("NOTOUCH"). A user's move reaches the host as the universal event
// "SliderChanged" with the element's index, x as text and y; values set from
// the program raise none.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/controls/ControlElement.h"
#include "skin/controls/TimeAndTuneForm.h"

namespace kv::skin {

class ZkBitmap;

class ZkTimeAndTune : public ControlElement {
public:
    ZkTimeAndTune();
    ~ZkTimeAndTune() override;

    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void UnloadAll() override;
    // "sliderchanged" (case ignored) sends the host's event; drops as every
    // control passes them.
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;

    void SetTTValues(double x, double y, int32_t knob) override { form_.SetTTValues(x, y, knob); }
    void SetTTValuesByPromille(int32_t x, int32_t y, int32_t knob) override { form_.SetTTValuesByPromille(x, y, knob); }
    void SetTTValuesByPercent(int32_t x, int32_t y, int32_t knob) override { form_.SetTTValuesByPercent(x, y, knob); }
    void GetTTValues(double& x, double& y, int32_t knob) override { form_.GetTTValues(x, y, knob); }
    void GetTTValuesByPromille(int32_t& x, int32_t& y, int32_t knob) override {
        form_.GetTTValuesByPromille(x, y, knob);
    }
    void GetTTValuesByPercent(int32_t& x, int32_t& y, int32_t knob) override { form_.GetTTValuesByPercent(x, y, knob); }

    // ---- what the skin gave (for tests)
    TimeAndTuneForm& Form() { return form_; }
    int32_t KnobCount() const { return knobCount_; }
    bool NoTouch() const { return noTouch_; }
    bool HasBackground() const { return background_ != nullptr; }
    bool HasKnobPicture() const { return knob_ != nullptr; }
    const std::optional<uint32_t>& Transparency() const { return transparency_; }

private:
    void TakeSpecial(const std::string& name, const std::string& value);
    void SendSliderChanged(double x, double y);
    void ShapeKnobs();

    TimeAndTuneForm form_;
    ZkSourceMaster* sourcemaster_ = nullptr;
    const NameIndex<ZkTransferBitmap*>* bitmaps_ = nullptr;
    std::unique_ptr<ZkBitmap> background_, knob_;
    std::optional<uint32_t> transparency_;
    int32_t knobCount_ = 1;
    bool noTouch_ = false, setUp_ = false, shaped_ = false;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    int32_t knobLeft_ = 0, knobTop_ = 0, knobWidth_ = 0, knobHeight_ = 0;
};

}  // namespace kv::skin
