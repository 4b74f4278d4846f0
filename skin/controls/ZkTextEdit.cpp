/*
 * Turns the settings of a skin record into a live edit field and carries what the user does in it
 * back to the engine. ZkTextEdit gathers the settings and their defaults in CreateElement and
 * builds a ZkTextEditHost as soon as it has a canvas. From then on the TE fields of the host are
 * the current settings, which the element's setters write and ApplyFormLook turns into the look of
 * the box. Events of the box arrive through callbacks set in the host and leave through
 * FormServices. UnloadAll cuts that link before it destroys the host.
 */
#include "skin/controls/ZkTextEdit.h"

#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "kv/xml/cp1252.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/SdlBackend.h"
#include "skin/controls/ValueText.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/ZkImage.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkTextMaster.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {

// The fonts of the process when the engine gives none (tests, a bare element).
window::FontLibrary& FallbackFonts() {
    // Built on the first call and kept until the process ends, because a host holds its font
    // library by reference for as long as it lives.
    static window::FontLibrary fonts;
    return fonts;
}

// The face that measures one line of a single-line field.
constexpr const char* kProbeFont = "Arial";

}  // namespace

// ---------------------------------------------------------------- services and texts

void EngineFormServices::Command(const std::string& name, const std::string& value, const std::string& element,
                                 int32_t elementindex) {
    // Without an interface the report is dropped, so callers need no check of their own; the other
    // methods here keep the same rule.
    if (interface_) interface_->BefehlDown(name, value, element, elementindex, std::string{});
}

void EngineFormServices::KeyDown(int32_t keyCode, int32_t shift) {
    if (interface_) interface_->KeyDown(keyCode, shift);
}

int32_t EngineFormServices::SceneIndex(const std::string& scene) {
    // Without an interface the answer is 0, which a caller cannot tell from a real index 0.
    return interface_ ? interface_->GetSceneIndex(scene) : 0;
}

void EngineFormServices::LostFocus(int32_t elementindex) {
    if (interface_ == nullptr) return;
    std::vector<ZkValue> values{ZkValue{elementindex}};
    interface_->SendUniversalereignis("LostFocus", values);
}

// The text is normalised first and parsed afterwards. An empty result lets the callers keep the
// colour they already had instead of painting a default.
std::optional<gfx2d::Color> FormColour(const std::string& text) {
    const std::optional<uint32_t> c = ParseColourText(ZkToolBox2::RGBHexen(text));
    if (!c) return std::nullopt;
    return gfx2d::OpaqueFromBgr(*c);
}

// The checks are nested, so a later word counts only if all earlier ones are there: "Bold Italic"
// sets both, "Italic" alone changes nothing, and "Bold underline" sets bold only, because the
// missing "Italic" ends the search.
void ApplyStyleWords(const std::string& words, window::FontSpec& font) {
    if (words.empty() || cp1252::EqualNoCase(words, "Normal") || cp1252::EqualNoCase(words, "Standard")) {
        font.bold = font.italic = font.strikeOut = font.underline = false;
        return;
    }
    if (!cp1252::ContainsNoCase(words, "Bold")) return;
    font.bold = true;
    if (!cp1252::ContainsNoCase(words, "Italic")) return;
    font.italic = true;
    if (!cp1252::ContainsNoCase(words, "Strikethru")) return;
    font.strikeOut = true;
    if (cp1252::ContainsNoCase(words, "underline")) font.underline = true;
}

// The settings hold references, so normalised colours and a replaced font are written back into
// the caller's own fields. Fields of the look that are not set here keep their values, which is
// why callers pass in the present look.
void ApplyFormLook(FormLookSettings settings, double pointSize, bool checkFont, ZkInterface* interfaceobject,
                   window::FontLibrary& fonts, forms::Look& look) {
    settings.backcolor = ZkToolBox2::RGBHexen(settings.backcolor);
    if (auto c = FormColour(settings.backcolor)) look.back = *c;
    if (checkFont) {
        // With an interface its own check decides, otherwise the font library is asked. The font
        // is replaced only if the interface names a fallback; without one the unusable name is
        // passed on as it is.
        const bool usable =
            interfaceobject ? interfaceobject->CheckFont(settings.font) : fonts.IsInstalled(settings.font);
        if (!usable && interfaceobject && !interfaceobject->NotSchrift.empty())
            settings.font = interfaceobject->NotSchrift;
    }
    look.font.family = settings.font;
    ApplyStyleWords(settings.style, look.font);
    // Rounded to whole points and never below 1: a size of 0 or -5 becomes 1.
    look.font.pointSize = std::max(1, static_cast<int32_t>(std::lround(pointSize)));
    settings.forecolor = ZkToolBox2::RGBHexen(settings.forecolor);
    // Like the back colour, a text that is no colour leaves the look's present value.
    if (auto c = FormColour(settings.forecolor)) look.fore = *c;
}

// ---------------------------------------------------------------- the host form

ZkTextEditHost::ZkTextEditHost(window::WindowLayer& layer, window::FontLibrary& fonts, bool multiLine)
    : Form(layer, fonts), multiLine_(multiLine), text1_(std::make_unique<forms::TextBox>(layer, fonts, multiLine)) {}

ZkTextEditHost::~ZkTextEditHost() {
    // The text box's window is a child of the form's: it goes first.
    text1_.reset();
}

// Fills the whole form, which shows wherever the box does not cover it, as above and below a
// centred single line.
void ZkTextEditHost::Paint(const gfx2d::SurfaceView& s) { gfx2d::Fill(s, s.GetBounds(), formBack_); }

// Starts from the look the box has now, so attributes the settings do not mention survive. The
// references given to ApplyFormLook are the host's TE fields, so a font replaced here stays
// replaced for later refreshes.
void ZkTextEditHost::ApplyLook(bool checkFont) {
    forms::Look look = text1_->GetLook();
    ApplyFormLook({TEBackcolor, TEFont, TEStyle, TEForeColor}, TEFontSize, checkFont, interface_, fonts_, look);
    text1_->SetLook(look);
}

// The links to the owner and the callbacks are set before the text is, because setting the first
// text already runs TextChanged and reports through them.
void ZkTextEditHost::CreateElement(ZkElement& owner, ZkInterface* interfaceobject, FormServices* services,
                                   TextKeyResolver* texts, int32_t elementindex, window::WindowId sceneWindow) {
    MaxTextLength = kDefaultMaxLength;
    interface_ = interfaceobject;
    services_ = services;
    // Name and function are copied here, so "textChanged" goes on reporting the values the owner
    // had at creation.
    ownerIndex_ = elementindex;
    ownerName_ = owner.BName;
    ownerFunction_ = owner.BFunctionName;
    // The form's own background keeps this colour; RefreshTE recolours only the box.
    if (auto c = FormColour(TEBackcolor)) formBack_ = *c;
    Create(sceneWindow, gfx2d::Rect::FromSize(owner.BLeft, owner.BTop, owner.BWidth, owner.BHeight), owner.BName);
    ApplyLook(true);

    forms::TextBox& box = *text1_;
    // Runs for keys while the box has the focus. Enter in a single-line field gives two reports,
    // the key first and then the lost focus, although nothing here takes the focus away. The caret
    // is noted each time so that a silent change can put it back.
    box.OnKeyPreview = [this](const window::KeyEvent& k) {
        const bool passes = k.keyCode == window::vk::kEscape || (!multiLine_ && k.keyCode == window::vk::kReturn);
        if (passes && services_) services_->KeyDown(k.keyCode, k.shift);
        if (!multiLine_ && k.keyCode == window::vk::kReturn && services_) services_->LostFocus(ownerIndex_);
        savedCaret_ = text1_->Caret();
    };
    box.OnChange = [this] { TextChanged(); };
    box.OnLostFocus = [this] {
        if (services_) services_->LostFocus(ownerIndex_);
    };
    // The blinking stops by itself when the focus is lost, so it has to be started again each time
    // the focus comes.
    box.OnFocus = [this] { KeepBlinking(); };
    // Skin texts are Windows-1252: what the set lacks cannot be typed.
    box.Accepts = [](char32_t c) { return window::SdlBackend::Cp1252FromUnicode(static_cast<uint32_t>(c)) != 0; };

    // The box first fills the whole form; a multi-line box stays that way.
    box.Create(Window(), gfx2d::Rect::FromSize(0, 0, owner.BWidth, owner.BHeight), "Text1");
    box.Show(true);
    if (!multiLine_) {
        // A single-line box is one line of the probe face high, centred in
        // the element when that line is lower than the element.
        window::FontSpec probe{kProbeFont, TEFontSize};
        // The height depends on the probe face and the size, not on the field's own font. With an
        // element 40 high and a line of 16 the box starts at (40 - 16) / 2 = 12; a line as high as
        // the element or higher leaves the box at full size.
        const int32_t line = fonts_.Measure(probe, "Testypsilon").height;
        if (line > 0 && line < owner.BHeight)
            box.SetRect(gfx2d::Rect::FromSize(0, (owner.BHeight - line) / 2, owner.BWidth, line));
    }
    if (texts != nullptr) {
        // TEText may be a key or plain text: an empty answer means there is no text for it, and it
        // is shown as written.
        const std::string resolved = texts->GetText(TEText);
        if (!resolved.empty()) TEText = resolved;
    }
    box.SetText(xml::Cp1252ToUtf8(TEText));
}

// The flag allows one posted call at a time; without it, losing and regaining the focus before the
// next pump would start a second chain and double the ticks.
void ZkTextEditHost::KeepBlinking() {
    if (blinking_) return;
    blinking_ = true;
    // The posted call can outlive the host. Only the weak pointer, captured by value, may be
    // looked at before it is known that the host still exists.
    const std::weak_ptr<bool> alive = alive_;
    layer_.Post([this, alive] {
        if (alive.expired()) return;
        // Cleared before the focus test, so that a chain ending here can be started again, and so
        // that the call of KeepBlinking below does not return at once.
        blinking_ = false;
        if (!text1_ || !text1_->HasFocus()) return;
        text1_->Tick();
        KeepBlinking();
    });
}

void ZkTextEditHost::TextChanged() {
    // Reached from within Set_EditTextSilent: the flag is used up here and no command is sent.
    if (silentChange_) {
        // The caret goes back where the user left it, or to the end.
        silentChange_ = false;
        // With a saved caret of 7 and a new text of 4 characters the caret lands at 4.
        text1_->SetCaret(savedCaret_ > text1_->Length() ? text1_->Length() : savedCaret_);
        return;
    }
    savedCaret_ = text1_->Caret();
    if (services_) services_->Command(ownerFunction_, "textChanged", ownerName_, ownerIndex_);
}

// The font is not checked again, so a name set after creation is used as given. The text goes from
// the box into TEText, which overwrites whatever was stored there.
void ZkTextEditHost::RefreshTE() {
    ApplyLook(false);
    TEText = Get_EditText();
}

std::string ZkTextEditHost::Get_EditText() const { return xml::Utf8ToCp1252(text1_->Text()); }

std::string ZkTextEditHost::Get_EditSelectedText() const { return xml::Utf8ToCp1252(text1_->SelectedText()); }

int32_t ZkTextEditHost::Set_EditTextSilent(const std::string& TextString) {
    // The flag has to be up before SetText, since the change is reported during that call.
    silentChange_ = true;
    text1_->SetText(xml::Cp1252ToUtf8(TextString));
    // The same text again raises no change; the next one by the user must
    // still be reported.
    silentChange_ = false;
    return 0;
}

// After this the callbacks find no services and do nothing, so events raised while the windows are
// torn down reach nobody.
void ZkTextEditHost::UnloadAll() {
    interface_ = nullptr;
    services_ = nullptr;
}

// ---------------------------------------------------------------- the element

ZkTextEdit::ZkTextEdit() = default;
// Defined here, where ZkBitmap is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
ZkTextEdit::~ZkTextEdit() = default;

void ZkTextEdit::CreateElement(ZkElementContext& c) {
    TakeContext(c);
    texts_ = c.textMasterobject;
    // Services set beforehand through SetServices are kept; otherwise the element makes and owns a
    // set that reports to its interface.
    if (services_ == nullptr) {
        ownServices_ = std::make_unique<EngineFormServices>(interface_);
        services_ = ownServices_.get();
    }
    // Without a record no defaults are filled in and no host is made here.
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    TakeRecord(r);
    if (!r.Invisible.empty() && c.bitmaps != nullptr)
        if (ZkTransferBitmap* record = c.bitmaps->Get(r.Invisible)) {
            invisible_ = std::make_unique<ZkBitmap>();
            invisible_->CreateBitmap(*record, interface_, false);
        }
    // A stored "passive" or "invisible" wins over the record's state.
    TakeStoredState(r.State);
    // Multiline must be known before SetLeinwand below, because the host takes it in its
    // constructor and cannot change it later.
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        if (cp1252::EqualNoCase(name, "CONTEXTMENU"))
            HasContextMenu = true;  // built by the context menu family; a field never opens it
        else if (cp1252::EqualNoCase(name, "Multiline") && cp1252::EqualNoCase(value, "TRUE"))
            MultilineFlag = true;
    });
    alignment_ = GetSpecialValue("ALIGNMENT");
    if (alignment_.empty()) alignment_ = "CENTER";
    backcolor_ = GetSpecialValue("BACKCOLOR");
    if (backcolor_.empty()) backcolor_ = "&HFFFFFF";
    font_ = GetSpecialValue("FONT");
    if (font_.empty()) font_ = "ARIAL";
    style_ = GetSpecialValue("STYLE");
    if (style_.empty() || cp1252::EqualNoCase(style_, "NORMAL")) style_ = "STANDARD";
    const auto size = ParseControlValue(GetSpecialValue("FontSize"));
    // A text that is no number, a size of a million or more, or one that rounds to 0, such as 0.2,
    // ends up as 8. A negative size passes here and is raised to 1 in ApplyFormLook.
    fontSize_ = size && std::abs(*size) < 1e6 ? RoundHalfEven(*size) : 0;
    if (fontSize_ == 0) fontSize_ = 8;
    forecolor_ = GetSpecialValue("ForeColor");
    if (forecolor_.empty()) forecolor_ = "&H000000";
    text_ = GetSpecialValue("Text");
    // Last, because with a canvas this builds the host from the settings read above.
    if (c.canvas != nullptr) SetLeinwand(c.canvas);
}

// The first canvas creates the host; a later one only moves its window, and only if the parent
// really differs. A null canvas leaves the host where it is.
void ZkTextEdit::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    if (F == nullptr) return;
    if (host_ == nullptr)
        MakeHost();
    else if (host_->Window() != window::kNoWindow && F->Layer().Parent(host_->Window()) != F->hwnd())
        host_->SetParent(F->hwnd());
}

void ZkTextEdit::MakeHost() {
    window::FontLibrary& fonts = interface_ && interface_->Fonts() ? *interface_->Fonts() : FallbackFonts();
    // Stored in host_ before its CreateElement runs, so a handler of the "textChanged" sent from
    // there can already read the field through the element.
    host_ = std::make_unique<ZkTextEditHost>(canvas_->Layer(), fonts, MultilineFlag);
    host_->TEAlignment = alignment_;
    host_->TEBackcolor = backcolor_;
    host_->TEFont = font_;
    host_->TEStyle = style_;
    host_->TEFontSize = fontSize_;
    host_->TEForeColor = forecolor_;
    host_->TEText = text_;
    host_->CreateElement(*this, interface_, services_, texts_, elementIndex_, canvas_->hwnd());
}

void ZkTextEdit::LoadGraphics(ZkSourceMaster* sourcemaster) {
    if (invisible_) invisible_->LoadGraphics(sourcemaster, false);
}

void ZkTextEdit::Paint() {
    if (host_ == nullptr) return;
    // Position and parent are passed on at each paint, so a moved element takes its window along
    // only once it is painted.
    host_->SetRect(gfx2d::Rect::FromSize(BLeft, BTop, BWidth, BHeight));
    if (canvas_ != nullptr) host_->SetParent(canvas_->hwnd());
    if (BStatus == kPassive) {
        host_->Show(true);
    } else {
        // In other states the window has to be hidden, as it would otherwise stay over the scene;
        // of those states only kInvisible has a picture to draw.
        host_->Show(false);
        if (BStatus == kInvisible && invisible_ && canvas_ != nullptr)
            invisible_->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
    }
}

// Leaves BStatus alone, so the next Paint decides again from the state.
void ZkTextEdit::SetElementVisible(bool visiblestate) {
    if (host_) host_->Show(visiblestate);
}

void ZkTextEdit::SetElementState(int32_t& State, bool Paintforceflag, bool /*fromfade*/) {
    if (!Paintforceflag && State == BStatus) return;
    SetState(State);
    Paint();
}

// The command goes out after the repaint, and not at all when the state is unchanged and no paint
// is forced.
void ZkTextEdit::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    if (!Paintforceflag && State == BStatus) return;
    SetState(State);
    Paint();
    if (services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

void ZkTextEdit::UnloadAll() {
    // The order matters: the host drops its links first, then its windows go, and only then are
    // the element's own links released.
    if (host_) host_->UnloadAll();
    host_.reset();
    ReleaseControl();
    texts_ = nullptr;
    // With the pointer cleared, a new CreateElement makes its own services again; replaced ones
    // must be set anew before it.
    services_ = nullptr;
    if (invisible_) {
        invisible_->UnloadAll();
        invisible_.reset();
    }
}

// ---------------------------------------------------------------- the field's members

std::string ZkTextEdit::GetTEText() { return host_ ? host_->Get_EditText() : std::string{}; }

// The box shows its text only from creation on: a new TEText is kept (and
// taken back from the box at the next refresh), never shown.
void ZkTextEdit::SetTEText(const std::string& text, bool Refresh) {
    // Settings live in the host alone, so without one the value is lost and the getters return
    // empty text or 0. This holds for the setters below too.
    if (host_) host_->TEText = text;
    if (Refresh) RefreshElement();
}

void ZkTextEdit::SetTEAlignment(const std::string& v, bool Refresh) {
    if (host_) host_->TEAlignment = v;
    if (Refresh) RefreshElement();
}
void ZkTextEdit::SetTEBackcolor(const std::string& v, bool Refresh) {
    if (host_) host_->TEBackcolor = ZkToolBox2::RGBHexen(v);
    if (Refresh) RefreshElement();
}
void ZkTextEdit::SetTEFont(const std::string& v, bool Refresh) {
    if (host_) host_->TEFont = v;
    if (Refresh) RefreshElement();
}
void ZkTextEdit::SetTEStyle(const std::string& v, bool Refresh) {
    if (host_) host_->TEStyle = v;
    if (Refresh) RefreshElement();
}
void ZkTextEdit::SetTEFontSize(int32_t v, bool Refresh) {
    // Stored as given and returned that way by GetTEFontSize, even where the look raises it to 1.
    if (host_) host_->TEFontSize = v;
    if (Refresh) RefreshElement();
}
void ZkTextEdit::SetTEForeColor(const std::string& v, bool Refresh) {
    if (host_) host_->TEForeColor = ZkToolBox2::RGBHexen(v);
    if (Refresh) RefreshElement();
}
std::string ZkTextEdit::GetTEAlignment() const { return host_ ? host_->TEAlignment : std::string{}; }
std::string ZkTextEdit::GetTEBackcolor() const { return host_ ? host_->TEBackcolor : std::string{}; }
std::string ZkTextEdit::GetTEFont() const { return host_ ? host_->TEFont : std::string{}; }
std::string ZkTextEdit::GetTEStyle() const { return host_ ? host_->TEStyle : std::string{}; }
int32_t ZkTextEdit::GetTEFontSize() const { return host_ ? host_->TEFontSize : 0; }
std::string ZkTextEdit::GetTEForeColor() const { return host_ ? host_->TEForeColor : std::string{}; }

void ZkTextEdit::RefreshElement() {
    if (host_) host_->RefreshTE();
}

std::string ZkTextEdit::GetEditText() { return host_ ? host_->Get_EditText() : std::string{}; }
std::string ZkTextEdit::GetEditSelectedText() { return host_ ? host_->Get_EditSelectedText() : std::string{}; }
int32_t ZkTextEdit::SetEditTextSilent(const std::string& text) { return host_ ? host_->Set_EditTextSilent(text) : 0; }
void ZkTextEdit::SetSignString(const std::string& signstring) {
    if (host_) host_->Set_SignString(signstring);
}
int32_t ZkTextEdit::SetMaxLength(int32_t length) { return host_ ? host_->Set_MaxLength(length) : 0; }

}  // namespace kv::skin
