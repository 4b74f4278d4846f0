#include "skin/controls/ListElementCommon.h"

#include <algorithm>
#include <cmath>

#include "kv/skin/transfer.h"
#include "platform/window/FontLibrary.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ValueText.h"
#include "skin/controls/ZkListBoxForm.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::skin {

bool ListTextSettings::Take(const std::string& name, const std::string& value) {
    if (EqualsNoCase(name, "BACKCOLOR"))
        backcolor = value;
    else if (EqualsNoCase(name, "FONT"))
        font = value;
    else if (EqualsNoCase(name, "STYLE"))
        style = value;
    else if (EqualsNoCase(name, "FontSize")) {
        const auto size = ParseControlValue(value);
        if (size && std::abs(*size) < 1e6) fontSize = roundHalfEven(*size);
    } else if (EqualsNoCase(name, "ForeColor"))
        forecolor = value;
    else
        return false;
    return true;
}

void ListTextSettings::FillDefaults() {
    if (alignment.empty()) alignment = "CENTER";
    if (backcolor.empty()) backcolor = "&HFFFFFF";
    if (font.empty()) font = "ARIAL";
    if (style.empty() || EqualsNoCase(style, "NORMAL")) style = "STANDARD";
    if (fontSize == 0) fontSize = 8;
    if (forecolor.empty()) forecolor = "&H000000";
}

void ListTextSettings::WriteTo(ZkListBoxForm& form) const {
    form.TEAlignment = alignment;
    form.TEBackcolor = backcolor;
    form.TEFont = font;
    form.TEStyle = style;
    form.TEFontSize = fontSize;
    form.TEForeColor = forecolor;
}

window::FontLibrary& ListElementCommon::ListFonts(ZkInterface* interfaceobject) {
    static window::FontLibrary own;
    return interfaceobject && interfaceobject->fonts() ? *interfaceobject->fonts() : own;
}

ListElementCommon::ListElementCommon() = default;
ListElementCommon::~ListElementCommon() = default;

void ListElementCommon::TakeCommon(ZkElementContext& c) {
    interface_ = c.interfaceobject;
    persistence_ = c.PersistanceMaster;
    elementIndex_ = c.elementindex;
    if (services_ == nullptr) {
        ownServices_ = std::make_unique<EngineControlServices>(interface_);
        services_ = ownServices_.get();
    }
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    CopyTransferToElement(*this, r);
    ResizeAlignment = r.ResizeAlignment;
    ResizeDirection = r.ResizeDirection;
    ResizeMode = r.ResizeMode;
    persistenceSet_ = BPersistenz.empty() ? 0 : ZkPersistanceMaster2::CPersistenz(BPersistenz);
    std::string stored;
    if (persistenceSet_ != 0 && persistence_ != nullptr)
        stored = persistence_->GetPersistantValue(BName, persistenceSet_);
    SetState(StateNameToNumber(stored.empty() ? r.State : stored));
    for (int32_t i = 1; i <= r.GetShortcutNumber(); ++i) {
        std::string name, value;
        if (r.GetShortcut(i, name, value)) AddShortCut(name, value);
    }
}

void ListElementCommon::SetState(int32_t state) {
    BStatus = state;
    if (persistenceSet_ == 0 || persistence_ == nullptr) return;
    if (const char* name = StoredStateName(state)) persistence_->SetPersistantValue(persistenceSet_, BName, name);
}

const char* ListElementCommon::StoredStateName(int32_t state) const {
    if (state == kPassive) return "passive";
    if (state == kInvisible) return "invisible";
    return nullptr;
}

void ListElementCommon::ListWindowServices::command(const std::string& name, const std::string& value,
                                                    const std::string& element, int32_t elementindex) {
    if (owner_.services_) owner_.services_->command(name, value, element, elementindex, {});
}

void ListElementCommon::ListWindowServices::KeyDown(int32_t keyCode, int32_t shift) {
    if (owner_.interface_) owner_.interface_->KeyDown(keyCode, shift);
}

int32_t ListElementCommon::ListWindowServices::sceneIndex(const std::string& scene) {
    return owner_.SceneIndexOf(scene);
}

int32_t ListElementCommon::SceneIndexOf(const std::string& scene) {
    return interface_ ? interface_->GetSceneIndex(scene) : 0;
}

void ListElementCommon::SetElementVisible(bool visiblestate) {
    if (visiblestate == (BStatus == kInvisible)) {
        SetState(visiblestate ? kPassive : kInvisible);
        Paint();
    }
}

void ListElementCommon::SetElementState(int32_t& State, bool Paintforceflag, bool /*fromfade*/) {
    if (!Paintforceflag && State == BStatus) return;
    SetState(State);
    Paint();
}

void ListElementCommon::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    if (!Paintforceflag && State == BStatus) return;
    SetState(State);
    Paint();
    if (services_) services_->command(BFunctionName, BFunctionValue, BName, elementIndex_, {});
}

std::string ListElementCommon::GetSpecialValue(const std::string& key) {
    for (size_t i = 1; i < specials_.size(); ++i)
        if (EqualsNoCase(specials_[i].first, key)) return specials_[i].second;
    return {};
}

ZkValue ListElementCommon::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (EqualsNoCase(FunctionName, "OLEDragDrop") && dragDrop_ && interface_ != nullptr) {
        std::vector<ZkValue> six(values.begin(), values.begin() + std::min<size_t>(values.size(), 6));
        interface_->DragDropEvent(FunctionName, six);
    }
    return {};
}

void ListElementCommon::ReleaseCommon() {
    interface_ = nullptr;
    persistence_ = nullptr;
    canvas_ = nullptr;
    services_ = nullptr;
    specials_.assign(1, {});
    shortcuts_.assign(1, {});
}

}  // namespace kv::skin
