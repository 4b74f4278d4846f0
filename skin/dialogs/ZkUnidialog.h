#pragma once
// The element of the type keyword "kv_unidialog": a file open or save chooser
// with extra controls, all of it described by the element's specials. It
// draws nothing and takes no mouse input. On UB_SHOWDIALOG it builds and
// starts the chooser control of its host (UniDialog); UB_UNIDialogbefehl
// passes the host's commands and questions to it; the chooser's events come
// back to the host as the element's "<prefix>UNIFDLG_..." commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/engine/ZkElement.h"

class KV_UniDialog;

namespace kv::skin {

class UniDialog;

class ZkUnidialog : public ZkElement {
public:
    // Makes the chooser control of the element's host; null: no control, and
    // every member answers empty values.
    using ControlMaker = std::function<std::unique_ptr<KV_UniDialog>()>;

    // Without a maker the control comes from the kV_UniDialog library in the
    // skin library's folder, and is shown in the engine's background window.
    explicit ZkUnidialog(ControlMaker maker = {});
    ~ZkUnidialog() override;

    // An extra-control setting the host sends before the chooser is built.
    struct CntlEntry {
        std::string NameID;
        std::string CntlValue;
        bool operator==(const CntlEntry&) const = default;
    };

    void CreateElement(ZkElementContext& context) override;
    std::string GetSpecialValue(const std::string& key) override;
    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }

    void ShowUniDialogSave() override;
    ZkValue UniversalBefehlAusfuehrenMod(const std::string& befehl, const std::string& parameter1,
                                         const std::string& parameter2, const std::string& param3,
                                         const std::string& param4) override;
    // The three direct commands (upper-cased): "UNIFDLG_SETINITIALDIRECTORY",
    // "UNIFDLG_SETDEFPATHANDFILE", "UNIFDLG_STARTDIALOG".
    void UniFileDlgBefehlDownAusfuehren(const std::string& command, const std::string& value);
    // The chooser's own window while it shows; 0 without one, and 0 while
    // the element has no title (the dialog could not be told apart).
    int32_t GetDialogHwnd() override;
    void KillDialogByOK() override;
    void KillDialogByCancel() override;
    void DialogSelectAll() override;
    void UnloadAll() override;

    // The names of the specials whose name holds prefix (case ignored), each
    // from the prefix to the end of the name, in table order; names grows to
    // hold them. Answers their number.
    int32_t ParseCntlNames(const std::string& prefix, std::vector<std::string>& names) const;
    // An extra control's value cut at every "%" into parts (empty fields
    // kept); "" leaves parts alone and answers 0. Answers the field count.
    static int32_t ParseCntlValues(const std::string& values, std::vector<std::string>& parts);
    // Adds the extra controls of one kind to the control, with their texts.
    void AddUserControls(const std::string& kindWord, const std::vector<std::string>& names, int32_t count);

    // State the tests read.
    bool IsOpenDialog() const { return isOpenDialog_; }
    bool IsMultiSelection() const { return isMultiSelection_; }
    bool IsPlacesBar() const { return isPlacesBar_; }
    const std::string& FilterString() const { return filterString_; }
    const std::string& DialogTitle() const { return dialogTitle_; }
    const std::string& SpecialNameList() const { return specialNameList_; }
    const std::vector<CntlEntry>& AddStringQueue() const { return addStringQueue_; }
    const std::vector<CntlEntry>& ComboScrollHeightQueue() const { return comboScrollHeightQueue_; }
    const std::vector<CntlEntry>& CurrentSelectionQueue() const { return currentSelectionQueue_; }
    UniDialog* HostWindow() { return host_.get(); }

private:
    KV_UniDialog* Control() const;
    void EnsureHost();
    std::string BuildSpecialNameList() const;
    void ResetCntlQueues();

    ControlMaker maker_;
    std::unique_ptr<UniDialog> host_;
    ZkInterface* interface_ = nullptr;
    ZkTextMaster* textMaster_ = nullptr;
    ZkAppMaster2* engine_ = nullptr;
    std::vector<std::pair<std::string, std::string>> specials_, shortcuts_;

    bool isOpenDialog_ = false;
    bool isMultiSelection_ = false;
    bool isPlacesBar_ = false;
    std::string filterString_;
    std::string dialogTitle_;
    std::string specialNameList_;
    std::vector<std::string> staticNames_, buttonNames_, editNames_, checkBoxNames_, comboBoxNames_, listBoxNames_;
    std::vector<CntlEntry> addStringQueue_, comboScrollHeightQueue_, currentSelectionQueue_;
};

}  // namespace kv::skin
