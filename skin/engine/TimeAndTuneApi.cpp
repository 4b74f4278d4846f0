// The engine's wrappers of the two-axis sliders' values.
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

// The knob number is passed on unchecked, and so are x and y; the element decides what it accepts.
void ZkAppMaster2::TimeAndTune_SetValues(int32_t elementindex, double x, double y, int32_t knob) {
    if (ZkElement* e = Element(elementindex)) e->SetTTValues(x, y, knob);
}

// Takes whole numbers where TimeAndTune_SetValues takes fractions; the conversion to the slider's
// own scale is left to the element.
void ZkAppMaster2::TimeAndTune_SetValuesByPromille(int32_t elementindex, int32_t x, int32_t y, int32_t knob) {
    if (ZkElement* e = Element(elementindex)) e->SetTTValuesByPromille(x, y, knob);
}

void ZkAppMaster2::TimeAndTune_SetValuesByPercent(int32_t elementindex, int32_t x, int32_t y, int32_t knob) {
    if (ZkElement* e = Element(elementindex)) e->SetTTValuesByPercent(x, y, knob);
}

// The values come back through x and y. Without an element neither is written, so the caller
// should set both before the call or it reads whatever they held. The two getters below follow the
// same rule.
void ZkAppMaster2::TimeAndTune_GetValues(int32_t elementindex, double& x, double& y, int32_t knob) {
    if (ZkElement* e = Element(elementindex)) e->GetTTValues(x, y, knob);
}

void ZkAppMaster2::TimeAndTune_GetValuesByPromille(int32_t elementindex, int32_t& x, int32_t& y, int32_t knob) {
    if (ZkElement* e = Element(elementindex)) e->GetTTValuesByPromille(x, y, knob);
}

void ZkAppMaster2::TimeAndTune_GetValuesByPercent(int32_t elementindex, int32_t& x, int32_t& y, int32_t knob) {
    if (ZkElement* e = Element(elementindex)) e->GetTTValuesByPercent(x, y, knob);
}

}  // namespace kv::skin
