#pragma once
// The filter enumerator as the video export scene sees it: the compressors
// (and other categories) listed by the friendly names the export graphs look
// up again. Results: 0 done, 1 refused.
#include <cstdint>
#include <string>

class Iaufzahlen {
public:
    virtual ~Iaufzahlen() = default;
    virtual std::int32_t Initialize() = 0;
    // Replaces the list with the category's entries (1: the video
    // compressors) and writes their count; 1 for an unknown category, the
    // count then left as it was and the list empty.
    virtual std::int32_t EnumerateFilters(std::int32_t category, std::int32_t* numOfFilters) = 0;
    // The entry's name; 1 and the empty text for an index outside the list.
    virtual std::int32_t GetFilter(std::int32_t index, std::string& filterName) = 0;
    virtual std::int32_t Unload() = 0;
};

#define KV_ENUMERATOR_API __attribute__((visibility("default")))

extern "C" {
// A new enumerator; the caller owns it and deletes it.
KV_ENUMERATOR_API Iaufzahlen* KV_Enumerator_Create();
}
