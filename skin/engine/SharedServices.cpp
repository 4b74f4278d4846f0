/*
 * Turns skin paths, written with either separator, into files and runs the small services built on
 * them. Reading goes through findSkinFile, which splits a path into root and rest and accepts only
 * an existing file; the text table, the persistence sets and the file checks all rely on it.
 * ReadIni fills the same sets that Get, Set and WriteIni work on. CheckFont uses the collection
 * that FillFontCollection builds and remembers its verdicts in two lists. The remaining interface
 * calls go straight on to the engine when there is one.
 */
#include "skin/engine/SharedServices.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "kv/skin/skin_paths.h"
#include "platform/window/FontLibrary.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Root and the rest of a skin path, separators made "/".
std::pair<fs::path, std::string> splitRoot(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    // A leading separator stands for the file system root, otherwise the path counts from the
    // working directory. "\skin\a.bmp" gives "/" and "skin/a.bmp"; "skin\a.bmp" gives the working
    // directory and "skin/a.bmp".
    if (!p.empty() && p[0] == '/') return {fs::path("/"), p.substr(1)};
    return {fs::current_path(), p};
}
}  // namespace

std::optional<fs::path> findSkinFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto [root, rest] = splitRoot(path);
    auto found = resolveInside(root, rest);
    if (!found || !isFile(*found)) return std::nullopt;
    return found;
}

// Unlike findSkinFile this answers in each case: where the lookup finds nothing, root and rest are
// simply joined, so the result may name a file that does not exist.
fs::path nativeSkinPath(const std::string& path) {
    auto [root, rest] = splitRoot(path);
    auto found = resolveInside(root, rest);
    return found ? *found : root / rest;
}

// Judges the text alone, without looking at the disk. It counts how deep the path is after each
// part and refuses as soon as the count drops below 0. "a\..\b" runs 1, 0, 1 and passes;
// "a\..\..\b" runs 1, 0, -1 and is refused. A part with a colon, such as a drive, is refused too.
bool staysInSkinFolder(const std::string& relative) {
    int32_t depth = 0;
    size_t start = 0;
    for (;;) {
        const size_t sep = relative.find_first_of("\\/", start);
        const std::string part = relative.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (part.find(':') != std::string::npos) {
            return false;
        } else if (!part.empty() && part != ".") {
            // Empty parts and "." leave the depth alone, so doubled separators cannot buy an extra
            // "..": "a\\..\.." still ends at -1.
            ++depth;
        }
        if (sep == std::string::npos) return true;
        start = sep + 1;
    }
}

// ---------------------------------------------------------------- ZkToolBox2

std::string ZkToolBox2::AddPaths(const std::string& first, const std::string& second) {
    // Puts one separator at the joint: "a" and "b", "a\" and "b", and "a\" and "\b" all give
    // "a\b". An empty first part gives a path that starts with the separator.
    std::string out = first;
    if (out.empty() || !isSeparator(out.back())) out += '\\';
    if (!second.empty() && isSeparator(second[0]))
        out += second.substr(1);
    else
        out += second;
    return out;
}

bool ZkToolBox2::CheckFile(const std::string& path) { return findSkinFile(path).has_value(); }

// The position counts from 1 so that 0 can mean "not found"; an empty part also answers 0. Case is
// ignored. In "a$%$b" the part "$%$" is found at 2.
int32_t ZkToolBox2::FindLast(const std::string& text, const std::string& part) {
    if (part.empty()) return 0;
    const size_t at = toLower(text).rfind(toLower(part));
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// Ends the path with a separator and then removes each "\.." together with the folder before it.
// "c:\a\b\..\c" first becomes "c:\a\b\..\c\", then "c:\a\c\". Each pass shortens the text, so the
// loop comes to an end.
std::string ZkToolBox2::NormalizePath(const std::string& path) {
    std::string p = path;
    if (p.empty() || !isSeparator(p.back())) p += '\\';
    for (;;) {
        const size_t up = p.find("\\..");
        if (up == std::string::npos) break;
        // With up at 0 the term up - 1 would wrap round to the largest size_t and search the whole
        // text, hence the separate case.
        const size_t before = up == 0 ? std::string::npos : p.find_last_of("\\/", up - 1);
        if (before == std::string::npos) {
            p.erase(0, up + 3);
        } else {
            p.erase(before, up + 3 - before);
        }
    }
    return p;
}

// The newest system of the family this program was made for; callers switch
// on it to leave out work-arounds for older systems.
std::string ZkToolBox2::GetWindowsVersion() { return "winxp"; }

// ---------------------------------------------------------------- ZkTextMaster

int32_t ZkTextMaster::ReadTexte(const std::string& path) {
    // Answers -1 when the file is not found or cannot be opened, otherwise the number of entries
    // the table accepted. A line whose second character is "_" is a key as a whole; the lines up
    // to the next key are its text.
    const auto file = findSkinFile(path);
    if (!file) return -1;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return -1;
    int32_t count = 0;
    std::string line, key, text;
    bool haveKey = false;
    // An entry is complete only when the next key or the end of the file is reached, so this runs
    // at each key and once more after the loop. Without that last call the final text would be
    // lost.
    auto flush = [&] {
        if (haveKey && texts_.add(key, text)) ++count;
    };
    while (std::getline(in, line)) {
        // The file is read in binary mode, so the carriage return of a Windows line end is still
        // there and would otherwise become part of the key or text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line[1] == '_') {
            flush();
            key = line;
            text.clear();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;
        // Lines are joined with a break only once there is text, so blank lines right after a key
        // vanish while later ones are kept: "", "x", "", "y" becomes x, a blank line, y.
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    flush();
    return count;
}

// An unknown key comes back as its own text, so a missing entry shows up as the key.
std::string ZkTextMaster::GetText(const std::string& key) { return texts_.has(key) ? texts_.get(key) : key; }

// ---------------------------------------------------------------- ZkPersistanceMaster2

// One "[n]" line opens set n (1..10); the lines after it are "key=value".
int32_t ZkPersistanceMaster2::ReadIni(const std::string& path) {
    const auto file = findSkinFile(path);
    if (!file) return -1;
    std::ifstream in(*file, std::ios::binary);
    std::string line;
    int32_t set = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            // atoi stops at the closing bracket, so "[3]" gives 3. Text that is no number gives 0,
            // and a number outside the range is turned into 0 as well; the lines below such a
            // heading are then skipped until a valid one comes.
            const int v = std::atoi(line.c_str() + 1);
            set = v >= 1 && v <= kSets ? v : 0;
            continue;
        }
        const size_t eq = line.find('=');
        // The first "=" divides the line, so "a=b=c" stores "b=c" under "a". Values go in through
        // Set, so a file read later replaces equal keys and leaves the others standing.
        if (set != 0 && eq != std::string::npos) Set(set, line.substr(0, eq), line.substr(eq + 1));
    }
    return 1;
}

bool ZkPersistanceMaster2::WriteIni(const fs::path& path) const {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The sets go to a neighbouring temporary file first, and the rename puts it in place. A write
    // that breaks off halfway thus leaves the earlier file as it was.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const auto& [set, pairs] : sets_) {
            out << '[' << set << "]\r\n";
            for (const auto& [k, v] : pairs) out << k << '=' << v << "\r\n";
        }
        // The flush brings buffered output to the file now, so that a failed write is noticed
        // before the earlier file is replaced.
        out.flush();
        if (!out) return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// A missing set, a missing key and an empty value all answer an empty text. Keys are compared
// without regard to case.
std::string ZkPersistanceMaster2::Get(int32_t set, const std::string& key) const {
    auto it = sets_.find(set);
    if (it == sets_.end()) return {};
    for (const auto& [k, v] : it->second)
        if (equalsNoCase(k, key)) return v;
    return {};
}

// Numbers outside 1 to kSets are ignored. A known key keeps its place and its first spelling and
// only takes the new value; a new key goes to the end, so WriteIni writes the pairs in the order
// they arrived.
void ZkPersistanceMaster2::Set(int32_t set, const std::string& key, const std::string& value) {
    if (set < 1 || set > kSets) return;
    auto& pairs = sets_[set];
    for (auto& [k, v] : pairs)
        if (equalsNoCase(k, key)) {
            v = value;
            return;
        }
    pairs.emplace_back(key, value);
}

// ---------------------------------------------------------------- ZkSourceMaster

void ZkSourceMaster::SetPicPath(const std::string& p) { picPath_ = !p.empty() && isSeparator(p[0]) ? p.substr(1) : p; }

bool ZkSourceMaster::CheckBlockDatei(const std::string& folder) {
    std::string f = folder;
    if (f.empty() || !isSeparator(f.back())) f += '\\';
    return ZkToolBox2::CheckFile(f + "data00.bin");
}

void ZkSourceMaster::BMPBlockbearbeitung(bool present, const std::string& folder) {
    blockPresent_ = present;
    blockFolder_ = folder;
    while (!blockFolder_.empty() && isSeparator(blockFolder_.back())) blockFolder_.pop_back();
}

// ---------------------------------------------------------------- ZkInterface

void ZkInterface::FillFontCollection() {
    // The clearing comes before the font library is tested, so without one the collection ends up
    // empty instead of holding old names.
    fontCollection_.clear();
    if (fonts_ == nullptr) return;
    for (const std::string& f : fonts_->families()) fontCollection_.add(f, f);
}

// Tests a font by measuring a sample word and keeps the verdict in one of two joined lists, so
// each name is measured once as long as the lists hold it.
bool ZkInterface::CheckFont(const std::string& name) {
    constexpr const char* kJoin = "$%$";
    constexpr int32_t kPoints = 10, kMaxWidth = 100, kMaxHeight = 50;
    auto listed = [&](const std::string& list) {
        // List and name are both wrapped in the joining mark, so only whole names match: "Arial"
        // is not found in a list that holds just "Arial Black".
        return containsNoCase(kJoin + list + kJoin, std::string(kJoin) + name + kJoin);
    };
    if (name.empty()) return false;
    if (listed(working_)) return true;
    if (listed(failing_)) return false;
    bool ok = false;
    if (fonts_ != nullptr && (fontCollection_.has(name) || fonts_->isInstalled(name))) {
        const window::TextExtent e = fonts_->measure({name, kPoints}, "test");
        // The font must be known and the word must measure at least 1 by 1 and at most 100 by 50;
        // an extent of 0 or a huge one counts as failing.
        ok = e.width >= 1 && e.width <= kMaxWidth && e.height >= 1 && e.height <= kMaxHeight;
    }
    std::string& list = ok ? working_ : failing_;
    list += (list.empty() ? "" : kJoin) + name;
    return ok;
}

void ZkInterface::BefehlDown(const std::string& befehlName, const std::string& befehlvalue,
                             const std::string& Elementname, int32_t elementindex, int32_t scrollerValue) {
    // Without an engine the command is dropped silently; the two mouse calls below do the same.
    if (engine_) engine_->SendBefehl(befehlName, befehlvalue, Elementname, elementindex, scrollerValue);
}

void ZkInterface::ElementMouse_Down(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                    int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausDown(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

void ZkInterface::ElementMouse_Up(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                  int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausUp(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

}  // namespace kv::skin
