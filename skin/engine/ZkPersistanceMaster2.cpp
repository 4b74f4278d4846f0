#include "skin/engine/ZkPersistanceMaster2.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSetNames[ZkPersistanceMaster2::kSets] = {
    "Preset", "Globale", "Mix", "PresetSpecial", "Gruppe1", "Gruppe2", "Gruppe3", "Hyper", "User1", "User2"};

const std::string kKeyEndText = ZkPersistanceMaster2::kKeyEnd;
const std::string kRecordEndText = ZkPersistanceMaster2::kRecordEnd;

bool ValidSet(int32_t set) { return set >= 1 && set <= ZkPersistanceMaster2::kSets; }

// Text that would end the quoted line early.
bool BreaksLine(const std::string& text) { return text.find_first_of("\"\r\n") != std::string::npos; }

// One record of a set string: [begin, end) covers the record and its end mark.
struct Record {
    size_t begin, end;
    std::string key, value;
};

// The record that starts at `at`: up to the first record end mark (or the
// end of the text), split at its first key end mark. The writer checks each
// record it adds with this same split, so a key or value that would read back
// otherwise (one ending in the start of a mark, say) is refused.
Record SplitRecord(const std::string& text, size_t at) {
    size_t stop = text.find(kRecordEndText, at);
    const size_t end = stop == std::string::npos ? text.size() : stop + kRecordEndText.size();
    if (stop == std::string::npos) stop = text.size();
    const std::string body = text.substr(at, stop - at);
    const size_t sep = body.find(kKeyEndText);
    return Record{at, end, sep == std::string::npos ? body : body.substr(0, sep),
                  sep == std::string::npos ? std::string() : body.substr(sep + kKeyEndText.size())};
}

// Walks the records of a set string; a last record without its end mark counts.
template <typename F>
void ForEachRecord(const std::string& text, F&& f) {
    for (size_t at = 0; at < text.size();) {
        const Record r = SplitRecord(text, at);
        if (!f(r)) return;
        at = r.end;
    }
}

}  // namespace

int32_t ZkPersistanceMaster2::CPersistenz(const std::string& name) {
    for (int32_t i = 0; i < kSets; ++i)
        if (cp1252::EqualNoCase(name, kSetNames[i])) return i + 1;
    return 0;
}

int32_t ZkPersistanceMaster2::ReadIni(const std::string& path) {
    UnloadAll();
    const auto file = FindSkinFile(path);
    if (!file) return -1;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return -1;
    std::string line;
    for (int32_t set = 0; set < kSets && std::getline(in, line); ++set) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        // A line that still holds a quote was not written by this class; its
        // set starts empty rather than with a broken record.
        sets_[size_t(set)] = BreaksLine(line) ? std::string() : line;
    }
    return 1;
}

int32_t ZkPersistanceMaster2::WriteIni(const fs::path& path) const {
    std::string data;
    for (const std::string& s : sets_) {
        if (BreaksLine(s)) return 0;
        data += '"' + s + "\"\r\n";
    }
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    return WriteFileAtomically(path.string(), data, SavePolicy::UserWork) ? 1 : 0;
}

std::string ZkPersistanceMaster2::GetPersistantValue(const std::string& key, int32_t set) const {
    if (!ValidSet(set)) return {};
    std::string found;
    ForEachRecord(sets_[size_t(set - 1)], [&](const Record& r) {
        if (!cp1252::EqualNoCase(r.key, key)) return true;
        found = r.value;
        return false;
    });
    return found;
}

bool ZkPersistanceMaster2::SetPersistantValue(int32_t set, const std::string& key, const std::string& value) {
    if (!ValidSet(set)) return false;
    for (const std::string* t : {&key, &value})
        if (BreaksLine(*t) || t->find(kKeyEndText) != std::string::npos || t->find(kRecordEndText) != std::string::npos)
            return false;
    const std::string record = key + kKeyEndText + value + kRecordEndText;
    const Record back = SplitRecord(record, 0);
    if (back.end != record.size() || back.key != key || back.value != value) return false;
    std::string& text = sets_[size_t(set - 1)];
    bool unchanged = false, found = false;
    Record old{};
    ForEachRecord(text, [&](const Record& r) {
        if (!cp1252::EqualNoCase(r.key, key)) return true;
        found = true;
        unchanged = cp1252::EqualNoCase(r.value, value);
        old = r;
        return false;
    });
    if (unchanged) return true;
    if (found) text.erase(old.begin, old.end - old.begin);
    // A last record written without its end mark gets one before the new one.
    if (!text.empty() &&
        (text.size() < kRecordEndText.size() ||
         text.compare(text.size() - kRecordEndText.size(), kRecordEndText.size(), kRecordEndText) != 0))
        text += kRecordEndText;
    text += record;
    return true;
}

std::string ZkPersistanceMaster2::GetPersistanceString(int32_t set) const {
    return ValidSet(set) ? sets_[size_t(set - 1)] : std::string();
}

bool ZkPersistanceMaster2::SetPersistanceString(int32_t set, const std::string& text) {
    if (!ValidSet(set) || BreaksLine(text)) return false;
    sets_[size_t(set - 1)] = text;
    return true;
}

void ZkPersistanceMaster2::UnloadAll() {
    for (std::string& s : sets_) s.clear();
}

}  // namespace kv::skin
