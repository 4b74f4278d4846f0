#pragma once
// Whole files in and out, and the rest of the program, for the mix
// container's tests.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/state/kv_Mix.h"
#include "testing/FileBytes.h"

namespace kv::shell::test {

using kv::test::ReadFileText;

inline void Spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The rest of the program as the container sees it: the persistence sets,
// the bridge (engine data, the song's imports, renames and new paths of its
// clips) and the sample database, each recorded.

struct Program {
    std::string sets[3];
    std::string engineData = std::string("\x00\xA2\x06\x00\x00\x00", 6);  // what the bridge saves
    std::vector<std::string> loaded;                                      // engine data handed to LoadMix
    bool refuseLoad = false;                                              // LoadMix answers failure
    std::deque<std::string> imports;
    std::map<std::string, MixSample> database;
    std::vector<std::string> edits;
    bool saveImports = false;
    int poolChanges = 0;

    // The value of the key's last record in the set (what a reader that keeps
    // the newest record answers).
    std::string LastValue(int32_t set, const std::string& key) const {
        const std::string& t = sets[set - 5];
        const size_t k = t.rfind(key + "#\xB0_#");
        if (k == std::string::npos) return {};
        const size_t v = k + key.size() + 4;
        return t.substr(v, t.find("%\xB0_%", v) - v);
    }
    MixServices Services() {
        MixServices s;
        s.saveMix = [this](const std::string& path, int32_t) {
            if (!engineData.empty()) Spit(path, engineData);
        };
        s.loadMix = [this](const std::string& path) {
            loaded.push_back(ReadFileText(path));
            return !refuseLoad;
        };
        s.nextImportSample = [this](std::string& name) {
            name = imports.empty() ? "" : imports.front();
            if (!imports.empty()) imports.pop_front();
        };
        s.replaceText = [this](const std::string& a, const std::string& b) { edits.push_back("text " + a + ">" + b); };
        s.replacePathForText = [this](const std::string& a, const std::string& b) {
            edits.push_back("path " + a + ">" + b);
        };
        s.getSet = [this](int32_t set) { return sets[set - 5]; };
        s.setSet = [this](int32_t set, const std::string& text) {
            sets[set - 5] = text;
            return true;
        };
        // Records as the persistence master keeps them: "<key>#°_#<value>%°_%".
        s.getValue = [this](int32_t set, const std::string& key) {
            const std::string& t = sets[set - 5];
            const size_t k = t.find(key + "#\xB0_#");
            if (k == std::string::npos) return std::string();
            const size_t v = k + key.size() + 4;
            return t.substr(v, t.find("%\xB0_%", v) - v);
        };
        // As the persistence master: a text with a quote, a line break or a
        // record mark is refused (silently), a key's record replaced.
        s.setValue = [this](int32_t set, const std::string& key, const std::string& value) {
            for (const std::string* t : {&key, &value})
                if (t->find_first_of("\"\r\n") != std::string::npos || t->find("#\xB0_#") != std::string::npos ||
                    t->find("%\xB0_%") != std::string::npos)
                    return;
            std::string& text = sets[set - 5];
            const std::string head = key + "#\xB0_#";
            if (const size_t k = text.find(head); k != std::string::npos) {
                const size_t end = text.find("%\xB0_%", k);
                text.erase(k, end == std::string::npos ? std::string::npos : end + 4 - k);
            }
            text += head + value + "%\xB0_%";
        };
        s.findSample = [this](const std::string& name) {
            const auto it = database.find(name);
            return it == database.end() ? MixSample{} : it->second;
        };
        s.insertSample = [this](const std::string& path) {
            MixSample r{static_cast<int32_t>(100 + database.size()), kv_Mix::kUserWaves,
                        std::filesystem::path(path).stem().string(), path};
            database[r.displayName] = r;
            return r;
        };
        s.changePool = [this] { ++poolChanges; };
        s.saveImports = [this] { return saveImports; };
        return s;
    }
};

}  // namespace kv::shell::test
