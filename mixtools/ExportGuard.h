#pragma once
// The exports' common frame: no exception leaves a library. Failures of the
// shared kinds go to ErrorReportHook, and the call answers `failed`.

#include <new>

#include "common/KvException.h"

namespace kv::mixtools {

template <class Result, class Work>
Result Guarded(Result failed, Work work) noexcept {
    try {
        return work();
    } catch (_CKvException& e) {
        KvReportError(e);
    } catch (const std::bad_alloc&) {
        CKvNoMemoryException e;
        KvReportError(e);
    } catch (...) {
    }
    return failed;
}

}  // namespace kv::mixtools
