// The bridge client's wrappers of the archive view, which the sample pool
// fills and reads.
#include <algorithm>
#include <vector>

#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {
namespace {

// Calls an export that writes a text of kSoundgateTextSize bytes; out is
// replaced only when it was called.
template <class Fn>
int32_t CallText(Fn fn, std::string& out, int32_t fallback) {
    // A null fn means the export was not bound; out then keeps its old text, and the caller has to
    // clear it if that matters.
    if (!fn) return fallback;
    std::vector<char> buffer(static_cast<size_t>(kSoundgateTextSize), '\0');
    const int32_t r = fn(buffer.data());
    // Guarantees a terminator within the buffer before assign searches for one. A text that fills
    // all kSoundgateTextSize bytes loses its last byte.
    buffer.back() = '\0';
    out.assign(buffer.data());
    return r;
}

}  // namespace

// Both a missing audio side and an export that cannot be bound give 0, so this result alone does
// not show that the export ran.
int32_t kv_Soundgate::R_CreateArchiveView(const std::string& constantsFile, int32_t x, int32_t y, int32_t width,
                                          int32_t height, uint64_t parent) {
    // The handle names the window layer's reference of the scene window.
    if (!audioPI) return 0;
    if (const auto fn = Bound<decltype(&::CreateArchiveView)>("CreateArchiveView"))
        return fn(constantsFile.c_str(), x, y, width, height, reinterpret_cast<void*>(parent), 1);
    return 0;
}

int32_t kv_Soundgate::R_ClearArchive() { return Plain<decltype(&::ClearArchive)>("ClearArchive"); }

int32_t kv_Soundgate::R_CreateArchiveTrack() { return Plain<decltype(&::CreateArchiveTrack)>("CreateArchiveTrack"); }

int32_t kv_Soundgate::R_CreateArchiveClip(int32_t isWave, int32_t isMiniMix, const std::string& name,
                                          const std::string& file, float position, double lengthBeats,
                                          int32_t lengthInView, int32_t colour, int32_t offsetLeft, int32_t lengthLeft,
                                          int32_t offsetRight, int32_t lengthRight, int32_t blockId) {
    // The export receives pointers into name and file, which are valid only while the caller's
    // strings live unchanged.
    return Plain<decltype(&::CreateArchiveClip)>("CreateArchiveClip", isWave, isMiniMix, name.c_str(), file.c_str(),
                                                 position, lengthBeats, lengthInView, colour, offsetLeft, lengthLeft,
                                                 offsetRight, lengthRight, blockId);
}

int32_t kv_Soundgate::R_ArchiveSeekToTrak(int32_t track) {
    return Plain<decltype(&::ArchiveSeekToTrak)>("ArchiveSeekToTrak", track);
}

// The caller's text survives when the audio side is off or the export is not bound. Once the
// export is called, out is replaced whatever result comes back, even a failing one.
int32_t kv_Soundgate::R_GetArchiveSampleName(std::string& out) {
    if (!audioPI) return 0;
    return CallText(Bound<decltype(&::GetArchiveSampleName)>("GetArchiveSampleName"), out, 0);
}

// Unlike R_GetArchiveSampleName, a negative result here always comes with an empty text, so an old
// selection cannot be mistaken for the current one.
int32_t kv_Soundgate::R_GetArchiveSelectedWave(std::string& out) {
    if (!audioPI) {
        out.clear();
        return -1;
    }
    const int32_t r = CallText(Bound<decltype(&::GetArchiveSelectedWave)>("GetArchiveSelectedWave"), out, -1);
    // Covers two cases: an unbound export, where CallText returns -1 and leaves the old text in
    // place, and a called export that failed after writing something.
    if (r < 0) out.clear();
    return r;
}

}  // namespace kv::shell
