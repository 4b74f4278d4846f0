#pragma once
// No failure may leave an export, nor a notification the document or a module
// sends into the bridge: each body runs inside Guarded. A refused argument or
// state is answered inside the body with its own result; an exception that
// still arrives here is a fault of the program. It is logged once, with the
// function it left and its message; the debug build (and so every test) stops
// there, so the test that caused it fails, and the release build answers the
// failure result and goes on. A test that injects a fault on purpose, to see
// what the release build leaves behind, sets KV_FAULTS_ANSWER_FAILURE in the
// environment.

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/KvException.h"

// Numbers from the caller that are not finite are refused before anything is
// touched: a NaN or an infinity taken into a level, a filter design or a place
// in the song spreads to everything computed from it.
template <class... Values>
bool AllFinite(Values... values) {
    return (std::isfinite(values) && ...);
}

namespace kv::bridge {

// The message of the exception being handled; called only inside a catch.
inline std::string CurrentFaultText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const _CKvException& e) {
        return std::string(e.GetErrorName()) + ": " + e.GetErrorText();
    } catch (const char* text) {
        return text != nullptr ? text : "";
    } catch (...) {
        return "an exception of an unknown type";
    }
}

inline void ReportFault(const char* where) noexcept {
    try {
        const std::string text = CurrentFaultText();
        std::fprintf(stderr, "Soundgate: fault in %s: %s\n", where, text.c_str());
    } catch (...) {
        std::fprintf(stderr, "Soundgate: fault in %s\n", where);
    }
    if (std::getenv("KV_FAULTS_ANSWER_FAILURE") == nullptr) assert(!"an exception reached the bridge's guard");
}

}  // namespace kv::bridge

// `where` is the name of the function that called: a default argument is
// read at the call.
template <class Result, class Body>
Result Guarded(Result failure, Body body, const char* where = __builtin_FUNCTION()) noexcept {
    try {
        return body();
    } catch (...) {
        kv::bridge::ReportFault(where);
        return failure;
    }
}

// A notification that answers nothing.
template <class Body>
void Guarded(Body body, const char* where = __builtin_FUNCTION()) noexcept {
    try {
        body();
    } catch (...) {
        kv::bridge::ReportFault(where);
    }
}
