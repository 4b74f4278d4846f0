/*
 * Reads the skin's text file into a table and answers look-ups by key. Each look-up is also
 * recorded, found or not, so that WriteKonstListe can write out the keys asked for.
 */
#include "skin/engine/ZkTextMaster.h"

#include <fstream>

#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

int32_t ZkTextMaster::ReadTexte(const std::string& path) {
    const auto file = FindSkinFile(path);
    if (!file) return -1;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return -1;
    int32_t count = 0;
    std::string line, key, text;
    bool haveKey = false;
    auto flush = [&] {
        // Add refuses a key it already has, so a repeated key is not counted.
        if (haveKey && texts_.Add(key, text)) ++count;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line[1] == '_') {
            flush();
            key = line;
            text.clear();
            haveKey = true;
            continue;
        }
        // Lines before the first key belong to no text.
        if (!haveKey) continue;
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    // No further key line follows the last text, so it is stored here.
    flush();
    return count;
}

std::string ZkTextMaster::GetText(const std::string& key) {
    // The index keeps requested_ free of repeats while the vector keeps the order.
    if (requestedIndex_.Add(key, true)) requested_.push_back(key);
    return texts_.Has(key) ? texts_.Get(key) : key;
}

bool ZkTextMaster::WriteKonstListe(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& k : requested_) out << k << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

void ZkTextMaster::UnloadAll() {
    texts_.Clear();
    requestedIndex_.Clear();
    requested_.clear();
}

}  // namespace kv::skin
