/*
 * Connects a file dialog control from a shared library to the skin's interface. The control
 * reports its events through a sink set in the constructor; each event is translated into a
 * command and value and sent down the interface. SetComObject must have supplied an interface
 * first, otherwise events are dropped. A missing control is allowed: calls on it then do nothing
 * or return an empty text.
 */
#include "skin/dialogs/UniDialog.h"

#include <dlfcn.h>

#include <array>

#include "common/CaseFolding.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

namespace {}  // namespace

DialogCommand TranslateDialogEvent(const std::string& elementName, const std::string& strEvent,
                                   const std::string& strName, long lState) {
    // The command takes the first three characters of the element name, so "XY_Files" with
    // DIRECTORYCHANGED gives "XY_UNIFDLG_DIRCHANGED". Names shorter than three use "UB_".
    const std::string prefix = elementName.size() < 3 ? std::string("UB_") : elementName.substr(0, 3);
    const std::string word = ascii::UpperCase(strEvent);
    using T = DialogCommand::Title;
    // Only a state of 1 means OK; any other number is reported as CANCEL.
    if (word == "DIALOGEND") return {prefix + "UNIFDLG_DIALOGEND", lState == 1 ? "OK" : "CANCEL", T::Clear};
    if (word == "DIRECTORYCHANGED") return {prefix + "UNIFDLG_DIRCHANGED", strName, T::Keep};
    if (word == "FILECHANGED") return {prefix + "UNIFDLG_FILECHANGED", strName, T::Keep};
    if (word == "BUTTONCLICK") return {prefix + "UNIFDLG_BUTTONCLICK", strName, T::Keep};
    if (word == "CHECKBOXCLICK")
        return {prefix + "UNIFDLG_CHECKBOXCLICK", lState == 1 ? "CHECKED" : "UNCHECKED", T::Keep};
    if (word == "COMBOBOXCHANGE") return {prefix + "UNIFDLG_COMBOBOXCHANGE", "", T::Keep};
    if (word == "LISTBOXCHANGE") return {prefix + "UNIFDLG_LISTBOXCHANGE", "", T::Keep};
    if (word == "DIALOGINITIALIZED") return {prefix + "UNIFDLG_DIALOGINITIALIZED", "", T::Set};
    // An unknown event goes through as it came, in its own case, with no prefix and no value.
    return {strEvent, "", T::Keep};
}

std::unique_ptr<KV_UniDialog> LoadUniDialogControl(const std::string& programFolder) {
    // The library stays loaded for the life of the program: controls made
    // from it may live until the end.
    static void* library = nullptr;
    if (library == nullptr) {
        std::string path = programFolder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += "libkV_UniDialog.so";
        library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Falls back to the loader's own search path. A failure is not remembered, so the next
        // call tries both places again.
        if (library == nullptr) library = ::dlopen("libkV_UniDialog.so", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
    }
    auto create = reinterpret_cast<KV_UniDialog* (*)()>(::dlsym(library, "KV_UniDialog_Create"));
    return create != nullptr ? std::unique_ptr<KV_UniDialog>(create()) : nullptr;
}

UniDialog::UniDialog(std::unique_ptr<KV_UniDialog> control) : control_(std::move(control)) {
    if (control_) {
        // The sink keeps a pointer to this object, which must therefore stay at its address while
        // the control can send events.
        control_->SetEventSink(
            [this](const std::string& e, const std::string& n, long s) { UniFileDialogEvent(e, n, s); });
    }
}

long UniDialog::SetTitle(const std::string& title) {
    windowTitle_ = title;
    return 0;
}

long UniDialog::UnloadAll() {
    // Only the link to the interface is cut. The control stays, and its events are ignored until
    // SetComObject is called again.
    interface_ = nullptr;
    return 0;
}

std::string UniDialog::GetSelectedFileName() { return control_ ? control_->GetSelectedFileName() : std::string(); }

long UniDialog::SetName(const std::string& name) {
    elementName_ = name;
    return 0;
}

long UniDialog::SetComObject(ZkInterface* interfaceObject) {
    interface_ = interfaceObject;
    return 0;
}

long UniDialog::OKDialog() {
    if (control_) control_->EndDialog("OK");
    return 0;
}

long UniDialog::KillDialog() {
    if (control_) control_->EndDialog("CANCEL");
    return 0;
}

void UniDialog::UniFileDialogEvent(const std::string& strEvent, const std::string& strName, long lState) {
    if (interface_ == nullptr) return;
    const DialogCommand c = TranslateDialogEvent(elementName_, strEvent, strName, lState);
    // The name changes before the command is sent, so whoever handles the command already finds it
    // set on initialisation and empty on the dialog's end.
    if (c.title == DialogCommand::Title::Set) interface_->findDialogName = windowTitle_;
    if (c.title == DialogCommand::Title::Clear) interface_->findDialogName.clear();
    interface_->BefehlDown(c.command, c.value, elementName_, 0, "");
}

}  // namespace kv::skin
