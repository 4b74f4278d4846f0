#pragma once
// One run of the file chooser without its window: the folder shown, the file
// types, the selection, the name field and what OK makes of them. The window
// draws this state and feeds it clicks and keys.

#include <cstddef>
#include <string>
#include <vector>

#include "activex/filedialog/FileFilter.h"
#include "activex/filedialog/FolderListing.h"

namespace kv::filedialog {

// What the chooser tells its owner, in the order things happen.
class ChooserListener {
public:
    virtual ~ChooserListener() = default;
    virtual void OnFileNameChanged(const std::string& path) = 0;
    virtual void OnFolderChanged(const std::string& folder) = 0;
    virtual void OnTypeChanged(int oneBasedIndex) = 0;
    virtual void OnClosed(bool ok) = 0;
};

struct ChooserSettings {
    bool open = true;
    bool multiSelection = false;
    std::string initialFolder;   // empty: the folder of defPathAndFile, else the current folder
    std::string defPathAndFile;  // the name field's first content
    std::string filter;          // "desc|pattern|...||"
    std::string defExtension;    // added to saved names typed without one
    std::string title;
};

class Chooser {
public:
    enum class OkResult { Done, EnteredFolder, AskReplace, Refused };

    Chooser(ChooserSettings settings, ChooserListener* listener);

    // Reads the first folder and tells the listener about it and the name.
    void Start();

    const ChooserSettings& Settings() const { return settings_; }
    const std::string& Folder() const { return folder_; }
    // The folders and the files of the chosen type, in display order.
    const std::vector<DirEntry>& Items() const { return items_; }
    int ListError() const { return listError_; }
    const std::vector<FileType>& Types() const { return types_; }
    int TypeIndex() const { return typeIndex_; }  // 1-based
    const std::string& NameText() const { return nameText_; }
    const std::vector<std::size_t>& Selection() const { return selection_; }
    bool IsSelected(std::size_t item) const;
    bool Closed() const { return closed_; }
    bool AskingReplace() const { return askingReplace_; }
    const std::string& Message() const { return message_; }

    // Navigation: false (and the folder kept) when it cannot be read.
    bool EnterFolder(const std::string& folder);
    bool GoUp();
    void Refresh();
    void SetTypeIndex(int oneBased);

    // A click on an item: alone, or added to / taken from the selection
    // (several only with multiple selection). A folder's name never goes to
    // the name field.
    void Click(std::size_t item, bool toggle = false);
    // The file view's selection as a whole (several only with multiple
    // selection; the first otherwise).
    void SetSelection(std::vector<std::size_t> items);
    // Enter on, or a double click on, an item: a folder opens, a file is OK.
    OkResult Activate(std::size_t item);
    // Every file of the view (folders stay unselected).
    void SelectAllFiles();
    void SetNameText(std::string text);

    OkResult PressOk();
    // The answer to "replace the existing file?".
    void AnswerReplace(bool replace);
    void Cancel();

    // The paths of the answer, one per chosen file (valid once closed).
    const std::vector<std::string>& Answer() const { return answer_; }
    // The name buffer: the full path of one file, the folder of several.
    std::string SelectedFileName() const;

private:
    bool Load(const std::string& folder);
    void ApplyType();
    void NotifyName();
    std::vector<std::string> NamesInField() const;
    // An existing file of the typed name with the default or the chosen
    // type's extension added (names without one only); empty: none.
    std::string WithTypeExtension(const std::string& path) const;
    void Finish(bool ok);

    ChooserSettings settings_;
    ChooserListener* listener_;
    std::vector<FileType> types_;
    int typeIndex_ = 1;
    std::string folder_;
    std::vector<DirEntry> all_;
    std::vector<DirEntry> items_;
    int listError_ = 0;
    std::vector<std::size_t> selection_;
    std::string nameText_;
    // The names the selection put into the field, and the text it wrote
    // there: while the field still holds that text, these names are taken as
    // they are (a name may hold a double quote or start with blanks, which a
    // typed text cannot say).
    std::vector<std::string> namesOfSelection_;
    std::string textOfSelection_;
    std::vector<std::string> answer_;
    std::vector<std::string> pendingReplace_;
    bool askingReplace_ = false;
    bool closed_ = false;
    std::string message_;
};

}  // namespace kv::filedialog
