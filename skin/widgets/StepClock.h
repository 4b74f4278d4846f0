#pragma once
// The arithmetic the bar ruler and the step matrix share for the step that
// plays: the step of a host position within its bar, and the own clock's
// start moved on a tempo change so the step stays where it is.
#include <cstdint>

namespace kv::skin {

// The step 1..steps of time within its bar of width taktbreite (a negative
// time counts back from the bar's end); 0 when there is no step to show (no
// steps, a bar width of 0, a value that is not finite).
int32_t StepOfPosition(double time, double taktbreite, int32_t steps);

// The start time that makes as many steps have passed by now at tempo as at
// baseTempo since baseTime: the clock's start after a tempo change. Wrap-safe
// in the 32-bit millisecond clock; tempo must not be 0.
uint32_t RescaledStart(uint32_t now, uint32_t baseTime, double baseTempo, int32_t tempo);

}  // namespace kv::skin
