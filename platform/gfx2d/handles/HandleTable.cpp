/*
 * Maps 32-bit ids to copies of surface descriptions behind a C interface. Registering and updating
 * check the description before taking the lock, so a refused one never touches the map. Each
 * exported call that reaches the map holds the table's mutex until it returns, and a lookup copies
 * the entry out, so no caller keeps a pointer into the map.
 */
#include "platform/gfx2d/handles/HandleTable.h"

#include <mutex>
#include <unordered_map>

namespace {

constexpr int64_t kMaxDimension = 32768;
constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

int64_t BytesPerPixel(int32_t format) {
    switch (format) {
        case KvPixelsIndexed8:
            return 1;
        case KvPixelsRgb555:
            return 2;
        case KvPixelsBgr24:
            return 3;
        case KvPixelsBgra32:
            return 4;
        default:
            return 0;
    }
}

bool Acceptable(const KvSurfaceEntry* e) {
    if (e == nullptr || e->data == nullptr) return false;
    if (e->width <= 0 || e->height <= 0 || e->width > kMaxDimension || e->height > kMaxDimension) return false;
    // Both sides can pass while their product does not: 16384 x 16384 is 268435456 pixels, against
    // a limit of 67108864. The 64-bit product cannot overflow.
    if (int64_t{e->width} * e->height > kMaxPixels) return false;
    const int64_t bpp = BytesPerPixel(e->format);
    if (bpp == 0 || e->depth < 1 || e->depth > 32) return false;
    const int64_t rowBytes = bpp * e->width;
    // Refused only when neither direction spans a whole row: a 16-byte row rejects a pitch of 15
    // but takes -16.
    if (e->pitch < rowBytes && -e->pitch < rowBytes) return false;
    // 16- and 32-bit pixels start at addresses of their own size, so that
    // whoever draws into the rows may address them as words.
    const int64_t align = bpp == 2 || bpp == 4 ? bpp : 1;
    return reinterpret_cast<uintptr_t>(e->data) % uintptr_t(align) == 0 && e->pitch % align == 0;
}

// Calls may come from any thread of the process; one lock keeps the map whole.
struct Table {
    std::mutex lock;
    std::unordered_map<uint32_t, KvSurfaceEntry> entries;
    uint32_t next = 1;
};

Table& TheTable() {
    // Built by the first call; the language makes that initialisation thread-safe, so the mutex
    // exists before anyone locks it.
    static Table table;
    return table;
}

}  // namespace

extern "C" {

uint32_t KvHandleRegister(const KvSurfaceEntry* entry) {
    if (!Acceptable(entry)) return 0;
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    // After 2^32 - 1 ids the table gives none rather than an old one again.
    if (t.next == 0) return 0;
    // After id 4294967295 the unsigned counter wraps to 0, the value tested above, and stays
    // there.
    const uint32_t id = t.next++;
    t.entries.emplace(id, *entry);
    return id;
}

int32_t KvHandleLookup(uint32_t id, KvSurfaceEntry* out) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.entries.find(id);
    if (it == t.entries.end() || out == nullptr) return 0;
    *out = it->second;
    return 1;
}

int32_t KvHandleUpdate(uint32_t id, const KvSurfaceEntry* entry) {
    if (!Acceptable(entry)) return 0;
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.entries.find(id);
    if (it == t.entries.end()) return 0;
    it->second = *entry;
    return 1;
}

int32_t KvHandleRelease(uint32_t id) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    return t.entries.erase(id) == 1 ? 1 : 0;
}

int32_t KvHandleCount() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    return static_cast<int32_t>(t.entries.size());
}
}
