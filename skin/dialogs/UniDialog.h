#pragma once
// The file chooser's host for one universal file dialog element: it owns the
// chooser control from the kV_UniDialog library and turns the control's
// events into the element's skin commands ("<prefix>UNIFDLG_...").

#include <memory>
#include <string>

#include "kv/unidialog/unidialog.h"

namespace kv::skin {

class ZkInterface;

// What one chooser event becomes: the command and value for the host, and
// what happens to the title the engine looks for.
struct DialogCommand {
    enum class Title { Keep, Set, Clear };
    std::string command;
    std::string value;
    Title title = Title::Keep;
    bool operator==(const DialogCommand&) const = default;
};

// The prefix is the element name's first three characters ("UB_" for a
// shorter name); event words match without case; an unknown event goes on
// as it came, without prefix or value.
DialogCommand TranslateDialogEvent(const std::string& elementName, const std::string& strEvent,
                                   const std::string& strName, long lState);

// A chooser control from libkV_UniDialog.so in programFolder (or found by the
// loader's search when that fails); null when there is none.
std::unique_ptr<KV_UniDialog> LoadUniDialogControl(const std::string& programFolder);

class UniDialog {
public:
    // Without a control every member answers empty values.
    explicit UniDialog(std::unique_ptr<KV_UniDialog> control);

    long SetTitle(const std::string& title);
    long UnloadAll();
    std::string GetSelectedFileName();
    long SetName(const std::string& name);
    long SetComObject(ZkInterface* interfaceObject);
    long OKDialog();
    long KillDialog();

    KV_UniDialog* Control() { return control_.get(); }
    const std::string& ElementName() const { return elementName_; }
    const std::string& WindowTitle() const { return windowTitle_; }

    // The control's one event.
    void UniFileDialogEvent(const std::string& strEvent, const std::string& strName, long lState);

private:
    std::unique_ptr<KV_UniDialog> control_;
    std::string elementName_;
    std::string windowTitle_;
    ZkInterface* interface_ = nullptr;
};

}  // namespace kv::skin
