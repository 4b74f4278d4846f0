// The bridge's exports for files dropped on the arranger window.
#include <vector>

#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

int32_t kv_Soundgate::R_SetExplorerDropFlag(int32_t* flag) {
    return Pass<decltype(&::SetExplorerDropFlag), int32_t>("SetExplorerDropFlag", -1, flag);
}

int32_t kv_Soundgate::R_TakeExplorerDrop(std::string& file, int32_t& x, int32_t& y) {
    file.clear();
    x = y = 0;
    std::vector<char> text(kSoundgateTextSize, '\0');
    const int32_t r = Pass<decltype(&::TakeExplorerDrop), int32_t>("TakeExplorerDrop", 0, text.data(), &x, &y);
    text.back() = '\0';
    // Only the result 1 counts as a drop. Otherwise coordinates the export may have written are
    // wiped, so the caller gets 0 with an empty name and 0, 0.
    if (r != 1) {
        x = y = 0;
        return 0;
    }
    file = text.data();
    return 1;
}

}  // namespace kv::shell
