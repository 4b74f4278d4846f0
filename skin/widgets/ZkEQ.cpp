/*
 * Passes an equaliser element's calls on to its form, which exists from CreateElement until
 * UnloadAll; without it those calls are skipped and every band reads "0".
 */
#include "skin/widgets/ZkEQ.h"

#include "skin/engine/ZkSceneWindow.h"
#include "skin/widgets/ControlLibraries.h"

namespace kv::skin {

ZkEQ::ZkEQ() : MusicWidget(FormsOf(MusicWidgetKind::EQ)) {}

ZkEQ::~ZkEQ() = default;

void ZkEQ::CreateElement(ZkElementContext& context) {
    // The specials are in place before the form reads them.
    MusicWidget::CreateElement(context);
    eq_ = std::make_unique<kVEQ>(MakeEqualizerControl(context.applikationspfad));
    eq_->CreateElement(*this, context.PersistanceMaster, context.interfaceobject, Layer());
    eq_->SetParentobject(this);
}

void ZkEQ::Paint() {
    // The form needs the canvas's window handle, so without a canvas it is not placed.
    if (eq_ && Canvas() != nullptr) eq_->Place(Canvas()->hwnd(), BLeft, BTop, BWidth, BHeight);
}

void ZkEQ::UnloadAll() {
    // The form unloads before the base class, and the reset lets a later Paint or second UnloadAll
    // pass harmlessly.
    if (eq_) eq_->UnloadAll();
    eq_.reset();
    MusicWidget::UnloadAll();
}

void ZkEQ::SetEQValues(const std::string& valuestring) {
    if (eq_) eq_->SetEQValues(valuestring);
}

std::string ZkEQ::GetEQBandValue(int32_t band) { return std::to_string(eq_ ? eq_->GetEQValue(band) : 0); }

void ZkEQ::SetElementState(int32_t& State, bool Paintforceflag, bool fromfade) {
    MusicWidget::SetElementState(State, Paintforceflag, fromfade);
    Paint();
}

void ZkEQ::PushMe(bool DoCalls) {
    MusicWidget::PushMe(DoCalls);
    Paint();
}

}  // namespace kv::skin
