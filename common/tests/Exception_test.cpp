/*
 * Checks the two exception kinds through their common base, how a system exception gets and keeps
 * its text, and the route of a report to a handler. ErrorReportHook is shared by the whole
 * program, so the test that replaces it puts the old value back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/KvException.h"

TEST(Exceptions, NamesCodesAndTexts) {
    const CKvSystemException sys(ENOENT);
    const CKvNoMemoryException mem;
    const _CKvException& s = sys;
    const _CKvException& m = mem;
    EXPECT_STREQ(s.GetErrorName(), "SYSTEMERROR");
    EXPECT_EQ(s.GetErrorCode(), 0);
    EXPECT_STREQ(s.GetErrorText(), std::strerror(ENOENT));
    EXPECT_STREQ(m.GetErrorName(), "NOMEMORYERROR");
    EXPECT_EQ(m.GetErrorCode(), 1);
    EXPECT_EQ(m.GetErrorText(), nullptr);
    // Error number 0 gives no text at all, not the text strerror has for 0.
    EXPECT_EQ(CKvSystemException(0).GetErrorText(), nullptr);
}

TEST(Exceptions, SystemExceptionTakesTheLastErrorWhenBuilt) {
    errno = EACCES;
    const CKvSystemException e;
    // Clearing errno before the text is read shows that the number was taken at construction.
    errno = 0;
    EXPECT_STREQ(e.GetErrorText(), std::strerror(EACCES));
}

TEST(Exceptions, CopyKeepsItsOwnText) {
    std::string copied;
    {
        // On the heap so that it can be destroyed while the copy lives; a copy that shared the
        // text would then read freed memory.
        CKvSystemException* original = new CKvSystemException("loader says no");
        CKvSystemException copy(*original);
        delete original;
        copied = copy.GetErrorText();
    }
    EXPECT_EQ(copied, "loader says no");
}

namespace {
int g_reports = 0;
std::string g_lastText;
void CountingHook(int reserved, _CKvException* e) {
    EXPECT_EQ(reserved, 0);
    ++g_reports;
    // A std::string must not be assigned a null pointer, and some exceptions have no text.
    g_lastText = e->GetErrorText() ? e->GetErrorText() : "";
}
}  // namespace

TEST(Exceptions, ReportGoesThroughTheHook) {
    const KvErrorReportProc old = ErrorReportHook;
    EXPECT_EQ(old, &ShowErrorMessage);
    ErrorReportHook = &CountingHook;
    g_reports = 0;
    CKvSystemException e("boom");
    KvReportError(e);
    ErrorReportHook = old;
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(g_lastText, "boom");
}
