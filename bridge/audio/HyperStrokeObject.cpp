/*
 * Defines a childless arrange object whose pitch and accent start at 1 and slide at 0; cloning
 * uses the base copy constructor, so the parameter values and the lock pointer carry over.
 */
#include "bridge/audio/HyperStrokeObject.h"

#include "common/KvIds.h"

// A stroke takes no children, so it accepts no type.
HyperStrokeObject::HyperStrokeObject() : CLocalArrangeObj(KVGUID{}) {
    Params().AddDouble(KvId::StrokePitch, 1.0, "Hyper Stroke Pitch");
    Params().AddDouble(KvId::StrokeAccent, 1.0, "Hyper Stroke Accent");
    Params().AddDouble(KvId::StrokeSlide, 0.0, "Hyper Stroke Slide");
}

HyperStrokeObject::HyperStrokeObject(const HyperStrokeObject& other) : CLocalArrangeObj(other) {}

void HyperStrokeObject::GetGUID(KVGUID& out) { out = KvId::HyperStroke; }

IArrangeObj* HyperStrokeObject::Clone() { return new HyperStrokeObject(*this); }
