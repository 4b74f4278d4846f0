#include "gfx/picturekit/FileReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "common/KvFile.h"

namespace kv::gfx {

int FileReader::Open(const char* path, int mode) {
    Close();
    if (path == nullptr || mode != kModeRead) return 0;
    if (file_.Open(path, KV_OPEN_READ, 0) != 1) return 0;
    // A folder opens for reading on this system but holds no bytes to read.
    struct stat st {};
    if (::fstat(file_.GetHandle(), &st) != 0 || S_ISDIR(st.st_mode)) {
        file_.Close();
        return 0;
    }
    return 1;
}

int64_t FileReader::Read(void* buffer, int64_t n) {
    if (!IsOpen() || buffer == nullptr || n <= 0) return 0;
    auto* out = static_cast<char*>(buffer);
    int64_t got = 0;
    while (got < n) {
        const int want = int(std::min<int64_t>(n - got, INT_MAX));
        const int r = file_.Read(out + got, want);
        if (r <= 0) break;
        got += r;
        if (r < want) break;
    }
    if (got < n) failed_ = true;
    return got;
}

int64_t FileReader::Position() {
    uint32_t high = 0;
    const uint32_t low = file_.GetPosition(&high);
    return int64_t((uint64_t(high) << 32) | low);
}

int64_t FileReader::Seek(int64_t offset, int origin) {
    if (!IsOpen()) return -1;
    // Where the seek would land is worked out first: the file class takes a
    // 32-bit distance and says nothing when the system refuses a place.
    int64_t base = 0;
    if (origin == kFromCurrent) {
        base = Position();
    } else if (origin == kFromEnd) {
        struct stat st {};
        if (::fstat(file_.GetHandle(), &st) != 0) return -1;
        base = int64_t(st.st_size);
    }
    const int64_t target = base + offset;
    if (target < 0) return -1;
    if (target <= INT32_MAX) {
        file_.Seek(int32_t(target), 0);
    } else {
        file_.Seek(0, 0);
        for (int64_t left = target; left > 0;) {
            const int32_t step = int32_t(std::min<int64_t>(left, INT32_MAX));
            file_.Seek(step, 1);
            left -= step;
        }
    }
    const int64_t at = Position();
    return at == target ? at : -1;
}

void FileReader::Close() {
    file_.Close();
    failed_ = false;
}

}  // namespace kv::gfx
