#pragma once
// Silences the error report hook for a test's scope: the tests feed broken
// streams on purpose and read the answers, not the reports.
#include "common/KvException.h"

struct QuietErrors {
    KvErrorReportProc old = ErrorReportHook;
    QuietErrors() { ErrorReportHook = nullptr; }
    ~QuietErrors() { ErrorReportHook = old; }
};
