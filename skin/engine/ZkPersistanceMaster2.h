#pragma once
// The ten persistence sets: texts kept across runs, each set one string of
// records "<key>#°_#<value>%°_%" (the degree sign is the byte 0xB0 in memory
// and on disk). The file holds the ten set strings, set 1 first, each on its
// own CRLF line between double quotes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kv::skin {

class ZkPersistanceMaster2 {
public:
    static constexpr int32_t kSets = 10;
    static constexpr const char* kKeyEnd = "#\xB0_#";
    static constexpr const char* kRecordEnd = "%\xB0_%";

    // The set number of a set name ("Preset" 1 .. "User2" 10, case ignored);
    // 0 for any other name.
    static int32_t CPersistenz(const std::string& name);

    // -1 when the file is missing or unreadable (the sets are then empty),
    // else 1. Line n (1..10) is set n; its surrounding quotes are dropped.
    int32_t ReadIni(const std::string& path);
    // Written to a temporary file beside the target, synced and renamed into
    // place, so a failure leaves the earlier file whole. 1 on success, 0 on
    // any failure.
    int32_t WriteIni(const std::filesystem::path& path) const;

    // The value stored under the key in the set (key case ignored); "" when
    // the set or key is unknown.
    std::string GetPersistantValue(const std::string& key, int32_t set) const;
    // Stores the value under the key: an unchanged value (case ignored) stays
    // where it is, otherwise the key's record moves to the end of the set with
    // the new value. Refused (false, nothing changes) for a set outside 1..10
    // and for a key or value that would break the record or the file's line:
    // a double quote, CR, LF or a record separator.
    bool SetPersistantValue(int32_t set, const std::string& key, const std::string& value);
    // The raw text of one set; "" outside 1..10.
    std::string GetPersistanceString(int32_t set) const;
    // Replaces the raw text of one set. Refused (false) outside 1..10 and for
    // text holding a double quote, CR or LF.
    bool SetPersistanceString(int32_t set, const std::string& text);
    void UnloadAll();

private:
    std::array<std::string, kSets> sets_;
};

}  // namespace kv::skin
