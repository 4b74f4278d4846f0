/*
 * Gives the list-like controls their common start, state changes and release, along with the text
 * settings for their list window. TakeCommon connects an element and restores its state, the
 * SetElement methods then change, store and paint it, and ListWindowServices carries the window's
 * commands and keys back through the owning element. The settings are collected by Take, completed
 * by FillDefaults and copied to the form by WriteTo, in that order.
 */
#include "skin/controls/ListElementCommon.h"

#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "platform/window/FontLibrary.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ValueText.h"
#include "skin/controls/ZkListBoxForm.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::skin {

// True means the name was recognised, even when a font size could not be used.
bool ListTextSettings::Take(const std::string& name, const std::string& value) {
    if (cp1252::EqualNoCase(name, "BACKCOLOR"))
        backcolor = value;
    else if (cp1252::EqualNoCase(name, "FONT"))
        font = value;
    else if (cp1252::EqualNoCase(name, "STYLE"))
        style = value;
    else if (cp1252::EqualNoCase(name, "FontSize")) {
        const auto size = ParseControlValue(value);
        // The limit keeps the rounded size within the integer's range and also turns away NaN, for
        // which the comparison is false. The previous size then stays.
        if (size && std::abs(*size) < 1e6) fontSize = RoundHalfEven(*size);
    } else if (cp1252::EqualNoCase(name, "ForeColor"))
        forecolor = value;
    else
        return false;
    return true;
}

void ListTextSettings::FillDefaults() {
    if (alignment.empty()) alignment = "CENTER";
    if (backcolor.empty()) backcolor = "&HFFFFFF";
    if (font.empty()) font = "ARIAL";
    // NORMAL is another spelling of STANDARD, so the form sees just one of them.
    if (style.empty() || cp1252::EqualNoCase(style, "NORMAL")) style = "STANDARD";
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
    // Created at first use and shared by callers without an interface font library; being static,
    // the returned reference stays valid.
    static window::FontLibrary own;
    return interfaceobject && interfaceobject->Fonts() ? *interfaceobject->Fonts() : own;
}

ListElementCommon::ListElementCommon() = default;
ListElementCommon::~ListElementCommon() = default;

void ListElementCommon::TakeCommon(ZkElementContext& c) {
    TakeContext(c);
    // Services set beforehand are kept. New ones take interface_, so TakeContext has to run first.
    if (services_ == nullptr) {
        ownServices_ = std::make_unique<EngineControlServices>(interface_);
        services_ = ownServices_.get();
    }
    if (c.record == nullptr) return;
    TakeRecord(*c.record);
    TakeStoredState(c.record->State);
}

void ListElementCommon::ListWindowServices::Command(const std::string& name, const std::string& value,
                                                    const std::string& element, int32_t elementindex) {
    if (owner_.services_) owner_.services_->Command(name, value, element, elementindex, {});
}

void ListElementCommon::ListWindowServices::KeyDown(int32_t keyCode, int32_t shift) {
    if (owner_.interface_) owner_.interface_->KeyDown(keyCode, shift);
}

int32_t ListElementCommon::ListWindowServices::SceneIndex(const std::string& scene) {
    return owner_.SceneIndexOf(scene);
}

int32_t ListElementCommon::SceneIndexOf(const std::string& scene) {
    return interface_ ? interface_->GetSceneIndex(scene) : 0;
}

void ListElementCommon::SetElementVisible(bool visiblestate) {
    // Acts only on a real change: showing a visible element keeps its state, while showing a
    // hidden one makes it passive, whatever it was before hiding.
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
    // Sent after storing and painting, and not at all when an unforced call changes nothing.
    if (services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_, {});
}

void ListElementCommon::ReleaseCommon() {
    ReleaseControl();
    // Later commands from the list window find null here and are dropped.
    services_ = nullptr;
}

}  // namespace kv::skin
