#pragma once
// A note of the chord player's pattern: an arrange object of type HyperStroke
// with pitch, accent and slide. It has no children and no property slots.

#include "bridge/audio/LocalArrangeObj.h"

class HyperStrokeObject : public CLocalArrangeObj {
public:
    HyperStrokeObject();

    void GetGUID(KVGUID& out) override;
    // A new stroke with a copy of this one's parameters (and lock).
    IArrangeObj* Clone() override;

private:
    HyperStrokeObject(const HyperStrokeObject& other);
};
