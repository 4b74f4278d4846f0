#include "shell/state/SoundgateStandIn.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace kv::shell::test {
namespace {

struct Fake {
    void* h = ::dlopen(KV_FAKE_SOUNDGATE, RTLD_NOW | RTLD_LOCAL);
    ~Fake() {
        if (h) ::dlclose(h);
    }
    void setInit(int r) { reinterpret_cast<void (*)(int)>(::dlsym(h, "FakeSetInitResult"))(r); }
    int calls() { return reinterpret_cast<int (*)()>(::dlsym(h, "FakeCalls"))(); }
};

TEST(SoundgateStandIn, PassesResultsOnAndCallsNothingAfterAFailedInit) {
    Fake fake;
    ASSERT_NE(fake.h, nullptr) << ::dlerror();
    {
        fake.setInit(3);
        SoundgateStandIn bridge(KV_FAKE_SOUNDGATE);
        // The counter is not reset between the blocks, so differences from here are compared.
        const int before = fake.calls();
        EXPECT_EQ(bridge.DoSoundgateInit({}), 3);  // the failure, never 0
        EXPECT_FALSE(bridge.started());
        EXPECT_EQ(bridge.SendProxyCommand("UpdateArranger", 0), 0);
        EXPECT_FALSE(bridge.MainCanUndo());
        EXPECT_EQ(bridge.DoSoundgateCleanUp(), 0);
        EXPECT_EQ(fake.calls(), before + 1);  // the init alone
    }
    {
        fake.setInit(0);
        SoundgateStandIn bridge(KV_FAKE_SOUNDGATE);
        const int before = fake.calls();
        EXPECT_EQ(bridge.DoSoundgateInit({}), 0);
        EXPECT_EQ(bridge.SendProxyCommand("UpdateArranger", 0), 5);
        EXPECT_TRUE(bridge.MainCanUndo());
        EXPECT_EQ(bridge.DoSoundgateCleanUp(), 0);
        // Init, command, undo query and clean-up make four.
        EXPECT_EQ(fake.calls(), before + 4);
        // Cleaned up: nothing more reaches the library.
        EXPECT_EQ(bridge.SendProxyCommand("UpdateArranger", 0), 0);
        EXPECT_EQ(fake.calls(), before + 4);
    }
}

TEST(SoundgateStandIn, AMissingLibraryIsAFailedStart) {
    SoundgateStandIn bridge("/nonexistent/libSoundgate.so");
    EXPECT_EQ(bridge.DoSoundgateInit({}), SoundgateStandIn::kNotBound);
    EXPECT_FALSE(bridge.error().empty());
    // With no library bound, a command answers 0 and the clean-up still succeeds.
    EXPECT_EQ(bridge.SendProxyCommand("x", 0), 0);
    EXPECT_EQ(bridge.DoSoundgateCleanUp(), 0);
}

}  // namespace
}  // namespace kv::shell::test
