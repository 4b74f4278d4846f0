/*
 * Turns errno values and fixed texts into exception objects, and passes caught exceptions to a
 * replaceable hook. KvReportError calls ErrorReportHook, which starts out as ShowErrorMessage and
 * its line on standard error.
 */
#include "common/KvException.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
std::string SystemText(int errorNumber) {
    char buffer[256] = {0};
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return text != nullptr ? std::string(text) : std::string(buffer);
}
}  // namespace

CKvSystemException::CKvSystemException() : CKvSystemException(errno) {}

// Error number 0 leaves text_ null, so ShowErrorMessage falls back to the name and prints "Error:
// SYSTEMERROR".
CKvSystemException::CKvSystemException(int errorNumber)
    : text_(errorNumber != 0 ? std::make_shared<const std::string>(SystemText(errorNumber)) : nullptr) {}

CKvSystemException::CKvSystemException(const char* text)
    : text_(text != nullptr ? std::make_shared<const std::string>(text) : nullptr) {}

void ShowErrorMessage(int /*reserved*/, _CKvException* error) {
    if (error == nullptr) return;
    const char* text = error->GetErrorText();
    std::fprintf(stderr, "Error: %s\n", text != nullptr ? text : error->GetErrorName());
}

KvErrorReportProc ErrorReportHook = &ShowErrorMessage;

void KvReportError(_CKvException& error) {
    if (KvErrorReportProc hook = ErrorReportHook) hook(0, &error);
}
