/*
 * Builds and drives a file chooser from a skin element's named settings. CreateElement stores the
 * engine's objects, makes the host with its control and reads the shortcuts and specials;
 * ShowUniDialogSave then turns the specials into a dialog definition, adds the user controls,
 * replays the queued commands and starts the dialog. Text commands arrive through
 * UniversalBefehlAusfuehrenMod, which either queues them for the next build or applies them to the
 * control at once. UnloadAll releases the host and forgets the engine's objects, after which
 * CreateElement has to run again to supply them.
 */
#include "skin/dialogs/ZkUnidialog.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "kv/unidialog/unidialog.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/dialogs/UniDialog.h"
#include "skin/engine/NumberText.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkTextMaster.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {

// Ends each name in the list from BuildSpecialNameList; ParseCntlNames cuts at the same mark, so a
// name must not contain it.
constexpr const char* kNameSeparator = "%$%";
// Stands in when the FILTER special is missing or its text is empty.
constexpr const char* kDefaultFilter = "All files (*.*)|*.*||";

// A whole number as automation reads it from text: blanks around a decimal
// number, fractions rounded to the nearest (halves to even). Nothing for text
// that is no number or lies beyond 32 bits.
std::optional<long> WholeNumber(const std::string& text) {
    const std::optional<double> v = NumberInText(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // Tested after rounding and before the cast, which would be undefined for a value that long
    // cannot hold: 2147483647.4 passes as 2147483647, while 2147483647.5 rounds up and is refused.
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<long>(r);
}

// The position of part in text at or after from, case ignored; npos if none.
std::size_t FindNoCase(const std::string& text, const std::string& part, std::size_t from) {
    // An empty part would match at every position, so it counts as not found.
    if (part.empty() || from > text.size()) return std::string::npos;
    for (std::size_t i = from; i + part.size() <= text.size(); ++i)
        if (cp1252::EqualNoCase(text.substr(i, part.size()), part)) return i;
    return std::string::npos;
}

struct Kind {
    const char* prefix;
    const char* word;
};
// The order must match the lists array in ShowUniDialogSave, which pairs each row with its name
// vector by index. It also sets the order in which the kinds are added to the dialog.
constexpr Kind kKinds[] = {{"Static_", "Static"},     {"Button_", "Button"},     {"Edit_", "Edit"},
                           {"CheckBox_", "CheckBox"}, {"ComboBox_", "ComboBox"}, {"ListBox_", "ListBox"}};

// The chooser's look from the skin: the pictures of the level's "unidialog"
// folder, the context menus' font and colours.
KV_UniDialog::Look SkinLook(const ZkInterface& skin) {
    KV_UniDialog::Look look;
    // A skin path ("pics\\grafike\\"), spelled as the file system has it.
    if (!skin.GrafikPath.empty())
        look.pictureFolder = NativeSkinPath(ZkToolBox2::AddPaths(skin.GrafikPath, "unidialog")).string();
    look.fontName = skin.contextFontName;
    look.fontSize = skin.contextFontSize;
    look.fontBold = skin.contextFontBold;
    // A colour that FormColour cannot give leaves the default of Look in place.
    if (auto c = FormColour(skin.contextBgColor)) look.back = *c;
    if (auto c = FormColour(skin.contextForeColor)) look.fore = *c;
    return look;
}

}  // namespace

ZkUnidialog::ZkUnidialog(ControlMaker maker) : maker_(std::move(maker)) {}

// Defined here, where UniDialog is a complete type, as destroying host_ requires.
ZkUnidialog::~ZkUnidialog() = default;

// Null both before the host exists and when the host was made without a control, so callers need
// only one test.
KV_UniDialog* ZkUnidialog::Control() const { return host_ ? host_->Control() : nullptr; }

void ZkUnidialog::EnsureHost() {
    // The control is made once and kept until UnloadAll. A failed load is not tried again either,
    // because the host is created even around a null control.
    if (host_) return;
    std::unique_ptr<KV_UniDialog> control;
    // A maker given to the constructor takes precedence, and the library is not loaded even if the
    // maker returns null.
    if (maker_)
        control = maker_();
    else if (engine_ != nullptr)
        control = LoadUniDialogControl(engine_->LibraryFolder().string());
    if (control && engine_ != nullptr) {
        // Events and the chooser's own steps run from the engine's window
        // pump; the chooser shows inside the program's background window.
        window::WindowLayer* layer = &engine_->Layer();
        // The lambda keeps a plain pointer, so the layer must outlive every use the control makes
        // of its poster.
        control->SetPoster([layer](std::function<void()> call) { layer->Post(std::move(call)); });
        const Hintergrund* bg = engine_->GetBGWindow();
        control->SetHostWindow(layer, engine_->Fonts(), bg != nullptr ? static_cast<long>(bg->hWnd()) : 0);
        if (const ZkInterface* i = engine_->InterfaceObject()) control->SetLook(SkinLook(*i));
    }
    host_ = std::make_unique<UniDialog>(std::move(control));
}

void ZkUnidialog::CreateElement(ZkElementContext& c) {
    textMaster_ = c.textMasterobject;
    interface_ = c.interfaceobject;
    engine_ = c.appmasterobject;
    if (c.record != nullptr) CopyTransferToElement(*this, *c.record);
    // Comes after engine_ is set, since EnsureHost takes the library folder, window layer, fonts
    // and look from it.
    EnsureHost();
    host_->SetName(BName);
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    std::string name, value;
    // Shortcuts and specials are numbered from 1, so the count itself is a valid index.
    for (int32_t i = 1; i <= r.GetShortcutNumber(); ++i)
        if (r.GetShortcut(i, name, value)) AddShortCut(name, value);
    for (int32_t i = 1; i <= r.GetSpecialNumber(); ++i)
        if (r.GetSpecial(i, name, value)) AddSpecial(name, value);
}

std::string ZkUnidialog::GetSpecialValue(const std::string& key) {
    // The first match wins, so a later special of the same name in other case is not seen. A
    // missing key gives the same empty text as an empty value, and the callers treat both alike.
    for (const auto& [name, value] : specials_)
        if (cp1252::EqualNoCase(name, key)) return value;
    return {};
}

// Walking the specials "Edit_a" and "TYP" gives "Edit_a%$%TYP%$%"; the last name gets its
// separator too.
std::string ZkUnidialog::BuildSpecialNameList() const {
    std::string list;
    for (const auto& row : specials_) list += row.first + kNameSeparator;
    return list;
}

// Collects the names that start with the prefix. In "Edit_a%$%Static_b%$%Edit_c%$%" the prefix
// "Edit_" is found at 0 and cut at 6, then found at 20 and cut at 26, which gives "Edit_a" and
// "Edit_c" and a count of 2.
int32_t ZkUnidialog::ParseCntlNames(const std::string& prefix, std::vector<std::string>& names) const {
    int32_t count = 0;
    std::size_t start = 0;
    while ((start = FindNoCase(specialNameList_, prefix, start)) != std::string::npos) {
        const std::size_t pos = specialNameList_.find(kNameSeparator, start);
        // The vector grows but never shrinks, so after a shorter run old names remain behind the
        // count. Callers must go by the returned count and not by the size.
        if (names.size() < static_cast<std::size_t>(count) + 1) names.resize(static_cast<std::size_t>(count) + 1);
        names[static_cast<std::size_t>(count)] = specialNameList_.substr(start, pos - start);
        ++count;
        if (pos == std::string::npos) break;
        // Going on from the separator guarantees progress, as the next search starts behind the
        // name just taken.
        start = pos;
    }
    return count;
}

// Splits at each "%" and keeps empty parts: "10%20%%" gives "10", "20", "" and "", so 4. Empty
// input answers 0 and leaves parts as it was.
int32_t ZkUnidialog::ParseCntlValues(const std::string& values, std::vector<std::string>& parts) {
    if (values.empty()) return 0;
    parts.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t cut = values.find('%', from);
        parts.push_back(values.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        if (cut == std::string::npos) break;
        from = cut + 1;
    }
    return static_cast<int32_t>(parts.size());
}

// Adds one control for each name, described by the eight parts of its special.
// "10%20%100%24%x%TRUE%y%NONE" becomes AddCntl with 10, 20, 100, 24, "x", -1 and "y", followed by
// an empty text. Without NONE, the last part is a key for the text master.
void ZkUnidialog::AddUserControls(const std::string& kindWord, const std::vector<std::string>& names, int32_t count) {
    KV_UniDialog* control = Control();
    // A place or size that is no number keeps the previous control's.
    long place[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < count && static_cast<std::size_t>(i) < names.size(); ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        std::vector<std::string> parts;
        // A value with more or fewer than eight parts drops the control, as does a missing
        // special.
        if (ParseCntlValues(GetSpecialValue(name), parts) != 8) continue;
        for (std::size_t k = 0; k < 4; ++k)
            if (auto v = WholeNumber(parts[k])) place[k] = *v;
        const bool autoSize = cp1252::EqualNoCase(parts[5], "TRUE");
        std::string text;
        if (!cp1252::EqualNoCase(parts[7], "NONE") && textMaster_ != nullptr) text = textMaster_->GetText(parts[7]);
        if (control == nullptr) continue;
        // The control takes its flags as numbers, -1 for true and 0 for false, here and in the
        // other calls.
        control->AddCntl(name, kindWord, place[0], place[1], place[2], place[3], parts[4], autoSize ? -1 : 0, parts[6]);
        control->SetText(name, text);
    }
}

// The order matters: CreateDialog opens the new definition, controls are added to it, queued
// commands then address those controls by name, and StartDialog comes last.
void ZkUnidialog::ShowUniDialogSave() {
    EnsureHost();
    host_->SetComObject(interface_);
    host_->SetName(BName);

    // Only OPEN selects the open dialog; a missing or different TYP passes 0 to CreateDialog.
    isOpenDialog_ = cp1252::EqualNoCase(GetSpecialValue("TYP"), "OPEN");
    isMultiSelection_ = cp1252::EqualNoCase(GetSpecialValue("MULTISELECTION"), "YES");
    const std::string filterKey = GetSpecialValue("FILTER");
    // The special holds a text key. Without a text master the key itself serves as the filter, and
    // the title below is found the same way.
    filterString_ = filterKey.empty() || textMaster_ == nullptr ? filterKey : textMaster_->GetText(filterKey);
    if (filterString_.empty()) filterString_ = kDefaultFilter;
    const std::string titleKey = GetSpecialValue("TITEL");
    dialogTitle_ = titleKey.empty() || textMaster_ == nullptr ? titleKey : textMaster_->GetText(titleKey);
    isPlacesBar_ = cp1252::EqualNoCase(GetSpecialValue("PLACESBAR"), "YES");

    // A chooser that is running (or no control at all) refuses a new
    // definition: nothing of it is touched and nothing is reported loaded.
    KV_UniDialog* control = Control();
    if (control == nullptr || !control->CreateDialog(isOpenDialog_ ? -1 : 0, isMultiSelection_ ? -1 : 0)) return;

    // Built anew for each show, so specials added since the last one are included.
    specialNameList_ = BuildSpecialNameList();
    std::vector<std::string>* lists[] = {&staticNames_,   &buttonNames_,   &editNames_,
                                         &checkBoxNames_, &comboBoxNames_, &listBoxNames_};
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        const int32_t n = ParseCntlNames(kKinds[k].prefix, *lists[k]);
        AddUserControls(kKinds[k].word, *lists[k], n);
    }
    if (isPlacesBar_) control->EnablePlacesBar();
    control->SetTitel(dialogTitle_);
    host_->SetTitle(dialogTitle_);
    control->SetDefFilter(filterString_);
    // The queues stay: every later build applies them again until the host
    // sends "ResetAddstring".
    for (const auto& e : comboScrollHeightQueue_)
        if (auto v = WholeNumber(e.CntlValue)) control->SetComboScrollHeight(e.NameID, *v);
    for (const auto& e : addStringQueue_) control->AddString(e.NameID, e.CntlValue);
    // Selections come after the strings, because an index needs its entries in the list. The
    // separate queues ensure this whatever order the commands arrived in.
    for (const auto& e : currentSelectionQueue_)
        if (auto v = WholeNumber(e.CntlValue)) control->SetCurrentSelection(e.NameID, *v);
    control->StartDialog();
    // Sent only after the dialog was built and started, so the receiver can already address its
    // controls.
    if (interface_ != nullptr) interface_->BefehlDown("UNIFDLG_DIALOGLOADED", "", BName, 0, "");
}

// Empties all three queues, although the command that calls it names only the strings.
void ZkUnidialog::ResetCntlQueues() {
    addStringQueue_.clear();
    comboScrollHeightQueue_.clear();
    currentSelectionQueue_.clear();
}

// Runs one text command, matched without case. Queries return text or a number; the other
// commands, an unknown one and a missing control all give an empty value.
ZkValue ZkUnidialog::UniversalBefehlAusfuehrenMod(const std::string& befehl, const std::string& parameter1,
                                                  const std::string& parameter2, const std::string&,
                                                  const std::string&) {
    // The queue commands work without a control: they only wait.
    if (cp1252::EqualNoCase(befehl, "ResetAddstring")) {
        ResetCntlQueues();
        return {};
    }
    if (cp1252::EqualNoCase(befehl, "ADDSTRING")) {
        addStringQueue_.push_back({parameter1, parameter2});
        return {};
    }
    if (cp1252::EqualNoCase(befehl, "SETCOMBOSCROLLHEIGHT")) {
        comboScrollHeightQueue_.push_back({parameter1, parameter2});
        return {};
    }
    if (cp1252::EqualNoCase(befehl, "SETCURRENTSELECTION")) {
        currentSelectionQueue_.push_back({parameter1, parameter2});
        return {};
    }
    KV_UniDialog* control = Control();
    if (control == nullptr) return {};
    // The commands from here on act on the control at once and are not queued, so a later build
    // does not repeat them.
    if (cp1252::EqualNoCase(befehl, "SETTEXT")) {
        control->SetText(parameter1, parameter2);
    } else if (cp1252::EqualNoCase(befehl, "GETTEXT")) {
        return control->GetText(parameter1);
    } else if (cp1252::EqualNoCase(befehl, "SETCHECK")) {
        control->SetCheck(parameter1, cp1252::EqualNoCase(parameter2, "CHECKED") ? -1 : 0);
    } else if (cp1252::EqualNoCase(befehl, "GETCHECK")) {
        return std::string(control->GetCheck(parameter1) ? "CHECKED" : "UNCHECKED");
    } else if (cp1252::EqualNoCase(befehl, "SETDEFPATHANDFILE")) {
        control->SetDefPathAndFile(parameter1);
    } else if (cp1252::EqualNoCase(befehl, "STARTDIALOG")) {
        control->StartDialog();
    } else if (cp1252::EqualNoCase(befehl, "ENDDIALOG")) {
        control->EndDialog("CANCEL");
    } else if (cp1252::EqualNoCase(befehl, "GETSELECTEDFILENAME")) {
        return control->GetSelectedFileName();
    } else if (cp1252::EqualNoCase(befehl, "GETFILENAMECOUNT")) {
        return static_cast<int32_t>(control->GetFileNameCount());
    } else if (cp1252::EqualNoCase(befehl, "GETFILENAME")) {
        // An index that is no number falls through to the empty value at the end.
        if (auto index = WholeNumber(parameter1)) return control->GetFileName(*index);
    } else if (cp1252::EqualNoCase(befehl, "GETCURRENTSELECTION")) {
        return static_cast<int32_t>(control->GetCurrentSelection(parameter1));
    } else if (cp1252::EqualNoCase(befehl, "SETDEFDIRECTORY")) {
        control->SetInitialDirectory(parameter1);
    }
    return {};
}

// A second, smaller command path whose words carry the UNIFDLG_ prefix; other commands are
// ignored.
void ZkUnidialog::UniFileDlgBefehlDownAusfuehren(const std::string& command, const std::string& value) {
    KV_UniDialog* control = Control();
    if (control == nullptr) return;
    if (cp1252::EqualNoCase(command, "UNIFDLG_SETINITIALDIRECTORY"))
        control->SetInitialDirectory(value);
    else if (cp1252::EqualNoCase(command, "UNIFDLG_SETDEFPATHANDFILE"))
        control->SetDefPathAndFile(value);
    else if (cp1252::EqualNoCase(command, "UNIFDLG_STARTDIALOG"))
        control->StartDialog();
}

int32_t ZkUnidialog::GetDialogHwnd() {
    KV_UniDialog* control = Control();
    // An empty title also answers 0, even if the control has a window.
    if (control == nullptr || dialogTitle_.empty()) return 0;
    return static_cast<int32_t>(control->GetHWnd());
}

void ZkUnidialog::KillDialogByOK() {
    // Goes through the host, which copes with a null control itself, so only the host needs a
    // test.
    if (host_) host_->OKDialog();
}

void ZkUnidialog::KillDialogByCancel() {
    if (host_) host_->KillDialog();
}

void ZkUnidialog::DialogSelectAll() {
    if (KV_UniDialog* control = Control()) control->SelectAndGetAll();
}

// The host is unloaded and released while engine_ is still set, because its control uses the
// engine's window layer. Once engine_ is null, EnsureHost can get a control only from the maker.
void ZkUnidialog::UnloadAll() {
    textMaster_ = nullptr;
    if (host_) host_->UnloadAll();
    host_.reset();
    interface_ = nullptr;
    engine_ = nullptr;
    specials_.clear();
    shortcuts_.clear();
}

}  // namespace kv::skin
