/*
 * Turns a skin record's specials into two picture tables and a set of menus, then answers the
 * host's requests by picture name or menu number. While the base class creates the element,
 * TakeSpecial builds the menus; the picture tables are read afterwards by numbered key.
 * LoadGraphics has to run before a picture lookup gives anything but 0.
 */
#include "skin/widgets/ZkSamplePool.h"

#include <cstdio>

#include "common/CaseFolding.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/ZkContextMenu.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

std::string SamplePoolPictureKey(const std::string& prefix, int32_t i) {
    char number[16];
    // Number 7 gives "07" and 100 gives "100"; the buffer holds any 32-bit number.
    std::snprintf(number, sizeof number, "%02d", int(i));
    return prefix + number;
}

ZkSamplePool::ZkSamplePool() : MusicWidget(FormsOf(MusicWidgetKind::SamplePool)) {}
ZkSamplePool::~ZkSamplePool() = default;

void ZkSamplePool::CreateElement(ZkElementContext& c) {
    MusicWidget::CreateElement(c);
    if (c.record == nullptr) return;
    ReadPictures(c, "icon", icons_);
    ReadPictures(c, "bg", backgrounds_);
}

void ZkSamplePool::TakeSpecial(ZkElementContext& c, const std::string& name, const std::string& value) {
    int32_t slot = 0;
    if (cp1252::EqualNoCase(name, "CONTEXTMENU") || cp1252::EqualNoCase(name, "CONTEXTMENU1"))
        slot = 1;
    else if (cp1252::EqualNoCase(name, "CONTEXTMENU2"))
        slot = 2;
    else if (cp1252::EqualNoCase(name, "CONTEXTMENU3"))
        slot = 3;
    // Other names are passed over here; CreateElement looks up the picture keys itself.
    if (slot == 0) return;
    // A later special for the same slot replaces the menu.
    std::unique_ptr<ZkContextMenu>& menu = menus_[slot - 1];
    if (menu) menu->UnloadAll();
    menu = BuildContextMenu(c, value, this, nullptr);
}

void ZkSamplePool::ReadPictures(ZkElementContext& c, const std::string& prefix, std::vector<Picture>& into) {
    into.clear();
    for (int32_t i = 1; i <= kMostPictures; ++i) {
        const std::string name = GetSpecialValue(SamplePoolPictureKey(prefix, i));
        // Keys 01, 02 and 04 give two pictures, as the missing 03 ends the search.
        if (name.empty()) break;
        // An entry is kept even if its bitmap is null, so index i always belongs to number i + 1.
        into.push_back(Picture{name, CreateBitmapObject(c.bitmaps, name, Interface())});
    }
}

void ZkSamplePool::LoadGraphics(ZkSourceMaster* sourcemaster) {
    MusicWidget::LoadGraphics(sourcemaster);
    for (auto* table : {&icons_, &backgrounds_})
        for (Picture& p : *table)
            if (p.bitmap) p.bitmap->LoadGraphics(sourcemaster, false);
}

const ZkBitmap* ZkSamplePool::Find(const std::string& bitmapName) const {
    if (cp1252::EqualNoCase(bitmapName, "passive")) return PassivePicture();
    const std::vector<Picture>* table = nullptr;
    std::string prefix;
    // "icon" is tested first, so a name holding both words is looked up among the icons only.
    if (cp1252::ContainsNoCase(bitmapName, "icon")) {
        table = &icons_;
        prefix = "icon";
    } else if (cp1252::ContainsNoCase(bitmapName, "BG")) {
        table = &backgrounds_;
        prefix = "bg";
    } else {
        return nullptr;
    }
    // The whole key must match: "ICON03" finds index 2, but "icon3" finds nothing.
    for (size_t i = 0; i < table->size(); ++i)
        if (cp1252::EqualNoCase(bitmapName, SamplePoolPictureKey(prefix, int32_t(i) + 1)))
            return (*table)[i].bitmap.get();
    return nullptr;
}

int32_t ZkSamplePool::GetMemDC(const std::string& bitmapName) {
    const ZkBitmap* b = Find(bitmapName);
    return b != nullptr && b->loaded ? b->memdc : 0;
}

int32_t ZkSamplePool::GetMemDCHeight(const std::string& bitmapName) {
    const ZkBitmap* b = Find(bitmapName);
    return b != nullptr && b->loaded ? b->memTop : 0;
}

ZkContextMenu* ZkSamplePool::Menu(int32_t slot) const {
    return slot >= 1 && slot <= kMenus ? menus_[slot - 1].get() : nullptr;
}

int32_t ZkSamplePool::OpenContextmenu(int32_t number) {
    ZkContextMenu* menu = Menu(number == 2 || number == 3 ? number : 1);
    if (menu == nullptr) return 0;
    window::WindowLayer* layer = Layer();
    if (layer == nullptr) return 0;
    const gfx2d::Point at = layer->CursorPos();
    // The menu gets the current layer just before it opens, and the cursor position comes from
    // that same layer.
    menu->SetLayer(layer);
    return menu->ShowContext(at.x, at.y);
}

void ZkSamplePool::UnloadAll() {
    for (auto& menu : menus_) {
        if (menu) menu->UnloadAll();
        menu.reset();
    }
    MusicWidget::UnloadAll();
    // With the tables empty, later lookups of icons and backgrounds answer 0.
    icons_.clear();
    backgrounds_.clear();
}

}  // namespace kv::skin
