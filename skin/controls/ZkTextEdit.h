#pragma once
// The text field element and its host form. The element draws no text: its
// host form, a child window of the scene window at the element's rectangle,
// holds a text box of the forms library (single-line, or multi-line with
// "Multiline" = "TRUE") and reports to the host: every change that is not a
// silent one as the element's command with "textChanged", the loss of the
// focus (and Enter in a single-line field) as the universal event
// "LostFocus". Only Escape, and Enter in a single-line field, reach the
// program's keys while the field has the focus. Skin texts are Windows-1252:
// the members convert, and typed characters the set lacks are refused.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kv/skin/database.h"
#include "platform/forms/TextBox.h"
#include "skin/controls/ControlElement.h"

namespace kv::skin {

class ZkBitmap;

// What the skin's forms (text fields, list forms) report; tests replace it
// with a recording one.
class FormServices {
public:
    virtual ~FormServices() = default;
    // The element's command (empty scroller value).
    virtual void Command(const std::string& name, const std::string& value, const std::string& element,
                         int32_t elementindex) = 0;
    virtual void KeyDown(int32_t keyCode, int32_t shift) = 0;
    // The universal event "LostFocus" with the element index.
    virtual void LostFocus(int32_t elementindex) = 0;
    virtual int32_t SceneIndex(const std::string& scene) = 0;
};

class EngineFormServices : public FormServices {
public:
    explicit EngineFormServices(ZkInterface* interfaceobject) : interface_(interfaceobject) {}
    void Command(const std::string& name, const std::string& value, const std::string& element,
                 int32_t elementindex) override;
    void KeyDown(int32_t keyCode, int32_t shift) override;
    void LostFocus(int32_t elementindex) override;
    int32_t SceneIndex(const std::string& scene) override;

private:
    ZkInterface* interface_;
};

// Bold, italic, strike-out and underline from style words: "Normal",
// "Standard" or nothing switch all off; otherwise the words "Bold",
// "Italic", "Strikethru", "underline" are looked for in that order, each
// found one switching its attribute on, until the first one missing.
// Attributes not switched on keep what they had.
void ApplyStyleWords(const std::string& words, window::FontSpec& font);
// A form's colour text ("&H" and hex digits, 0x00BBGGRR after RGBHexen) as
// an opaque surface colour; nothing for a text that is no colour.
std::optional<gfx2d::Color> FormColour(const std::string& text);

// A form's display settings as the skin writes them; ApplyFormLook
// normalises the colour texts it reads and may replace an unusable font by
// the interface's fallback (checkFont).
struct FormLookSettings {
    std::string& backcolor;
    std::string& font;
    const std::string& style;
    std::string& forecolor;
};
void ApplyFormLook(FormLookSettings settings, double pointSize, bool checkFont, ZkInterface* interfaceobject,
                   window::FontLibrary& fonts, forms::Look& look);

// The host form: a window in the field's back colour with the text box.
class ZkTextEditHost : public forms::Form {
public:
    static constexpr int32_t kDefaultMaxLength = 32000;

    ZkTextEditHost(window::WindowLayer& layer, window::FontLibrary& fonts, bool multiLine);
    ~ZkTextEditHost() override;

    // ---- display settings, written before CreateElement
    std::string TEAlignment;
    std::string TEBackcolor;
    std::string TEFont;
    std::string TEStyle;
    int32_t TEFontSize = 0;
    std::string TEForeColor;
    std::string TEText;  // the initial text or text key; after RefreshTE the shown text

    // Builds the field in the scene window (hidden) and shows the initial
    // text, which reports "textChanged" when there is one.
    void CreateElement(ZkElement& owner, ZkInterface* interfaceobject, FormServices* services, TextKeyResolver* texts,
                       int32_t elementindex, window::WindowId sceneWindow);
    void RefreshTE();
    void Set_SignString(const std::string& signstring) { SignString = signstring; }
    std::string Get_EditText() const;
    std::string Get_EditSelectedText() const;
    int32_t Set_EditTextSilent(const std::string& TextString);
    int32_t Set_MaxLength(int32_t length) {
        MaxTextLength = length;
        return 0;
    }
    void UnloadAll();

    bool MultiLine() const { return multiLine_; }
    forms::TextBox& Text1() { return *text1_; }
    int32_t SavedCaret() const { return savedCaret_; }
    std::string SignString;
    int32_t MaxTextLength = kDefaultMaxLength;

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;

private:
    void ApplyLook(bool checkFont);
    void TextChanged();
    // The caret blinks on the layer's clock: while the box has the focus a
    // call posted to each pump of the layer ticks it.
    void KeepBlinking();

    bool multiLine_;
    std::unique_ptr<forms::TextBox> text1_;
    ZkInterface* interface_ = nullptr;
    FormServices* services_ = nullptr;
    std::string ownerName_, ownerFunction_;
    int32_t ownerIndex_ = 0;
    bool silentChange_ = false;
    int32_t savedCaret_ = 0;
    gfx2d::Color formBack_ = 0xFFFFFFFF;
    bool blinking_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the posted ticks
};

class ZkTextEdit : public ControlElement {
public:
    ZkTextEdit();
    ~ZkTextEdit() override;

    bool MultilineFlag = false;
    bool HasContextMenu = false;

    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void SetElementVisible(bool visiblestate) override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = false) override;
    void UnloadAll() override;

    // ---- the field's members
    std::string GetTEText() override;
    void SetTEText(const std::string& text, bool Refresh);
    std::string GetSelectedText() { return GetEditSelectedText(); }
    void SetTEAlignment(const std::string& v, bool Refresh);
    void SetTEBackcolor(const std::string& v, bool Refresh);
    void SetTEFont(const std::string& v, bool Refresh);
    void SetTEStyle(const std::string& v, bool Refresh);
    void SetTEFontSize(int32_t v, bool Refresh);
    void SetTEForeColor(const std::string& v, bool Refresh);
    std::string GetTEAlignment() const;
    std::string GetTEBackcolor() const;
    std::string GetTEFont() const;
    std::string GetTEStyle() const;
    int32_t GetTEFontSize() const;
    std::string GetTEForeColor() const;
    void RefreshElement();
    std::string GetEditText() override;
    std::string GetEditSelectedText() override;
    int32_t SetEditTextSilent(const std::string& text) override;
    void SetSignString(const std::string& signstring) override;
    int32_t SetMaxLength(int32_t length) override;

    void SetServices(FormServices* services) { services_ = services; }
    ZkTextEditHost* HostForm() const { return host_.get(); }

private:
    void MakeHost();

    TextKeyResolver* texts_ = nullptr;
    // Settings read at creation, handed to the host form once it is made.
    std::unique_ptr<ZkTextEditHost> host_;
    std::unique_ptr<ZkBitmap> invisible_;
    std::unique_ptr<EngineFormServices> ownServices_;
    FormServices* services_ = nullptr;
    std::string alignment_, backcolor_, font_, style_, forecolor_, text_;
    int32_t fontSize_ = 0;
};

}  // namespace kv::skin
