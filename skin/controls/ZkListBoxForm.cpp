#include "skin/controls/ZkListBoxForm.h"

#include <cmath>

#include "skin/controls/ZkTextEdit.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

ZkListBoxForm::ZkListBoxForm(window::WindowLayer& layer, window::FontLibrary& fonts) : layer_(layer), fonts_(fonts) {}

ZkListBoxForm::~ZkListBoxForm() = default;

void ZkListBoxForm::ApplyLook(bool checkFont, double size) {
    forms::Look look = list_->GetLook();
    ApplyFormLook({TEBackcolor, TEFont, TEStyle, TEForeColor}, size, checkFont, interface_, fonts_, look);
    fontSize_ = size;
    list_->SetLook(look);
}

std::vector<ZkValue> ZkListBoxForm::OwnerValues() {
    const std::string scene = owner_ ? owner_->scene : std::string{};
    return {ZkValue{ownerIndex_}, ZkValue{scene}, ZkValue{services_ ? services_->SceneIndex(scene) : 0},
            ZkValue{owner_ ? owner_->BName : std::string{}}};
}

void ZkListBoxForm::CreateElement(ZkElement& owner, ZkInterface* interfaceobject, FormServices* services,
                                  int32_t elementindex, window::WindowId parentWindow, int32_t xOffset, int32_t yOffset,
                                  int32_t wOffset, int32_t hOffset, int32_t twipsPerPixelY) {
    owner_ = &owner;
    interface_ = interfaceobject;
    services_ = services;
    ownerIndex_ = elementindex;
    ownerName_ = owner.BName;
    ownerFunction_ = owner.BFunctionName;
    list_ = std::make_unique<forms::ListBox>(layer_, fonts_, MultiSelect, FullHeight);
    ApplyLook(true, double(twipsPerPixelY) * TEFontSize / 15.0);

    // The list's own box reaches one pixel above the window and two below it
    // (its frame); rows are counted over that box, the window shows the rest.
    const int32_t boxHeight = std::max(0, owner.BHeight + 2 + hOffset);
    const gfx2d::Rect rect = gfx2d::Rect::FromSize(owner.BLeft + xOffset, owner.BTop + yOffset,
                                                   std::max(0, owner.BWidth + wOffset), std::max(0, boxHeight - 3));
    // Rows that fit: points of the box's height over the font's size, one
    // row per 4/3 of it.
    elementsvisible =
        fontSize_ > 0
            ? static_cast<int32_t>(std::floor(double(boxHeight) * twipsPerPixelY / 20.0 / fontSize_ * 3.0 / 4.0))
            : 0;
    list_->Create(parentWindow, rect, owner.BName);

    list_->OnClick = [this] {
        if (suppressClick_) {
            suppressClick_ = false;
            return;
        }
        // A row clicked in a combo box's dropped list is the choice, as in
        // any list that drops down: the owner closes it at once.
        if (SendEventsToParent || (comboBoxListe && !selecting_)) {
            if (owner_ == nullptr) return;
            std::vector<ZkValue> v = OwnerValues();
            owner_->UniversalObjectBefehl("ListClick", v);
            return;
        }
        if (services_) services_->Command(ownerFunction_, "ListClicked", ownerName_, ownerIndex_);
    };
    list_->OnDblClick = [this] {
        if (owner_ == nullptr) return;
        std::vector<ZkValue> v = OwnerValues();
        owner_->UniversalObjectBefehl("ListDblClick", v);
    };
    list_->OnKeyPreview = [this](const window::KeyEvent& k) {
        // The window's key first, then the list's own key-down to the owner.
        if (comboBoxListe && k.keyCode >= 33 && k.keyCode <= 40) suppressClick_ = true;
        if (services_) services_->KeyDown(k.keyCode, k.shift);
        if (owner_ == nullptr) return;
        const std::string scene = owner_->scene;
        std::vector<ZkValue> v{ZkValue{ownerIndex_},
                               ZkValue{k.keyCode},
                               ZkValue{k.shift},
                               ZkValue{scene},
                               ZkValue{services_ ? services_->SceneIndex(scene) : 0},
                               ZkValue{owner_->BName}};
        owner_->UniversalObjectBefehl("ListKeyDown", v);
    };
    // A key that raised no click (a navigation key that moved nothing, or
    // moved only a multiple-selection list's caret) must not leave the
    // suppression to swallow the user's next click.
    list_->OnKeyHandled = [this](const window::KeyEvent&, bool) { suppressClick_ = false; };
}

void ZkListBoxForm::RefreshLB() {
    if (list_) ApplyLook(false, TEFontSize);
}

void ZkListBoxForm::SetSelectedIndex(int32_t Index, bool sendevent) {
    if (!list_) return;
    suppressClick_ = !sendevent;
    selecting_ = true;
    list_->SetListIndex(Index);
    selecting_ = false;
    suppressClick_ = false;
}

void ZkListBoxForm::UnloadAll() {
    owner_ = nullptr;
    interface_ = nullptr;
    services_ = nullptr;
}

}  // namespace kv::skin
