/*
 * Runs one file chooser at a time for the host. CreateDialog or LoadDialog first supplies the
 * definition, StartDialog then only posts the build, and BuildChooser creates the chooser and its
 * window when the poster delivers that call. The chooser reports back through the On... methods,
 * whose notices pass the filter and leave as posted events. OnClosed stores the answer in files_,
 * where the host reads it until the next start. The flag running_ ties this together: it guards
 * the definition against replacement and makes late calls do nothing.
 */
#include "activex/filedialog/UniDialogControl.h"

#include <cstdio>
#include <utility>

#include "activex/filedialog/DialogDefinition.h"
#include "common/CaseFolding.h"

namespace kv::filedialog {

// The shared pointer owns only a small cell holding this address, not the control itself; it
// exists so that weak copies can tell whether the control is still there.
UniDialogControl::UniDialogControl() : self_(std::make_shared<UniDialogControl*>(this)) {}

UniDialogControl::~UniDialogControl() {
    // A chooser still showing is closed without events: nobody is left to
    // hear them.
    self_.reset();
    // The window was built with a reference to the chooser, so it has to go first.
    window_.reset();
    chooser_.reset();
}

void UniDialogControl::SetEventSink(KvUniDialogEventFn sink) { sink_ = std::move(sink); }
void UniDialogControl::SetPoster(KvUniDialogPostFn post) { post_ = std::move(post); }

void UniDialogControl::SetHostWindow(kv::window::WindowLayer* layer, kv::window::FontLibrary* fonts,
                                     long parentWindow) {
    layer_ = layer;
    fonts_ = fonts;
    parentWindow_ = parentWindow;
}

void UniDialogControl::RepaintWindow() {
    // The extra controls take the host's changes at the chooser's paint.
    if (window_) window_->Repaint();
}

void UniDialogControl::SyncWindow() {
    // A chooser that has closed has nothing more to show, so its window is left alone.
    if (window_ && chooser_ && !chooser_->Closed()) window_->Sync();
}

void UniDialogControl::Post(std::function<void()> call) {
    // Without a poster the call is dropped, never run directly.
    if (post_) post_(std::move(call));
}

void UniDialogControl::Raise(const DialogEvent& e) {
    // Each event carries its own copy of the values and reads the sink when
    // it is delivered.
    std::weak_ptr<UniDialogControl*> weak = self_;
    Post([weak, e] {
        if (auto self = weak.lock(); self && (*self)->sink_) (*self)->sink_(e.event, e.name, e.state);
    });
}

bool UniDialogControl::CreateDialog(long bOpen, long bMultiSelection) {
    // Refused during a run, because the chooser's window holds a bare pointer to the list that
    // would be replaced here.
    if (running_) return false;
    list_ = std::make_unique<ControlList>();
    open_ = bOpen != 0;
    multiSelection_ = bMultiSelection != 0;
    // The switches and the places bar go back to their defaults, while title, filter, extension
    // and paths keep what the host set before.
    switches_.fill(true);
    placesBar_ = false;
    return true;
}

bool UniDialogControl::LoadDialog(const std::string& strDialogID) {
    if (running_) return false;
    list_ = std::make_unique<ControlList>();
    if (!ReadDefinition(strDialogID)) {
        // Drops whatever controls the failed read may have added. The list is empty but not null,
        // so the control still counts as having a definition.
        list_ = std::make_unique<ControlList>();
        return false;
    }
    return true;
}

bool UniDialogControl::OpenXmlFile(const std::string& pstrXmlFile) {
    // The document stays loaded for later LoadDialog calls, so one file can serve several dialogs.
    if (!xml_) xml_ = std::make_unique<kv::xml::Document>();
    if (!xml_->Load(pstrXmlFile)) {
        std::fprintf(stderr, "kV_UniDialog: XML Error: file loading failure => %s\n", pstrXmlFile.c_str());
        return false;
    }
    return true;
}

bool UniDialogControl::ReadDefinition(const std::string& id) {
    DialogDefinition definition;
    // This text is printed when no document has been opened, since ReadDialogDefinition is then
    // not called and cannot set its own.
    std::string error = "dialog not found  " + id;
    if (!xml_ || !ReadDialogDefinition(*xml_, id, definition, *list_, error)) {
        std::fprintf(stderr, "kV_UniDialog: XML Error: %s\n", error.c_str());
        return false;
    }
    // Copied only after a successful read, so a failed one leaves the earlier kind and switches in
    // place.
    open_ = definition.open;
    multiSelection_ = definition.multiSelection;
    switches_ = definition.switches;
    return true;
}

void UniDialogControl::AddCntl(const std::string& strNameID, const std::string& strTyp, long lLeft, long lTop,
                               long lWidth, long lHeight, const std::string& strAlignment, long bAutoSize,
                               const std::string& strStyle) {
    if (!list_) return;
    const Rect r = ControlRect(lLeft, lTop, lWidth, lHeight);
    // Type, alignment and style are folded to upper case, so the host may write them in any case;
    // the name id is passed as given.
    list_->Add(ParseCntlType(ascii::UpperCase(strTyp)), r, strNameID, ParseCntlAlign(ascii::UpperCase(strAlignment)),
               bAutoSize != 0, ascii::UpperCase(strStyle));
}

bool UniDialogControl::StartDialog() {
    // Without a definition there is nothing to show, and without a poster
    // the chooser would never be built.
    if (running_ || !list_ || !post_) return false;
    files_.clear();
    chooser_.reset();
    // A fresh filter, so that the new chooser's first file and folder notices again only arm it
    // and the last run's path does not suppress an event.
    filter_ = NotificationFilter();
    // An OK followed by a cancel before the build leaves this set; without the reset it would
    // press OK in the next dialog.
    okPending_ = false;
    running_ = true;
    started_ = true;
    // The chooser is built at the next pump, so this call returns at once and
    // nothing is raised inside it; keys typed meanwhile are the chooser's.
    const auto parent = static_cast<kv::window::WindowId>(parentWindow_);
    if (layer_ != nullptr && layer_->Exists(parent)) typeAhead_ = std::make_unique<TypeAhead>(*layer_, parent);
    std::weak_ptr<UniDialogControl*> weak = self_;
    Post([weak] {
        if (auto self = weak.lock()) (*self)->BuildChooser();
    });
    return true;
}

void UniDialogControl::BuildChooser() {
    // Taken into a local so that the hidden window goes away on every return, yet lives until the
    // typed keys have been handed over.
    const std::unique_ptr<TypeAhead> typed = std::move(typeAhead_);
    // Start, cancel and start again before the pump runs leaves two builds queued: the first makes
    // the chooser, the second finds it and returns.
    if (!running_ || chooser_) return;
    ChooserSettings s;
    s.open = open_;
    s.multiSelection = multiSelection_;
    s.initialFolder = initialDirectory_;
    s.defPathAndFile = defPathAndFile_;
    s.filter = defFilter_;
    s.defExtension = defExtension_;
    s.title = title_;
    window_.reset();
    // ChooserListener is a private base, so the conversion must happen here; make_unique has no
    // access to it.
    chooser_ = std::make_unique<Chooser>(std::move(s), static_cast<ChooserListener*>(this));
    chooser_->Start();
    // Without a layer or fonts the chooser runs with no window, and the window handles given to
    // the host are 0.
    if (layer_ != nullptr && fonts_ != nullptr) {
        ChooserWindowSetup w;
        w.parent = static_cast<kv::window::WindowId>(parentWindow_);
        w.title = title_;
        w.placesBar = placesBar_;
        w.switches = switches_;
        w.controls = list_.get();
        w.look = look_;
        w.onButton = [this](const std::string& n) { ExtraButtonClicked(n); };
        w.onCheckBox = [this](const std::string& n) { ExtraCheckBoxClicked(n); };
        w.onSelection = [this](const std::string& n, int i) { ExtraSelectionChanged(n, i); };
        window_ = std::make_unique<ChooserWindow>(*layer_, *fonts_, *chooser_, std::move(w));
    }
    // Posted ahead of the typed keys and the waiting OK, so the events those cause are posted
    // after it.
    Raise({"DialogInitialized", "", 0});
    if (typed && window_) window_->TakeTypedKeys(*typed);
    // The flag is cleared in any case, but OK is pressed only if a replayed key has not already
    // closed the chooser.
    if (std::exchange(okPending_, false) && !chooser_->Closed()) {
        chooser_->PressOk();
        SyncWindow();
    }
}

void UniDialogControl::OnFileNameChanged(const std::string& path) {
    if (auto e = filter_.FileName(path)) Raise(*e);
}

void UniDialogControl::OnFolderChanged(const std::string& folder) {
    if (auto e = filter_.Folder(folder)) Raise(*e);
}

void UniDialogControl::OnTypeChanged(int oneBasedIndex) {
    if (auto e = filter_.Type(oneBasedIndex)) Raise(*e);
}

void UniDialogControl::OnClosed(bool ok) {
    // The answer is complete and the control ready for another start before
    // the host hears DialogEnd.
    files_ = chooser_->Answer();
    running_ = false;
    // The window may be inside its own input handler: it goes at the pump.
    if (window_) {
        window_->Show(false);
        std::weak_ptr<UniDialogControl*> weak = self_;
        // If another run has started by the time this is delivered, the window is left alone;
        // BuildChooser drops the old one itself.
        Post([weak] {
            if (auto self = weak.lock(); self && !(*self)->running_) (*self)->window_.reset();
        });
    }
    Raise({"DialogEnd", "", ok ? 1 : 0});
}

void UniDialogControl::EndDialog(const std::string& pstrEndType) {
    if (!running_) return;
    // Any word other than OK, in whatever case, counts as cancel.
    const bool ok = ascii::UpperCase(pstrEndType) == "OK";
    if (!chooser_) {
        // Ended before the chooser was built at the pump. OK takes the
        // chooser's answer, so it is pressed once the chooser is there. A
        // cancel ends the run now, as the chooser's own cancel would: the
        // keys typed for this dialog go with it, so neither the program nor
        // the next dialog gets them, and the posted build finds nothing to do.
        if (ok) {
            // The run goes on until the build, so a later cancel can still end it before then.
            okPending_ = true;
            return;
        }
        typeAhead_.reset();
        running_ = false;
        files_.clear();
        // With a default path set, the host finds it as the single answer even after this cancel;
        // without one the count is 0.
        if (!defPathAndFile_.empty()) files_.push_back(defPathAndFile_);
        Raise({"DialogEnd", "", 0});
        return;
    }
    if (ok)
        chooser_->PressOk();
    else
        chooser_->Cancel();
    SyncWindow();
}

void UniDialogControl::SelectAndGetAll() {
    // Before the chooser is built the call does nothing and is not kept for later, unlike an early
    // OK.
    if (!running_ || !chooser_) return;
    chooser_->SelectAllFiles();
    SyncWindow();
    // OK is pressed from the pump, as a click would be.
    std::weak_ptr<UniDialogControl*> weak = self_;
    Post([weak] {
        // The run may have ended between the post and its delivery; ActiveChooser is then null and
        // nothing is pressed.
        if (auto self = weak.lock(); self && (*self)->ActiveChooser() != nullptr) (*self)->chooser_->PressOk();
    });
}

bool UniDialogControl::SetText(const std::string& strNameID, const std::string& strText) {
    if (!list_ || !list_->SetText(strNameID, strText)) return false;
    RepaintWindow();
    return true;
}

std::string UniDialogControl::GetText(const std::string& strNameID) {
    if (!list_) return kNoDialogText;
    return list_->GetText(strNameID);
}

bool UniDialogControl::GetCheck(const std::string& strNameID) { return list_ && list_->GetCheck(strNameID) != 0; }

void UniDialogControl::SetCheck(const std::string& strNameID, long bChecked) {
    if (!list_) return;
    list_->SetCheck(strNameID, bChecked != 0);
    RepaintWindow();
}

void UniDialogControl::AddString(const std::string& strNameID, const std::string& strText) {
    if (list_) list_->AddString(strNameID, strText);
}

void UniDialogControl::SetComboScrollHeight(const std::string& strNameID, long lHeight) {
    if (list_) list_->SetDropDownHeight(strNameID, static_cast<int>(lHeight));
}

void UniDialogControl::SetCurrentSelection(const std::string& strNameID, long lIndex) {
    if (list_) list_->SetSelection(strNameID, static_cast<int>(lIndex));
}

long UniDialogControl::GetCurrentSelection(const std::string& strNameID) {
    // Without a definition the answer is -1, as no entry has that index.
    return list_ ? list_->GetSelection(strNameID) : -1;
}

void UniDialogControl::EnableWindow(long bEnable, const std::string& pstrNameId) {
    if (!list_) return;
    list_->Enable(pstrNameId, bEnable != 0);
    RepaintWindow();
}

long UniDialogControl::GetCntlHwnd(const std::string& strNameID) {
    // After closing, the hidden window lives on until the pump; the test of running_ keeps its
    // handle from being given out.
    return running_ && window_ ? static_cast<long>(window_->ExtraWindow(strNameID)) : 0;
}
long UniDialogControl::GetHWnd() { return running_ && window_ ? static_cast<long>(window_->Window()) : 0; }
long UniDialogControl::GetFileListHWnd() {
    return running_ && window_ ? static_cast<long>(window_->FileViewWindow()) : 0;
}
void UniDialogControl::SetWindowPos(long, long) {}

void UniDialogControl::SetInitialDirectory(const std::string& s) { initialDirectory_ = s; }
void UniDialogControl::SetDefPathAndFile(const std::string& s) { defPathAndFile_ = s; }
void UniDialogControl::SetDefFilter(const std::string& s) { defFilter_ = s; }
void UniDialogControl::SetDefExtension(const std::string& s) { defExtension_ = s; }
void UniDialogControl::SetTitel(const std::string& s) { title_ = s; }
// Read when the chooser is built, and switched off by CreateDialog, so it has to be called between
// the two. LoadDialog leaves it as it is.
void UniDialogControl::EnablePlacesBar() { placesBar_ = true; }

std::string UniDialogControl::GetSelectedFileName() {
    if (!started_) return {};
    // The chooser is kept after it closes, so its selection can still be read until the next
    // start. Between a start and the build the default path stands in.
    if (chooser_) return chooser_->SelectedFileName();
    return defPathAndFile_;
}

long UniDialogControl::GetFileNameCount() { return static_cast<long>(files_.size()); }

std::string UniDialogControl::GetFileName(long lFileNameIndex) {
    // The bounds are tested on the signed value before the cast, so a negative index gets the
    // error text instead of turning into a huge one.
    if (lFileNameIndex < 0 || lFileNameIndex >= static_cast<long>(files_.size())) return kOutOfIndexText;
    return files_[static_cast<std::size_t>(lFileNameIndex)];
}

void UniDialogControl::ExtraButtonClicked(const std::string& nameId) {
    if (list_ && list_->Find(nameId) != nullptr) Raise({"ButtonClick", nameId, 0});
}

void UniDialogControl::ExtraCheckBoxClicked(const std::string& nameId) {
    if (!list_) return;
    CntlDesc* d = list_->Find(nameId);
    if (d == nullptr || d->type != CntlType::CheckBox) return;
    // The state is flipped here, in the list entry that GetCheck reads, and the event carries the
    // new value: 0 becomes 1, anything else becomes 0.
    d->checkState = d->checkState != 0 ? 0 : 1;
    if (window_) window_->Repaint();
    Raise({"CheckBoxClick", nameId, d->checkState});
}

void UniDialogControl::ExtraSelectionChanged(const std::string& nameId, int index) {
    if (!list_) return;
    CntlDesc* d = list_->Find(nameId);
    // Choosing the current entry again raises nothing.
    if (d == nullptr || d->selection == index) return;
    if (d->type == CntlType::ComboBox)
        Raise({"ComboBoxChange", nameId, index});
    else if (d->type == CntlType::ListBox)
        Raise({"ListBoxChange", nameId, index});
    else
        return;
    // Reached only for combo and list boxes; other types have returned above with their entry
    // untouched.
    d->selection = index;
    if (window_) window_->Repaint();
}

}  // namespace kv::filedialog
