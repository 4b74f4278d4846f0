/*
 * Cleans one mix file per call by handing the arguments and the program's folder to CleanMixFile,
 * with the calling thread switched to the C locale meanwhile.
 */
#include "mixtools/Songscrub.h"

#include <locale.h>

#include "common/KvException.h"
#include "mixtools/FileSupport.h"
#include "mixtools/MixCleaning.h"

namespace {
// The log's numbers are written in the C locale whatever the program set.
class CLocaleScope {
public:
    CLocaleScope() : c_(::newlocale(LC_ALL_MASK, "C", nullptr)) {
        if (c_ != nullptr) old_ = ::uselocale(c_);
    }
    // The old locale goes back first, since a locale still in use must not be freed.
    ~CLocaleScope() {
        if (c_ == nullptr) return;
        ::uselocale(old_);
        ::freelocale(c_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t c_;
    locale_t old_ = nullptr;
};
}  // namespace

int32_t fnCleanMixFile(const char* source, const char* target, const char* logFolder, int32_t logSwitch) {
    // Declared outside the guarded work, so the caller's locale returns only after the guard has
    // finished.
    CLocaleScope c;
    return KvGuarded(0, [&] {
        const bool done =
            kv::mixtools::CleanMixFile(source, target, logFolder, logSwitch, kv::mixtools::ProgramFolder());
        return done ? -1 : 0;
    });
}
