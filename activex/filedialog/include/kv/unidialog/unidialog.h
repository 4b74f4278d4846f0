#pragma once
// The universal file chooser as the skin library sees it: one abstract class
// and the one C factory that makes it (the library is loaded with dlopen and
// looked up by that name).

#include <cstdint>
#include <functional>
#include <string>

namespace kv::window {
class WindowLayer;
class FontLibrary;
}  // namespace kv::window

// One event of the chooser: event word, name and state ("DialogEnd", "", 1).
using KvUniDialogEventFn = std::function<void(const std::string&, const std::string&, long)>;
// Runs a call later, in order, from the host's main loop and never inside a
// call the host is making into the chooser.
using KvUniDialogPostFn = std::function<void(std::function<void()>)>;

class KV_UniDialog {
public:
    virtual ~KV_UniDialog() = default;

    virtual bool LoadDialog(const std::string& strDialogID) = 0;
    virtual bool StartDialog() = 0;
    virtual bool SetText(const std::string& strNameID, const std::string& strText) = 0;
    virtual std::string GetText(const std::string& strNameID) = 0;
    virtual std::string GetSelectedFileName() = 0;
    virtual long GetFileNameCount() = 0;
    virtual std::string GetFileName(long lFileNameIndex) = 0;
    virtual bool GetCheck(const std::string& strNameID) = 0;
    virtual void SetCheck(const std::string& strNameID, long bChecked) = 0;
    virtual void SetInitialDirectory(const std::string& strInitialPath) = 0;
    virtual void SetDefPathAndFile(const std::string& pstrPathAndFile) = 0;
    virtual bool OpenXmlFile(const std::string& pstrXmlFile) = 0;
    virtual void SetDefFilter(const std::string& pstrDefFilter) = 0;
    virtual void SetDefExtension(const std::string& pstrDefExtension) = 0;
    virtual void SetTitel(const std::string& strTitel) = 0;
    virtual void EnableWindow(long bEnable, const std::string& pstrNameId) = 0;
    virtual void EndDialog(const std::string& pstrEndType) = 0;
    virtual long GetFileListHWnd() = 0;
    virtual long GetHWnd() = 0;
    virtual void SetWindowPos(long lPosX, long lPosY) = 0;
    virtual void SelectAndGetAll() = 0;
    virtual void AddCntl(const std::string& strNameID, const std::string& strTyp, long lLeft, long lTop, long lWidth,
                         long lHeight, const std::string& strAlignment, long bAutoSize,
                         const std::string& strStyle) = 0;
    virtual bool CreateDialog(long bOpen, long bMultiSelection) = 0;
    virtual long GetCntlHwnd(const std::string& strNameID) = 0;
    virtual void EnablePlacesBar() = 0;
    virtual void AddString(const std::string& strNameID, const std::string& strText) = 0;
    virtual void SetComboScrollHeight(const std::string& strNameID, long lHeight) = 0;
    virtual void SetCurrentSelection(const std::string& strNameID, long lIndex) = 0;
    virtual long GetCurrentSelection(const std::string& strNameID) = 0;

    // Host wiring: where events go, and how calls are deferred to the pump.
    // Without a poster nothing is delivered.
    virtual void SetEventSink(KvUniDialogEventFn sink) = 0;
    virtual void SetPoster(KvUniDialogPostFn post) = 0;
    // The window layer the chooser is shown in, as a child of parentWindow;
    // without one the chooser runs unseen (driven by EndDialog alone).
    virtual void SetHostWindow(kv::window::WindowLayer* layer, kv::window::FontLibrary* fonts, long parentWindow) = 0;

    // ---- the skin's look: the chooser's pictures and the font and colours
    // of the skin's context menus. Unset, or a picture missing: flat fills.
    struct Look {
        // Holds frame.bmp, caption.bmp, button.bmp and field.bmp, each drawn
        // nine-slice stretched (corners kept, edges and middle stretched).
        std::string pictureFolder;
        std::string fontName;  // "" keeps the window layer's default
        int32_t fontSize = 0;  // points; 0 keeps the default
        bool fontBold = false;
        uint32_t back = 0;  // 0xAARRGGBB; alpha 0: the built-in colour
        uint32_t fore = 0;
    };
    virtual void SetLook(const Look& /*look*/) {}
};

#define KV_UNIDIALOG_API __attribute__((visibility("default")))

extern "C" {
// A new chooser control; the caller owns it and deletes it.
KV_UNIDIALOG_API KV_UniDialog* KV_UniDialog_Create();
}
