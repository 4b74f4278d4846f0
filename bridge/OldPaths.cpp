/*
 * Repairs the file references of a loaded song whose paths were saved on another platform.
 * TranslateOldPaths goes through the sounds: packed ones may be cut down to their file name, while
 * wave files get a translated path and, if nothing exists there, a search by name. The folders to
 * search come in as an argument; UserWaveFolders builds such a list from two fixed folders and
 * those last given to SetUserSampleFolders.
 */
#include "bridge/OldPaths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bridge/patterns/BlockFolders.h"
#include "bridge/patterns/DocCell.h"
#include "common/CaseFolding.h"
#include "common/KvIds.h"
#include "common/UniParam.h"
#include "kv/settings/UserFolders.h"

namespace kv::bridge {
namespace fs = std::filesystem;

std::string TranslateOldPath(const std::string& stored) {
    std::string p = stored;
    std::replace(p.begin(), p.end(), '\\', '/');
    // Only the two drive characters go, so the slash after them stays. The cast is needed because
    // isalpha is undefined for negative char values.
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p.erase(0, 2);
    return p;
}

std::string FileNamePart(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

namespace {

// The regular files of the folders, each folder listed on the first name
// looked for: a song's missing sounds are looked for in one listing of each
// folder, not in one per sound.
class WaveFinder {
public:
    // The folder list is kept by reference and must outlive the finder.
    explicit WaveFinder(const std::vector<std::string>& folders)
        : folders_(folders), listed_(folders.size()), files_(folders.size()) {}

    std::string Find(const std::string& fileName) {
        if (fileName.empty() || fileName == "." || fileName == "..") return {};
        // Folder order decides between equal names: a match in an earlier folder wins, and later
        // folders are then not even listed.
        for (size_t i = 0; i < folders_.size(); ++i) {
            if (!listed_[i]) List(i);
            for (const auto& [name, path] : files_[i])
                if (ascii::EqualNoCase(name, fileName)) return path;
        }
        return {};
    }

private:
    void List(size_t i) {
        // Marked before reading, so a folder that cannot be opened counts as empty and is not
        // tried again for each sound.
        listed_[i] = true;
        std::error_code ec;
        // The error code forms keep an unreadable folder from throwing. Subfolders are not
        // entered.
        for (fs::directory_iterator it(folders_[i], ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            files_[i].emplace_back(it->path().filename().string(), it->path().string());
        }
    }

    const std::vector<std::string>& folders_;
    std::vector<bool> listed_;
    std::vector<std::vector<std::pair<std::string, std::string>>> files_;
};

}  // namespace

std::string FindWaveByName(const std::string& fileName, const std::vector<std::string>& folders) {
    return WaveFinder(folders).Find(fileName);
}

void TranslateOldPaths(ILoaderTarget& doc, const std::vector<void*>& sounds, const std::vector<std::string>& folders) {
    WaveFinder finder(folders);
    for (void* sound : sounds) {
        if (sound == nullptr) continue;
        if (ObjDouble(doc, sound, KvId::LoadZRK, 0.0) != 0.0) {
            // A packed sound: with a block folder only the file name counts.
            const int blockId = ObjInt(doc, sound, KvId::VimbaBlockId, -1);
            const std::string stored = ObjText(doc, sound, KvId::VimbaPath);
            // Translating first matters for a name such as "C:kick.wav", which has no slash to cut
            // at but still loses its drive.
            const std::string name = FileNamePart(TranslateOldPath(stored));
            if (BlockFolders::Has(blockId) && name != stored)
                doc.SetObjParam(sound, KvId::VimbaPath, UniText(name.c_str()));
            continue;
        }
        const char* current = doc.GetPropertyFilePath(sound);
        if (current == nullptr || *current == '\0') continue;
        // Copied so that the comparison at the end does not depend on the document's own text
        // buffer.
        const std::string stored = current;
        std::string path = TranslateOldPath(stored);
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            const std::string found = finder.Find(FileNamePart(path));
            if (!found.empty()) path = found;
        }
        // The translated path is written even when the search finds nothing; an unchanged path is
        // not written again.
        if (path != stored) doc.SetPropertyFilePath(sound, path.c_str());
    }
}

namespace {
std::vector<std::string>& SampleFolders() {
    static std::vector<std::string> folders;
    return folders;
}
}  // namespace

std::vector<std::string> UserWaveFolders() {
    const fs::path data = settings::UserDataFolder();
    std::vector<std::string> folders = {(data / "MIXWAVES").string(), (data / "WEBWAVES").string()};
    folders.insert(folders.end(), SampleFolders().begin(), SampleFolders().end());
    return folders;
}

void SetUserSampleFolders(std::string_view lines) {
    std::vector<std::string> folders;
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        if (end != 0) folders.emplace_back(lines.substr(0, end));
        // Must come before the step past the line break: npos + 1 wraps to 0, which would remove
        // nothing and repeat the last line for ever.
        if (end == std::string_view::npos) break;
        lines.remove_prefix(end + 1);
    }
    // The new list replaces the old one whole, so empty text clears it.
    SampleFolders() = std::move(folders);
}

}  // namespace kv::bridge
