/*
 * Asks for a path in a small window and hands it to the console's ExportLog. Key presses and
 * button clicks both end in Accept or Cancel, and asking_ decides what these mean: first a name is
 * confirmed, then the replacing of an existing file. Both ways out run through Close, which hides
 * the window and posts the closed call; the window itself is destroyed with the object.
 */
#include "console/windows/ExportBox.h"

#include <sys/stat.h>

#include "console/windows/DialogWindow.h"
#include "console/windows/ViewLook.h"
#include "platform/window/KeyCodes.h"

namespace kv::console {
namespace {

constexpr int32_t kWidth = 420;
constexpr int32_t kHeight = 118;
constexpr const char* kNamePrompt = "File name:";

}  // namespace

ExportBox::ExportBox(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts, window::WindowId owner,
                     LogFileKind kind, uint64_t fileTime, std::function<void()> closed)
    : console_(console),
      layer_(layer),
      kind_(kind),
      closed_(std::move(closed)),
      prompt_(layer, fonts),
      name_(layer, fonts, false),
      save_(layer, fonts),
      cancel_(layer, fonts) {
    window_ = OpenDialogWindow(layer, owner, kWidth, kHeight, "Export message log", this);

    forms::Look look;
    look.font = ConsoleFont();
    forms::Look dialogLook = look;
    dialogLook.back = kDialogBack;
    prompt_.SetLook(dialogLook);
    prompt_.SetText(kNamePrompt);
    prompt_.Create(window_, Rect::FromSize(10, 8, kWidth - 20, 36), "Export.Prompt");
    name_.SetLook(look);
    name_.Create(window_, Rect::FromSize(10, 46, kWidth - 20, 22), "Export.Name");
    save_.SetLook(dialogLook);
    save_.SetText("Save");
    save_.Create(window_, Rect::FromSize(kWidth - 180, 80, 80, 26), "Export.Save");
    cancel_.SetLook(dialogLook);
    cancel_.SetText("Cancel");
    cancel_.Create(window_, Rect::FromSize(kWidth - 90, 80, 80, 26), "Export.Cancel");
    for (forms::Form* f : std::initializer_list<forms::Form*>{&prompt_, &name_, &save_, &cancel_}) f->Show(true);

    const std::string folder = console.Settings().path;
    const std::string name = ProposedExportName(fileTime, kind);
    // With no folder set the bare name is proposed, which resolves against the working directory;
    // the folder logs and the name a.txt give logs/a.txt.
    name_.SetText(folder.empty() ? name : folder + "/" + name);
    name_.SetCaret(name_.Length());
    // The same handler sits on the text box and both buttons, so Return accepts even while Cancel
    // has the focus.
    name_.OnKeyPreview = [this](const window::KeyEvent& k) { Key(k); };
    save_.OnKeyPreview = [this](const window::KeyEvent& k) { Key(k); };
    cancel_.OnKeyPreview = [this](const window::KeyEvent& k) { Key(k); };
    save_.OnClick = [this] { Accept(); };
    cancel_.OnClick = [this] { Cancel(); };
    layer.Show(window_, true);
    layer.Raise(window_, true);
    layer.SetFocus(name_.Window());
}

ExportBox::~ExportBox() {
    if (layer_.Exists(window_)) {
        // The window must stop calling this object before it goes, or an event during Destroy
        // could reach a half-destroyed handler.
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

void ExportBox::Key(const window::KeyEvent& e) {
    // The box answers Return and Escape before any control sees them.
    if (e.keyCode == window::vk::kReturn)
        Accept();
    else if (e.keyCode == window::vk::kEscape)
        Cancel();
}

void ExportBox::OnKeyDown(const window::KeyEvent& e) { Key(e); }

void ExportBox::Accept() {
    if (closing_) return;
    const std::string path = name_.Text();
    if (path.empty()) return;
    struct stat st {};
    // The first call with an existing path only turns the box into a question; the next finds
    // asking_ set, skips the test and exports. Whatever stat finds counts, a folder too.
    if (!asking_ && ::stat(path.c_str(), &st) == 0) {
        asking_ = true;
        prompt_.SetText(path + " already exists.\nDo you want to replace it?");
        save_.SetText("Yes");
        cancel_.SetText("No");
        return;
    }
    console_.ExportLog(path, kind_);
    Close();
}

void ExportBox::Cancel() {
    // "No" leads back to the name, with the typed text kept; a further Cancel closes the box.
    if (asking_) {
        asking_ = false;
        prompt_.SetText(kNamePrompt);
        save_.SetText("Save");
        cancel_.SetText("Cancel");
        layer_.SetFocus(name_.Window());
        return;
    }
    Close();
}

void ExportBox::Close() {
    if (closing_) return;
    closing_ = true;
    layer_.Show(window_, false);
    // Posted, not called: the click or key handler that led here is still running on this object.
    if (closed_) layer_.Post(closed_);
}

}  // namespace kv::console
