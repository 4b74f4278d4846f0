// The enumerator over this system's own tables: the video compressors are
// those of the media layer whose encoders this FFmpeg has; the system has no
// video capture devices, effects or kernel-streaming filters to list, so
// those categories are known and empty.
#include <new>
#include <string>
#include <vector>

#include "kv/enumerator/enumerator.h"
#include "platform/media/Compressors.h"

namespace {

struct FilterEntry {
    std::string name;
    std::string guidText;
};

class Aufzahlen final : public Iaufzahlen {
public:
    std::int32_t Initialize() override { return 0; }

    std::int32_t EnumerateFilters(std::int32_t category, std::int32_t* numOfFilters) override {
        entries_.clear();
        switch (category) {
            case 1:
                for (const kv::media::Compressor& c : kv::media::AvailableCompressors(true))
                    entries_.push_back({std::string(c.friendlyName), {}});
                break;
            case 0:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 8:
                break;
            default:
                // 7 included: a search whose count the callers never read.
                return 1;
        }
        if (numOfFilters != nullptr) *numOfFilters = static_cast<std::int32_t>(entries_.size());
        return 0;
    }

    std::int32_t GetFilter(std::int32_t index, std::string& filterName) override {
        if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
            filterName.clear();
            return 1;
        }
        filterName = entries_[static_cast<std::size_t>(index)].name;
        return 0;
    }

    std::int32_t Unload() override { return 0; }

private:
    std::vector<FilterEntry> entries_;
};

}  // namespace

extern "C" Iaufzahlen* KV_Enumerator_Create() { return new (std::nothrow) Aufzahlen(); }
