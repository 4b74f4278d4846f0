// Commands reach the host split at "%&%".
#include <gtest/gtest.h>

#include "skin/engine/CommandSplit.h"
#include "skin/engine/tests/EngineFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct SplitCase {
    const char* name;
    const char* value;
    std::vector<std::string> calls;
};

// Each call as the recording host writes it: name, value, element, index, scroller.
const SplitCase kSplitCases[] = {
    {"A", "1", {"Befehl A 1 EL 7"}},
    {"A%&%B", "1%&%2", {"Befehl A 1 EL 7", "Befehl B 2 EL 7"}},
    {"A%&%B", "", {"Befehl A  EL 7", "Befehl B  EL 7"}},
    // Only the name decides: the value goes unsplit, separator included.
    {"A", "1%&%2", {"Befehl A 1%&%2 EL 7"}},
    // A trailing separator makes an empty last part on both sides.
    {"A%&%", "1%&%", {"Befehl A 1 EL 7", "Befehl   EL 7"}},
    {"%&%%&%", "", {"Befehl   EL 7", "Befehl   EL 7", "Befehl   EL 7"}},
    // Fewer value parts than name parts: the rest get empty values.
    {"A%&%B%&%C", "1%&%2", {"Befehl A 1 EL 7", "Befehl B 2 EL 7", "Befehl C  EL 7"}},
    // More value parts than name parts: the surplus values are dropped.
    {"A%&%B", "1%&%2%&%3", {"Befehl A 1 EL 7", "Befehl B 2 EL 7"}},
    // A separator split across neither side is no separator.
    {"A%&B", "1%&%2", {"Befehl A%&B 1%&%2 EL 7"}},
};
}  // namespace

TEST_F(EngineFixture, CommandsReachTheHostSplitAtTheSeparator) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.value);
        host.calls.clear();
        engine->SendBefehl(c.name, c.value, "EL", 7);
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(EngineFixture, EverySplitCallCarriesTheScrollerValue) {
    engine->SendBefehl("A%&%B", "1%&%2", "EL", 7, "42");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Befehl A 1 EL 7 42", "Befehl B 2 EL 7 42"}));
}

TEST_F(EngineFixture, NoHostNoCallsInEitherForm) {
    engine->SetComObject(nullptr);
    engine->SendBefehl("A%&%B", "1%&%2", "EL", 7);
    engine->SendBefehl("A", "1", "EL", 7);
    EXPECT_TRUE(host.calls.empty());
}

namespace {
// A host that answers the first part of a command with a command of its own.
struct AnsweringHost : RecordingHost {
    ZkAppMaster2* engine = nullptr;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string& element, int32_t index,
                  const std::optional<std::string>& scroller) override {
        RecordingHost::ZkBefehl(name, value, element, index, scroller);
        if (name == "A") engine->SendBefehl("X%&%Y", "8%&%9", "", 0);
    }
};
}  // namespace

TEST_F(EngineFixture, ANestedCommandLeavesTheRemainingPartsInPlace) {
    AnsweringHost answering;
    answering.engine = engine.get();
    engine->SetComObject(&answering);
    engine->SendBefehl("A%&%B", "1%&%2", "EL", 7);
    EXPECT_EQ(answering.calls,
              (std::vector<std::string>{"Befehl A 1 EL 7", "Befehl X 8  0", "Befehl Y 9  0", "Befehl B 2 EL 7"}));
}
