#pragma once
// The names of the editor's temporary wave files (the results of processing
// edits). They live in one private folder of this process, made with mkdtemp
// below the folder the caller names (the system's temporary folder when
// none), so no other user or process can take or predict a name. A name
// counts as temporary, and is ever deleted, only once its file was made:
// a user's file that happens to have such a name is never touched.
//
// Folders left by processes that are gone are removed when the next folder is
// made below the same parent.

#include <cstdint>
#include <set>
#include <string>

namespace kv::waveeditor {

class CTempWaveNames {
public:
    CTempWaveNames() = default;
    CTempWaveNames(const CTempWaveNames&) = delete;
    CTempWaveNames& operator=(const CTempWaveNames&) = delete;
    // Deletes every file it made, and its folder.
    ~CTempWaveNames();

    // The parent folder of the private one; a path that names no folder (no
    // trailing separator) is taken as a folder all the same. A change takes
    // effect with the next private folder (after DeleteAll).
    void SetPath(std::string path) { path_ = std::move(path); }
    void SetNameAndExtension(std::string name, std::string extension);

    // Name number i: folder + name + "%03d" + extension; empty when the
    // private folder cannot be made.
    std::string NameOf(int i);
    // The next number's name; the number is used up either way.
    std::string NextName();
    // A file was made under name (by the renderer, which creates it as new).
    void MarkCreated(const std::string& name);
    // True for names whose files this object made (exact bytes).
    bool IsTempName(const std::string& name) const { return created_.count(name) != 0; }
    // Deletes one file made here; other names are left alone.
    void RemoveFile(const std::string& name);
    // Deletes every file made here and the private folder.
    void DeleteAll();
    void Reset() { count_ = 0; }
    int Count() const { return count_; }
    // The private folder; empty until a name was asked for.
    const std::string& Folder() const { return folder_; }

    // The prefix of the private folders' names (the process id follows).
    static constexpr const char* kFolderPrefix = "kvwave-";

private:
    bool EnsureFolder();

    std::string path_;
    std::string name_;
    std::string extension_;
    std::string folder_;
    int count_ = 0;
    std::set<std::string> created_;
};

// Removes below parent the private folders of processes that no longer run.
void RemoveStaleWaveFolders(const std::string& parent);

}  // namespace kv::waveeditor
