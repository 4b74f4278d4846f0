/*
 * Repeats pump and idle hook at least once; a quitting toolkit skips the hook and overrides any
 * stored result.
 */
#include "activex/waveeditor/toolkit/RunLoop.h"

#include "activex/waveeditor/toolkit/Toolkit.h"

namespace kv::toolkit {

int32_t RunLoop::Run() {
    running_ = true;
    do {
        if (toolkit_.PumpMessages()) {
            running_ = false;
            return kQuit;
        }
        if (idle_) idle_();
    } while (running_);
    return result_;
}

}  // namespace kv::toolkit
