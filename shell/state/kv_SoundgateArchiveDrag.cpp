// The bridge's drag exports of the archive view.
#include <vector>

#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

int32_t kv_Soundgate::DidArchiveDrop() { return Pass<decltype(&::DidArchiveDrop), int32_t>("DidArchiveDrop", 0); }

int32_t kv_Soundgate::GetDropPos(int32_t& x, int32_t& y) {
    // Cleared first, so the caller reads 0, 0 rather than old values if the position is not
    // written.
    x = y = 0;
    return Pass<decltype(&::GetDropPos), int32_t>("GetDropPos", -1, &x, &y);
}

int32_t kv_Soundgate::GetDragInfo(int32_t& x, int32_t& y, int32_t& width, int32_t& height, std::string& name) {
    x = y = width = height = 0;
    name.clear();
    std::vector<char> text(kSoundgateTextSize, '\0');
    const int32_t r = Pass<decltype(&::GetDragInfo), int32_t>("GetDragInfo", -1, &x, &y, &width, &height, text.data());
    // The last byte is forced to zero so that reading the buffer as a C string ends inside it,
    // even if the export filled it completely.
    text.back() = '\0';
    // Only a result of 0 yields a name. With another result the name stays empty, while the four
    // numbers keep whatever the export wrote, so callers must test the result before using them.
    if (r == 0) name = text.data();
    return r;
}

int32_t kv_Soundgate::DoDrag(int32_t x, int32_t y) { return Pass<decltype(&::DoDrag), int32_t>("DoDrag", 0, x, y); }

int32_t kv_Soundgate::IsArchiveDragging() {
    return Pass<decltype(&::IsArchiveDragging), int32_t>("IsArchiveDragging", 0);
}

int32_t kv_Soundgate::SetRawClipName(const std::string& path) {
    return Pass<decltype(&::SetRawClipName), int32_t>("SetRawClipName", -1, path.c_str());
}

}  // namespace kv::shell
