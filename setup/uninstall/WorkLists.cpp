#include "setup/uninstall/WorkLists.h"

#include <fstream>
#include <sstream>

#include "common/CaseFolding.h"

namespace kv::setup {

namespace {

constexpr std::string_view kMadeDir = "Made Dir: ";
constexpr std::string_view kFileCopy = "File Copy: ";

// Adds a resolved entry, or notes it as refused.
void Add(std::vector<std::string>& to, std::optional<std::string> path, std::string_view entry, WorkLists& lists) {
    if (path) {
        to.push_back(std::move(*path));
    } else {
        lists.refused.emplace_back(entry);
    }
}

// Calls each for every line of the named lists in turn; a list that cannot
// be read ends the section (the lists after it are not read either).
template <typename Each>
void ForEachListLine(const std::vector<std::string>& names,
                     const std::function<std::string(const std::string&)>& pathOf, const ListReader& read,
                     Each&& each) {
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const std::optional<std::string> text = read(pathOf(name));
        if (!text) return;
        for (const std::string& line : SplitLines(*text)) {
            if (!line.empty()) each(line);
        }
    }
}

}  // namespace

void ReadInstallLog(std::string_view text, const Installation& at, WorkLists& lists) {
    for (const std::string& line : SplitLines(text)) {
        const bool dir = kv::ascii::StartsWithNoCase(line, kMadeDir);
        const bool file = kv::ascii::StartsWithNoCase(line, kFileCopy);
        if (!dir && !file) continue;
        const std::string_view path = std::string_view(line).substr(dir ? kMadeDir.size() : kFileCopy.size());
        if (path.empty()) continue;
        std::optional<std::string> full = InsideRoot(at, path);
        // Nothing in the system folder is removed.
        if (full && IsInside(kv::ascii::LowerCase(*full), kv::ascii::LowerCase(at.systemFolder))) continue;
        Add(dir ? lists.folders : lists.files, std::move(full), path, lists);
    }
}

WorkLists BuildWorkLists(const UninstallScript& script, const Installation& at, const ListReader& read) {
    WorkLists lists;
    for (const std::string& entry : script.Section(kDeleteAdditionalFile)) {
        if (entry.empty()) continue;
        Add(entry.back() == '/' ? lists.folders : lists.files, ResolvePath(at, entry), entry, lists);
    }
    // Both name files below the install root, which stands in for the
    // folders of the operating system.
    for (std::string_view header : {kDeleteWindowsFile, kDeleteSystemFile}) {
        for (const std::string& entry : script.Section(header)) {
            if (!entry.empty()) Add(lists.files, InsideRoot(at, at.root + "/" + entry), entry, lists);
        }
    }
    const auto inProgramFolder = [&at](const std::string& name) { return at.programFolder + "/" + name; };
    ForEachListLine(script.Section(kUseFileList), inProgramFolder, read,
                    [&](const std::string& line) { Add(lists.files, ResolvePath(at, line), line, lists); });
    ForEachListLine(
        script.Section(kUseDirList),
        // Used as written, so only a full path names a list.
        [](const std::string& name) { return NormalPath(name).value_or(std::string()); }, read,
        [&](const std::string& line) { Add(lists.folders, InsideRoot(at, line), line, lists); });
    for (const std::string& entry : script.Section(kDeleteHard)) {
        if (!entry.empty()) Add(lists.hardDeletes, ResolvePath(at, entry), entry, lists);
    }
    for (const std::string& name : script.Section(kUseUninstallLog)) {
        if (name.empty()) continue;
        const std::optional<std::string> text = read(inProgramFolder(name));
        if (!text) break;
        ReadInstallLog(*text, at, lists);
    }
    lists.startPrograms = script.Section(kExecuteProgramStart);
    lists.endPrograms = script.Section(kExecuteProgramEnd);
    lists.groups = script.Section(kDeleteProgramGroup);
    return lists;
}

std::optional<std::string> ReadListFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace kv::setup
