// The bridge's exports for files dropped on the arranger window.
#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

int32_t kv_Soundgate::R_SetExplorerDropFlag(int32_t* flag) {
    return Pass<decltype(&::SetExplorerDropFlag), int32_t>("SetExplorerDropFlag", -1, flag);
}

int32_t kv_Soundgate::R_GetExplorerDropPos(int32_t& x, int32_t& y) {
    x = y = 0;
    return Pass<decltype(&::GetExplorerDropPos), int32_t>("GetExplorerDropPos", -1, &x, &y);
}

int32_t kv_Soundgate::GetExplorerDrop(std::string& file, int32_t& x, int32_t& y) {
    file.clear();
    if (R_GetExplorerDropPos(x, y) != 0) return -1;
    return R_GetExplorerFile(file);
}

}  // namespace kv::shell
