#pragma once
// The skin's text table: display texts under keys, read from the skin's text
// file, and the list of every key asked for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kv/skin/database.h"
#include "skin/engine/EngineTypes.h"

namespace kv::skin {

class ZkInterface;
class ZkToolBox2;

class ZkTextMaster : public TextKeyResolver {
public:
    void SetInterface(ZkInterface* i) { interface_ = i; }
    void SetToolObject(ZkToolBox2* t) { tools_ = t; }
    // -1 when the file is missing, else the number of texts read. A line whose
    // second character is "_" starts a key; the lines after it, joined by
    // CRLF, are its text; a key already read keeps its first text.
    int32_t ReadTexte(const std::string& path);
    // The key's text, or the key itself when the table lacks it.
    std::string GetText(const std::string& key) override;
    // The keys asked for, each once, in the order first asked.
    const std::vector<std::string>& RequestedKeys() const { return requested_; }
    // Writes the requested keys, one a line (CRLF), replacing the file.
    bool WriteKonstListe(const std::filesystem::path& path) const;
    void UnloadAll() override;

private:
    ZkInterface* interface_ = nullptr;
    ZkToolBox2* tools_ = nullptr;
    NameIndex<std::string> texts_;
    NameIndex<bool> requestedIndex_;
    std::vector<std::string> requested_;
};

}  // namespace kv::skin
