#pragma once
// The shared exception family. Failed system calls become CKvSystemException
// (with the system's message text), failed allocations CKvNoMemoryException.
// Both are thrown by value and caught by reference to the base.

#include <memory>
#include <new>
#include <string>

class _CKvException {
public:
    virtual ~_CKvException() = default;
    virtual const char* GetErrorText() const = 0;
    virtual const char* GetErrorName() const = 0;
    virtual int GetErrorCode() const = 0;
};

class CKvSystemException : public _CKvException {
public:
    // Takes the calling thread's last error (errno) now: construct it right
    // after the failing call.
    CKvSystemException();
    explicit CKvSystemException(int errorNumber);
    // For failures whose text comes from elsewhere (the dynamic loader).
    explicit CKvSystemException(const char* text);

    const char* GetErrorText() const override { return text_ ? text_->c_str() : nullptr; }
    const char* GetErrorName() const override { return "SYSTEMERROR"; }
    int GetErrorCode() const override { return 0; }

private:
    // Shared and immutable, so every copy keeps a valid text of its own.
    std::shared_ptr<const std::string> text_;
};

class CKvNoMemoryException : public _CKvException {
public:
    const char* GetErrorText() const override { return nullptr; }
    const char* GetErrorName() const override { return "NOMEMORYERROR"; }
    int GetErrorCode() const override { return 1; }
};

using KvErrorReportProc = void (*)(int reserved, _CKvException* error);

// Shows an error to the user. The default writes it to standard error; the
// program installs one that shows a message box.
void ShowErrorMessage(int reserved, _CKvException* error);
extern KvErrorReportProc ErrorReportHook;

// Calls ErrorReportHook (if set) with reserved = 0.
void KvReportError(_CKvException& error);

// Runs work for code that no exception may leave, and answers its result. A
// failure of the shared kinds (a failed allocation as CKvNoMemoryException)
// goes to KvReportError first; any exception makes the answer `failed`.
template <class Result, class Work>
Result KvGuarded(Result failed, Work&& work) noexcept {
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
