// How long the engine's pass can wait for input.
#include "shell/core/EngineAdapter.h"

namespace kv::shell {

uint32_t EngineAdapter::MsUntilDue() {
    const uint32_t due = e_.MsUntilDue();
    return due == skin::ZkAppMaster2::kNothingDue ? kNothingDue : due;
}

}  // namespace kv::shell
