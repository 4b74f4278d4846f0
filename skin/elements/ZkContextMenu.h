#pragma once
// Context menus: a CONTEXTMENU record's up to ten entries (a text key each),
// opened by the element that names the record, and the two ways of showing
// them. The list is a borderless pop-up that opens at a screen point and
// reports later through StopContextList; the plain popup opens at the cursor
// and runs a nested pump of the window layer until it closes. Either way the
// host gets exactly one "Kontextmenu" per opening, its value the chosen
// entry's key or empty, its element name the menu record's name.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/elements/ContextMenuWindow.h"
#include "skin/elements/ElementServices.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ZkContextMenu;

// Rows 1..10 are the entries: column 1 the text shown, column 2 the key.
using ContextMenuTable = std::array<std::array<std::string, 3>, 11>;

// The list presentation.
class ZkContextListForm {
public:
    ZkContextListForm(window::WindowLayer& layer, window::FontLibrary* fonts);
    void SetParentobject(ZkContextMenu* parentob) { parent_ = parentob; }
    ZkContextMenu* Parentobject() const { return parent_; }
    void CreateElement(const std::string& skinpath, const ContextMenuTable& table);
    // Builds and sizes the list in the look the interface keeps; a measure
    // set before replaces the font library's.
    void MakeMenue(const ZkInterface* interfaceobject);
    void SetMeasure(TextMeasure measure) { measure_ = std::move(measure); }
    // Shows the list with the window's top left corner at the screen point;
    // answers 0 at once (the choice comes through the parent's StopContextList).
    int32_t ShowmenU(int32_t x, int32_t y);
    // The key of the entry a list row shows; empty for -1 and rows it lacks.
    std::string GetMenuS(int32_t row) const;
    // Cuts the link to the parent: a report after this reaches nobody.
    void UnloadAll() { parent_ = nullptr; }
    void Hide();

    // The list box in the window's pixels (it starts at -1, -1, so its frame
    // and its right-hand margin lie outside the window).
    gfx2d::Rect ListRect() const { return listRect_; }
    const std::vector<int32_t>& RowEntry() const { return rowEntry_; }
    ContextMenuWindow* Window() const { return window_.get(); }

private:
    window::WindowLayer& layer_;
    window::FontLibrary* fonts_;
    ContextMenuTable table_{};
    TextMeasure measure_;
    std::vector<int32_t> rowEntry_;
    std::vector<ContextMenuWindow::Row> rows_;
    gfx2d::Rect listRect_ = gfx2d::Rect::FromSize(-1, -1, 35, 3);
    ContextMenuLook look_;
    ZkContextMenu* parent_ = nullptr;
    std::unique_ptr<ContextMenuWindow> window_;
};

// The plain popup: item 0 always shows entry 1, item k (1..9) entry k + 1
// when that entry has a text. Codes: -1 none, 1 item 0, k + 2 item k.
class KontextSkin2 {
public:
    KontextSkin2(window::WindowLayer& layer, window::FontLibrary* fonts) : layer_(layer), fonts_(fonts) {}
    void CreateElement(const std::string& skinpath, const ContextMenuTable& table);
    void MakeMenue(const ZkInterface* interfaceobject = nullptr);
    void SetMeasure(TextMeasure measure) { measure_ = std::move(measure); }
    // Opens at the cursor (x and y are not used) and returns when the menu
    // has closed, with the chosen item's code.
    int32_t ShowmenU(int32_t x, int32_t y);
    static std::string GetMenuS(const ContextMenuTable& table, int32_t code);
    std::string GetMenuS(int32_t code) const { return GetMenuS(table_, code); }
    void UnloadAll() {}
    // The items as built: (code, caption).
    const std::vector<std::pair<int32_t, std::string>>& Items() const { return items_; }

private:
    window::WindowLayer& layer_;
    window::FontLibrary* fonts_;
    ContextMenuTable table_{};
    TextMeasure measure_;
    ContextMenuLook look_;
    std::vector<std::pair<int32_t, std::string>> items_;
};

// The skinned popup of the classic desktop is the plain popup here (same codes).
using KontextSkin1 = KontextSkin2;

class ZkContextMenu : public ZkElement {
public:
    enum class Presentation { Skinned, Plain, List };

    ZkContextMenu() = default;
    ~ZkContextMenu() override;

    // The factory's own instance of a CONTEXTMENU record is never built: it
    // stays empty and answers every protocol call with nothing.
    using ZkElement::CreateElement;
    // Builds the menu from its record for the element that owns it. Entry
    // texts come from the text table (the key itself without one).
    void CreateElement(const ZkTransferbutton& transferButton, ZkElement* caller, ZkInterface* interfaceobject,
                       ZkTextMaster* texts = nullptr);
    // Shows the menu at the screen point. The plain popup answers its code
    // after the command has gone out; the list answers 0 at once. A menu never
    // built, or one without a single entry text, opens nothing (-1).
    int32_t ShowContext(int32_t x, int32_t y);
    // The list's report: closes it, then sends the command once.
    void StopContextList(int32_t row);
    void Set_ModalTimer_CallBackObject(void* /*o*/, int32_t /*timeConst_ms*/) {}
    std::string GetSpecialValue(const std::string& key) override;
    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }
    // Closes a list still open without sending and forgets every reference.
    void UnloadAll() override;

    bool Built() const { return built_; }
    Presentation Choice() const;
    const ContextMenuTable& MenuTable() const { return table_; }
    bool NoSkinFlag() const { return noSkin_; }
    bool ContextListFlag() const { return contextList_; }
    ZkElement* CallerElement() const { return caller_; }
    ZkContextListForm* OpenList() const { return list_.get(); }

    // ---- what the surroundings provide
    void SetServices(ElementServices* services) { services_ = services; }
    void SetLayer(window::WindowLayer* layer) { layer_ = layer; }
    void SetFonts(window::FontLibrary* fonts) { fonts_ = fonts; }
    // Replaces the font library's measure of the presentations (tests).
    void SetMeasure(TextMeasure measure) { measure_ = std::move(measure); }

private:
    void Send(const std::string& key);

    ZkInterface* interface_ = nullptr;
    ZkElement* caller_ = nullptr;
    std::string applicationPath_;
    ContextMenuTable table_{};
    bool noSkin_ = false, contextList_ = false, built_ = false;
    std::vector<std::pair<std::string, std::string>> specials_{{}}, shortcuts_{{}};
    std::unique_ptr<ZkContextListForm> list_;
    // Lists closed from their own report, freed on the next opening or with
    // the menu (the report runs inside the list's window handler).
    std::vector<std::unique_ptr<ZkContextListForm>> closed_;
    std::unique_ptr<EngineServices> ownServices_;
    ElementServices* services_ = nullptr;
    window::WindowLayer* layer_ = nullptr;
    window::FontLibrary* fonts_ = nullptr;
    TextMeasure measure_;
};

// The menu of the CONTEXTMENU record named, built for its owning element;
// null when the skin has no such record (the owner then opens nothing).
std::unique_ptr<ZkContextMenu> BuildContextMenu(const ZkElementContext& c, const std::string& recordName,
                                                ZkElement* caller, ElementServices* services);

// A skin coordinate special (a menu's start point): a whole finite number,
// rounded halves to even; false for anything else.
bool ReadSkinCoordinate(const std::string& text, int32_t& out);

// A screen point for a menu from a skin coordinate of the element's scene:
// the scene window's client point mapped to the screen. Without a scene
// window, the scene's place by the skin on the background window.
gfx2d::Point ContextMenuScreenPoint(ZkSceneWindow* canvas, ZkInterface* interfaceobject, const std::string& scene,
                                    int32_t x, int32_t y);

}  // namespace kv::skin
