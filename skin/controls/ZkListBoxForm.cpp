#include "skin/controls/ZkListBoxForm.h"

#include <cmath>

#include "platform/gfx2d/Blit.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

ZkListBoxForm::~ZkListBoxForm() { list_.reset(); }

void ZkListBoxForm::Paint(const gfx2d::SurfaceView& s) { gfx2d::fill(s, s.bounds(), look_.back); }

void ZkListBoxForm::ApplyLook(bool checkFont, double size) {
    forms::Look look = list_->GetLook();
    ApplyFormLook({TEBackcolor, TEFont, TEStyle, TEForeColor}, size, checkFont, interface_, fonts_, look);
    fontSize_ = size;
    list_->SetLook(look);
}

std::vector<ZkValue> ZkListBoxForm::OwnerValues(int32_t first) {
    const std::string scene = owner_ ? owner_->scene : std::string{};
    return {ZkValue{first}, ZkValue{scene}, ZkValue{services_ ? services_->sceneIndex(scene) : 0},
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
    look_.back = list_->GetLook().back;

    const gfx2d::Rect listRect =
        gfx2d::Rect::FromSize(-1, -1, owner.BWidth + 30 + wOffset, owner.BHeight + 2 + hOffset);
    // Rows that fit: points of the list's height over the font's size, one
    // row per 4/3 of it.
    elementsvisible = fontSize_ > 0 ? static_cast<int32_t>(std::floor(double(listRect.height()) * twipsPerPixelY /
                                                                      20.0 / fontSize_ * 3.0 / 4.0))
                                    : 0;
    Create(parentWindow,
           gfx2d::Rect::FromSize(owner.BLeft + xOffset, owner.BTop + yOffset, listRect.width() - 30,
                                 listRect.height() - 3),
           owner.BName + " list");
    list_->Create(Window(), listRect, "List1");
    list_->Show(true);

    list_->OnClick = [this] {
        if (suppressClick_) {
            suppressClick_ = false;
            return;
        }
        if (SendEventsToParent) {
            if (owner_ == nullptr) return;
            std::vector<ZkValue> v = OwnerValues(ownerIndex_);
            owner_->UniversalObjectBefehl("ListClick", v);
            return;
        }
        if (services_) services_->command(ownerFunction_, "ListClicked", ownerName_, ownerIndex_);
    };
    list_->OnDblClick = [this] {
        if (owner_ == nullptr) return;
        std::vector<ZkValue> v = OwnerValues(ownerIndex_);
        owner_->UniversalObjectBefehl("ListDblClick", v);
    };
    list_->OnKeyPreview = [this](const window::KeyEvent& k) {
        // The form's key first, then the list's own key-down to the owner.
        if (comboBoxListe && k.keyCode >= 33 && k.keyCode <= 40) suppressClick_ = true;
        if (services_) services_->KeyDown(k.keyCode, k.shift);
        if (owner_ == nullptr) return;
        const std::string scene = owner_->scene;
        std::vector<ZkValue> v{ZkValue{ownerIndex_},
                               ZkValue{k.keyCode},
                               ZkValue{k.shift},
                               ZkValue{scene},
                               ZkValue{services_ ? services_->sceneIndex(scene) : 0},
                               ZkValue{owner_->BName}};
        owner_->UniversalObjectBefehl("ListKeyDown", v);
    };
    // A navigation key that moved nothing raised no click: the suppression
    // must not swallow the user's next one.
    list_->OnKeyHandled = [this](const window::KeyEvent&, bool moved) {
        if (!moved) suppressClick_ = false;
    };
}

void ZkListBoxForm::RefreshLB() {
    if (list_) ApplyLook(false, TEFontSize);
}

void ZkListBoxForm::SetSelectedIndex(int32_t Index, bool sendevent) {
    if (!list_) return;
    suppressClick_ = !sendevent;
    list_->SetListIndex(Index);
    suppressClick_ = false;
}

void ZkListBoxForm::UnloadAll() {
    owner_ = nullptr;
    interface_ = nullptr;
    services_ = nullptr;
}

}  // namespace kv::skin
