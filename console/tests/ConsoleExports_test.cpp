// The console as a loading program meets it: its exports by name.
#include <gtest/gtest.h>

#include <cstdint>

#include "kv/console/console.h"
#include "testing/LoadedLibrary.h"

namespace kv::console {
namespace {

// The steps build on one another: the module handles feed the message, reference and variable
// calls, and the last step uses one of them again after it was unregistered. The arguments to Call
// spell out each export's signature, because the look-up goes by name and the declared prototype
// takes no part in the call.
TEST(ConsoleExports, EveryExportAnswersAsTheModelSays) {
    test::LoadedLibrary lib(KV_CONSOLE_LIB);
    lib.Call<void>("ecShowMessageLog");
    lib.Call<void>("ecPushSettings");
    lib.Call<void>("ecPopSettings");
    // A null name still has to yield a module handle.
    const auto a = lib.Call<ecModule, const char*, ecColor>("ecRegisterModuleA", nullptr, 0x123456);
    const auto w = lib.Call<ecModule, const char16_t*, ecColor>("ecRegisterModuleW", u"Wide", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(w, nullptr);
    lib.Call<void, ecModule, const char*>("ecMessageStringA", a, "text");
    // Neither a module nor a text is given here; the call has no result, so the test asks only
    // that it returns.
    lib.Call<void, ecModule, const char*>("ecMessageStringA", nullptr, nullptr);
    lib.Call<void, ecModule, const char16_t*>("ecMessageStringW", w, u"wide");
    lib.Call<void, ecModule, int32_t>("ecMessageInteger", a, -5);
    lib.Call<void, ecModule, float>("ecMessageFloat", a, 0.5f);
    lib.Call<void, ecModule, const void*>("ecMessagePointer", a, reinterpret_cast<const void*>(0x1234ABCD));
    const auto r = lib.Call<ecReference, ecModule, const char*>("ecRegisterReferenceA", a, "ra");
    const auto rw = lib.Call<ecReference, ecModule, const char16_t*>("ecRegisterReferenceW", w, u"rw");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(rw, nullptr);
    // The answer is not the count: after one increment the count would be 1, yet 0 is expected,
    // since the result tells whether a watch view was repainted.
    EXPECT_EQ(lib.Call<int32_t>("ecIncrement", r), 0);
    EXPECT_EQ(lib.Call<int32_t>("ecDecrement", rw), 0);
    const int32_t value = 3;
    const auto v = lib.Call<ecVariable, ecModule, const char*, int32_t, const void*>("ecRegisterVariableA", a, "v",
                                                                                     ecLong, &value);
    // 9 goes in as a bare type number, and a handle must come back all the same.
    const auto vw = lib.Call<ecVariable, ecModule, const char16_t*, int32_t, const void*>("ecRegisterVariableW", w,
                                                                                          u"vw", 9, &value);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(vw, nullptr);
    EXPECT_EQ(lib.Call<int32_t>("ecFlushVariable", v), 0);
    lib.Call<void>("ecUnregisterVariable", v);
    lib.Call<void>("ecUnregisterVariable", v);  // a second time finds nothing
    lib.Call<void>("ecClearMessageLog");
    lib.Call<void>("ecDisableMessageLog");
    lib.Call<void>("ecEnableMessageLog");
    // The result is the module's new state, 0 for off and 1 for on.
    EXPECT_EQ(lib.Call<int32_t>("ecDisableModule", a), 0);
    EXPECT_EQ(lib.Call<int32_t>("ecEnableModule", a), 1);
    lib.Call<void>("ecWatchVariable");
    lib.Call<void>("ecUnregisterModule", a);
    lib.Call<void>("ecUnregisterModule", w);
    // The old handle is passed on purpose after its module went; the answer must be null instead
    // of a new reference.
    const auto late = lib.Call<ecReference, ecModule, const char*>("ecRegisterReferenceA", a, "late");
    EXPECT_EQ(late, nullptr) << "a handle unregistered is refused";
}

}  // namespace
}  // namespace kv::console
