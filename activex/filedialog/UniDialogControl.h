#pragma once
// The chooser control behind the library's interface: the definition (kind,
// switches, extra controls), the run of one chooser, its answer and its
// events, which always reach the host through the poster.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "activex/filedialog/Chooser.h"
#include "activex/filedialog/ChooserWindow.h"
#include "activex/filedialog/ControlList.h"
#include "activex/filedialog/NotificationFilter.h"
#include "activex/filedialog/TypeAhead.h"
#include "kv/unidialog/unidialog.h"
#include "kv/xml/document.h"

namespace kv::filedialog {

class UniDialogControl final : public KV_UniDialog, private ChooserListener {
public:
    static constexpr const char* kNoDialogText = "ERROR: NO DIALOG OPENED!!";
    static constexpr const char* kOutOfIndexText = "out of index!!!!!";

    UniDialogControl();
    ~UniDialogControl() override;

    bool LoadDialog(const std::string& strDialogID) override;
    bool StartDialog() override;
    bool SetText(const std::string& strNameID, const std::string& strText) override;
    std::string GetText(const std::string& strNameID) override;
    std::string GetSelectedFileName() override;
    long GetFileNameCount() override;
    std::string GetFileName(long lFileNameIndex) override;
    bool GetCheck(const std::string& strNameID) override;
    void SetCheck(const std::string& strNameID, long bChecked) override;
    void SetInitialDirectory(const std::string& strInitialPath) override;
    void SetDefPathAndFile(const std::string& pstrPathAndFile) override;
    bool OpenXmlFile(const std::string& pstrXmlFile) override;
    void SetDefFilter(const std::string& pstrDefFilter) override;
    void SetDefExtension(const std::string& pstrDefExtension) override;
    void SetTitel(const std::string& strTitel) override;
    void EnableWindow(long bEnable, const std::string& pstrNameId) override;
    void EndDialog(const std::string& pstrEndType) override;
    long GetFileListHWnd() override;
    long GetHWnd() override;
    void SetWindowPos(long lPosX, long lPosY) override;
    void SelectAndGetAll() override;
    void AddCntl(const std::string& strNameID, const std::string& strTyp, long lLeft, long lTop, long lWidth,
                 long lHeight, const std::string& strAlignment, long bAutoSize, const std::string& strStyle) override;
    bool CreateDialog(long bOpen, long bMultiSelection) override;
    long GetCntlHwnd(const std::string& strNameID) override;
    void EnablePlacesBar() override;
    void AddString(const std::string& strNameID, const std::string& strText) override;
    void SetComboScrollHeight(const std::string& strNameID, long lHeight) override;
    void SetCurrentSelection(const std::string& strNameID, long lIndex) override;
    long GetCurrentSelection(const std::string& strNameID) override;
    void SetEventSink(KvUniDialogEventFn sink) override;
    void SetPoster(KvUniDialogPostFn post) override;
    void SetHostWindow(kv::window::WindowLayer* layer, kv::window::FontLibrary* fonts, long parentWindow) override;
    void SetLook(const Look& look) override { look_ = look; }

    // State the window and the tests read.
    bool Running() const { return running_; }
    bool IsOpen() const { return open_; }
    bool MultiSelection() const { return multiSelection_; }
    bool PlacesBar() const { return placesBar_; }
    bool SwitchOn(StdSwitch s) const { return switches_[static_cast<std::size_t>(s)]; }
    const ControlList* Controls() const { return list_.get(); }
    ControlList* Controls() { return list_.get(); }
    // The chooser of the running dialog once it is built (at the first pump
    // after StartDialog), else null.
    Chooser* ActiveChooser() { return running_ ? chooser_.get() : nullptr; }
    // Extra controls' clicks, raised by the window.
    void ExtraButtonClicked(const std::string& nameId);
    void ExtraCheckBoxClicked(const std::string& nameId);
    void ExtraSelectionChanged(const std::string& nameId, int index);
    // The chooser's window while it shows, else null.
    ChooserWindow* Window() { return window_.get(); }

private:
    void OnFileNameChanged(const std::string& path) override;
    void OnFolderChanged(const std::string& folder) override;
    void OnTypeChanged(int oneBasedIndex) override;
    void OnClosed(bool ok) override;

    void Raise(const DialogEvent& e);
    void Post(std::function<void()> call);
    void BuildChooser();
    void SyncWindow();
    void RepaintWindow();
    bool ReadDefinition(const std::string& id);

    KvUniDialogEventFn sink_;
    KvUniDialogPostFn post_;
    // Posted calls hold this weakly, so a call that runs after the control is
    // gone does nothing.
    std::shared_ptr<UniDialogControl*> self_;

    std::unique_ptr<ControlList> list_;
    std::unique_ptr<Chooser> chooser_;
    NotificationFilter filter_;
    std::vector<std::string> files_;
    bool running_ = false;
    bool started_ = false;
    bool open_ = false;
    bool multiSelection_ = false;
    bool placesBar_ = false;
    std::array<bool, 6> switches_{true, true, true, true, true, true};
    std::string defPathAndFile_;
    std::string defFilter_;
    std::string defExtension_;
    std::string initialDirectory_;
    std::string title_;
    std::unique_ptr<kv::xml::Document> xml_;
    kv::window::WindowLayer* layer_ = nullptr;
    kv::window::FontLibrary* fonts_ = nullptr;
    long parentWindow_ = 0;
    std::unique_ptr<ChooserWindow> window_;
    Look look_;
    // What is typed until the chooser is built.
    std::unique_ptr<TypeAhead> typeAhead_;
    // The host pressed OK before the chooser was built.
    bool okPending_ = false;
};

}  // namespace kv::filedialog
