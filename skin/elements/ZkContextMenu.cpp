/*
 * Builds context menus from skin records, shows them and sends the chosen entry's key to the host.
 * ZkContextMenu::CreateElement fills a table of ten entries, and ShowContext copies it into a new
 * presentation object for each opening. The plain popup waits in its own pump loop, so its key is
 * sent before ShowContext returns. The list returns at once, and its window's choose handler later
 * calls StopContextList, which closes the list and sends.
 */
#include "skin/elements/ZkContextMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkTextMaster.h"

namespace kv::skin {

namespace {

// Pause between two pumps while the plain popup waits, so that the wait does not keep the
// processor busy.
constexpr uint32_t kPopupPollMs = 10;

// "context01" .. "context10" (case ignored): the entry number, else 0.
int32_t EntryNumber(const std::string& name) {
    // The fixed length of nine demands two digits: "Context07" gives 7, while "context7" gives 0
    // here and "context11" fails the range test below.
    if (name.size() != 9 || !cp1252::EqualNoCase(name.substr(0, 7), "context")) return 0;
    if (!std::isdigit(static_cast<unsigned char>(name[7])) || !std::isdigit(static_cast<unsigned char>(name[8])))
        return 0;
    const int32_t n = (name[7] - '0') * 10 + (name[8] - '0');
    return n >= 1 && n <= 10 ? n : 0;
}

TextMeasure MeasureFor(const TextMeasure& given, window::FontLibrary* fonts, const ContextMenuLook& look) {
    return given ? given : FontMeasure(fonts, look.font);
}

}  // namespace

std::unique_ptr<ZkContextMenu> BuildContextMenu(const ZkElementContext& c, const std::string& recordName,
                                                ZkElement* caller, ElementServices* services) {
    ZkTransferbutton* record = c.buttons != nullptr ? c.buttons->Get(recordName) : nullptr;
    if (record == nullptr) return nullptr;
    auto menu = std::make_unique<ZkContextMenu>();
    // Services and layer go in before CreateElement, which hands the layer to the services it
    // makes itself and falls back on those only when none were set.
    menu->SetServices(services);
    if (c.canvas != nullptr) menu->SetLayer(&c.canvas->Layer());
    menu->CreateElement(*record, caller, c.interfaceobject, c.textMasterobject);
    return menu;
}

bool ReadSkinCoordinate(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The number must reach the end of the text, so "12px" fails, and the 1e9 bound keeps the
    // rounded value within int32_t. On failure out is left untouched; on success 2.5 becomes 2 and
    // 3.5 becomes 4.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = RoundHalfEven(v);
    return true;
}

gfx2d::Point ContextMenuScreenPoint(ZkSceneWindow* canvas, ZkInterface* interfaceobject, const std::string& scene,
                                    int32_t x, int32_t y) {
    if (canvas != nullptr && canvas->Layer().Exists(canvas->hwnd()))
        return canvas->Layer().ClientToScreen(canvas->hwnd(), gfx2d::Point{x, y});
    // With neither a live scene window nor an interface, the skin coordinate comes back unchanged.
    if (interfaceobject == nullptr) return {x, y};
    return {interfaceobject->GetSceneLeft("") + interfaceobject->GetSceneLeft(scene) + x,
            interfaceobject->GetSceneTop("") + interfaceobject->GetSceneTop(scene) + y};
}

// ---------------------------------------------------------------- the list

ZkContextListForm::ZkContextListForm(window::WindowLayer& layer, window::FontLibrary* fonts)
    : layer_(layer), fonts_(fonts) {}

void ZkContextListForm::CreateElement(const std::string& /*skinpath*/, const ContextMenuTable& table) {
    table_ = table;
}

// Needs the table from CreateElement, and runs once per table because it pads the texts in place.
// Entries without text get no row, and rowEntry_ remembers which entry each row shows: with texts
// in entries 1, 3 and 7, rows 0, 1 and 2 map to 1, 3 and 7.
void ZkContextListForm::MakeMenue(const ZkInterface* interfaceobject) {
    look_ = ContextMenuLookOf(interfaceobject);
    const TextMeasure measure = MeasureFor(measure_, fonts_, look_);
    int32_t widest = 0, total = 0;
    rows_.clear();
    rowEntry_.clear();
    for (int32_t n = 1; n <= 10; ++n) {
        std::string& text = table_[size_t(n)][1];
        if (text.empty()) continue;
        text = "  " + text + "  ";
        const window::TextExtent e = measure(text);
        widest = std::max(widest, e.width);
        total += e.height;
        rows_.push_back({text, e.height});
        rowEntry_.push_back(n);
    }
    // For a widest text of 100 and a total height of 45 the box is 135 by 48, and ShowmenU opens a
    // window of 103 by 46 over it.
    listRect_ = gfx2d::Rect::FromSize(-1, -1, widest + 35, total + 3);
}

int32_t ZkContextListForm::ShowmenU(int32_t x, int32_t y) {
    window_ = std::make_unique<ContextMenuWindow>(layer_, fonts_, look_);
    window_->SetRows(rows_);
    // The parent is looked up when the choice arrives, not when the handler is set, so UnloadAll
    // can silence a window that is already open.
    window_->SetChooseHandler([this](int32_t row) {
        if (parent_ != nullptr) parent_->StopContextList(row);
    });
    window_->Open(gfx2d::Rect::FromSize(x, y, listRect_.Width() - 32, listRect_.Height() - 2));
    return 0;
}

// Turns a visible row back into its table entry. An empty answer stands for no choice and is sent
// to the host as it is.
std::string ZkContextListForm::GetMenuS(int32_t row) const {
    if (row < 0 || size_t(row) >= rowEntry_.size()) return {};
    return table_[size_t(rowEntry_[size_t(row)])][2];
}

// The window object outlives the closing; it is freed only with the form or when ShowmenU replaces
// it.
void ZkContextListForm::Hide() {
    if (window_) window_->Close();
}

// ---------------------------------------------------------------- the plain popup

void KontextSkin2::CreateElement(const std::string& /*skinpath*/, const ContextMenuTable& table) { table_ = table; }

void KontextSkin2::MakeMenue(const ZkInterface* interfaceobject) {
    look_ = ContextMenuLookOf(interfaceobject);
    items_.clear();
    // Item 0 is added even when entry 1 has no text, so the item list is never empty after this
    // call and code 1 stays bound to entry 1.
    items_.emplace_back(1, table_[1][1] + std::string(7, ' '));
    // Entry n gets the code n + 1, so entry 2 has code 3 and entry 10 has code 11. Skipped entries
    // leave gaps in the codes but do not shift them.
    for (int32_t n = 2; n <= 10; ++n)
        if (!table_[size_t(n)][1].empty()) items_.emplace_back(n + 1, table_[size_t(n)][1] + std::string(6, ' '));
}

int32_t KontextSkin2::ShowmenU(int32_t /*x*/, int32_t /*y*/) {
    // Happens only when MakeMenue has not run.
    if (items_.empty()) return -1;
    const TextMeasure measure = MeasureFor(measure_, fonts_, look_);
    std::vector<ContextMenuWindow::Row> rows;
    int32_t widest = 0, total = 0;
    for (const auto& [code, caption] : items_) {
        const std::string shown = "  " + caption;
        const window::TextExtent e = measure(shown);
        widest = std::max(widest, e.width);
        total += e.height;
        rows.push_back({shown, e.height});
    }
    ContextMenuWindow menu(layer_, fonts_, look_);
    menu.SetRows(std::move(rows));
    int32_t chosen = -1;
    bool done = false;
    // Captures locals by reference, which holds because the menu window is itself a local and is
    // closed before they go. With texts in entries 2 and 5 the item codes are 1, 3 and 6, so row 2
    // yields 6, which GetMenuS resolves to entry 5.
    menu.SetChooseHandler([&](int32_t row) {
        chosen = row >= 0 && size_t(row) < items_.size() ? items_[size_t(row)].first : -1;
        done = true;
    });
    const gfx2d::Point at = layer_.CursorPos();
    menu.Open(gfx2d::Rect::FromSize(at.x, at.y, widest + 8, total + 2));
    // The menu's own loop: the caller's main loop waits until it closes.
    while (!done) {
        // A pump that answers false ends the wait without a choice, and the result is then -1.
        if (!layer_.Pump()) break;
        // The handler may have run inside the pump, so done is tested again to skip a needless
        // sleep after the choice.
        if (!done) layer_.GetClock().SleepMs(kPopupPollMs);
    }
    menu.Close();
    return done ? chosen : -1;
}

// Reverses the numbering of MakeMenue: code 3 gives the key of entry 2 and code 11 that of entry
// 10. Other codes outside the range, such as -1, give an empty key.
std::string KontextSkin2::GetMenuS(const ContextMenuTable& table, int32_t code) {
    if (code == 1) return table[1][2];
    if (code >= 2 && code <= 11) return table[size_t(code - 1)][2];
    return {};
}

// ---------------------------------------------------------------- the element

ZkContextMenu::~ZkContextMenu() { UnloadAll(); }

void ZkContextMenu::CreateElement(const ZkTransferbutton& r, ZkElement* caller, ZkInterface* interfaceobject,
                                  ZkTextMaster* texts) {
    interface_ = interfaceobject;
    applicationPath_ = interfaceobject ? interfaceobject->appPath : std::string{};
    // A font library set beforehand takes precedence over the interface's.
    if (interfaceobject != nullptr && fonts_ == nullptr) fonts_ = interfaceobject->Fonts();
    ownServices_ = std::make_unique<EngineServices>(interfaceobject, layer_);
    if (services_ == nullptr) services_ = ownServices_.get();
    CopyTransferToElement(*this, r);
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        // A special "context03" puts its value into row 3 as the key and the text looked up for
        // that key beside it. If the same entry is named twice, the later one wins.
        if (const int32_t n = EntryNumber(name)) {
            table_[size_t(n)][2] = value;
            table_[size_t(n)][1] = texts != nullptr ? texts->GetText(value) : value;
        } else if (cp1252::EqualNoCase(name, "useNoSkin")) {
            // The two flags can only be switched on here; a value other than TRUE leaves them as
            // they were.
            if (cp1252::EqualNoCase(value, "TRUE")) noSkin_ = true;
        } else if (cp1252::EqualNoCase(name, "useContextList")) {
            if (cp1252::EqualNoCase(value, "TRUE")) contextList_ = true;
        }
    });
    caller_ = caller;
    built_ = true;
}

// Either the interface's setting or the record's own flag is enough. Plain is tested first, so it
// wins when both kinds are set; ShowContext treats Skinned and Plain alike.
ZkContextMenu::Presentation ZkContextMenu::Choice() const {
    if ((interface_ != nullptr && interface_->useNoSkin) || noSkin_) return Presentation::Plain;
    if ((interface_ != nullptr && interface_->useContextList) || contextList_) return Presentation::List;
    return Presentation::Skinned;
}

int32_t ZkContextMenu::ShowContext(int32_t x, int32_t y) {
    // A menu never built has nothing to show. One without entry texts still
    // opens (a popup with its blank first item, a list of no rows), so its
    // owner always hears back through "Kontextmenu".
    if (!built_ || layer_ == nullptr) return -1;
    closed_.clear();
    const std::string skinPath = applicationPath_ + "kvskn.skn";
    if (Choice() != Presentation::List) {
        KontextSkin2 popup(*layer_, fonts_);
        popup.SetMeasure(measure_);
        popup.CreateElement(skinPath, table_);
        popup.MakeMenue(interface_);
        const int32_t code = popup.ShowmenU(x, y);
        Send(popup.GetMenuS(code));
        popup.UnloadAll();
        return code;
    }
    // A list still open from an earlier opening goes without a report.
    if (list_) {
        list_->UnloadAll();
        list_->Hide();
        closed_.push_back(std::move(list_));
    }
    // The order of the calls matters: MakeMenue measures the copied table with the measure set
    // here, and ShowmenU takes its rows and size from MakeMenue.
    list_ = std::make_unique<ZkContextListForm>(*layer_, fonts_);
    list_->SetParentobject(this);
    list_->SetMeasure(measure_);
    list_->CreateElement(skinPath, table_);
    list_->MakeMenue(interface_);
    return list_->ShowmenU(x, y);
}

void ZkContextMenu::StopContextList(int32_t row) {
    std::string key;
    if (list_) {
        key = list_->GetMenuS(row);
        // The link goes first: closing takes the focus from the list, and a
        // report it raises then reaches nobody.
        list_->UnloadAll();
        list_->Hide();
        // Freed later: this call runs inside the list's own window handler.
        closed_.push_back(std::move(list_));
    }
    // The list has already left list_, so OpenList answers null while the host handles the
    // command.
    Send(key);
}

void ZkContextMenu::Send(const std::string& key) {
    if (services_ != nullptr) services_->Command("Kontextmenu", key, BName, 0);
}

std::string ZkContextMenu::GetSpecialValue(const std::string& key) {
    // Blank names are skipped, so an empty key never matches the blank pair that UnloadAll leaves
    // in the vector. Among equal names the first one answers.
    for (const auto& [name, value] : specials_)
        if (!name.empty() && cp1252::EqualNoCase(name, key)) return value;
    return {};
}

void ZkContextMenu::UnloadAll() {
    if (list_) {
        list_->UnloadAll();
        list_->Hide();
        list_.reset();
    }
    closed_.clear();
    caller_ = nullptr;
    interface_ = nullptr;
    // Must come before the own services are freed, or services_ would point at a destroyed object.
    // Services set from outside are kept and serve a later CreateElement.
    if (services_ == ownServices_.get()) services_ = nullptr;
    ownServices_.reset();
    // From here ShowContext answers -1 until the menu is built again.
    built_ = false;
    specials_.assign(1, {});
    shortcuts_.assign(1, {});
}

}  // namespace kv::skin
