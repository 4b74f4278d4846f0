#pragma once
// No failure may leave an export: each body runs inside Guarded, which turns
// any exception into the export's failure result.

#include <cmath>

// Numbers from the caller that are not finite are refused before anything is
// touched: a NaN or an infinity taken into a level, a filter design or a place
// in the song spreads to everything computed from it.
template <class... Values>
bool AllFinite(Values... values) {
    return (std::isfinite(values) && ...);
}

template <class Result, class Body>
Result Guarded(Result failure, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
