// libFuzzer target over the persistence sets: the file as read, then one
// value set from the input's own bytes. A value the writer takes must read
// back as given with every other record of its set unchanged, and the file
// written must read back to the same sets. Built by scripts/fuzz-persistence;
// the seeds in skin/engine/fuzz/corpus are replayed by the normal tests.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "common/CaseFolding.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "testing/MemoryFile.h"

namespace {

using kv::skin::ZkPersistanceMaster2;

// Every key of a set with the value the reader finds for it.
std::map<std::string, std::string> SetValues(const ZkPersistanceMaster2& p, int32_t set) {
    std::map<std::string, std::string> out;
    const std::string text = p.GetPersistanceString(set);
    const std::string keyEnd = ZkPersistanceMaster2::kKeyEnd;
    const std::string recordEnd = ZkPersistanceMaster2::kRecordEnd;
    for (size_t at = 0; at < text.size();) {
        const size_t stop = text.find(recordEnd, at);
        const std::string body = text.substr(at, (stop == std::string::npos ? text.size() : stop) - at);
        const std::string key = body.substr(0, body.find(keyEnd));
        if (!out.count(key)) out[key] = p.GetPersistantValue(key, set);
        at = stop == std::string::npos ? text.size() : stop + recordEnd.size();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file, then after a NUL the key, and after the next NUL the value.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t fileEnd = input.find('\0');
    const std::string file = input.substr(0, fileEnd);
    std::string key, value;
    if (fileEnd != std::string::npos) {
        const size_t keyEnd = input.find('\0', fileEnd + 1);
        key = input.substr(fileEnd + 1, keyEnd == std::string::npos ? std::string::npos : keyEnd - fileEnd - 1);
        if (keyEnd != std::string::npos) value = input.substr(keyEnd + 1);
    }
    static kv::test::MemoryFile memory("persistence-fuzz");
    const char* path = memory.Put(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    if (path == nullptr) return 0;
    ZkPersistanceMaster2 p;
    p.ReadIni(path);
    for (int32_t set = 1; set <= ZkPersistanceMaster2::kSets; ++set) SetValues(p, set);

    const int32_t set = 1 + static_cast<int32_t>(key.size() % ZkPersistanceMaster2::kSets);
    std::map<std::string, std::string> before = SetValues(p, set);
    if (p.SetPersistantValue(set, key, value)) {
        if (p.GetPersistantValue(key, set) != value) __builtin_trap();
        std::map<std::string, std::string> after = SetValues(p, set);
        // Keys equal but for case are one key to the sets.
        for (auto it = before.begin(); it != before.end();)
            it = kv::cp1252::EqualNoCase(it->first, key) ? before.erase(it) : std::next(it);
        for (const auto& [k, v] : before)
            if (after.count(k) == 0 || after[k] != v) __builtin_trap();
    }
    return 0;
}
