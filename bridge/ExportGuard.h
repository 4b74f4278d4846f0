#pragma once
// No failure may leave an export: each body runs inside Guarded, which turns
// any exception into the export's failure result.

template <class Result, class Body>
Result Guarded(Result failure, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
