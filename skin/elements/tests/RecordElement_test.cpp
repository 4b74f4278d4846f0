#include "skin/elements/RecordElement.h"

#include <gtest/gtest.h>

#include "skin/elements/tests/GroupFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {

struct DropTest : GroupFixture, ::testing::WithParamInterface<const char*> {};

}  // namespace

// The strip, the window grip and the picture box pass a drop to the host
// only while drops are switched on, always as six values: a longer list is
// cut, a shorter one filled with empty values.
TEST_P(DropTest, DropsReachTheHostAsSixValuesOnlyWhileSwitchedOn) {
    const int32_t e = AddElement("EL", GetParam());
    Build();
    ZkElement& element = *engine->Elements[size_t(e)];
    ASSERT_NE(dynamic_cast<RecordElement*>(&element), nullptr);
    ZkDropData data;
    data.files = {"/tmp/a.wav"};
    std::vector<ZkValue> longer = {&data, 1, 1, 0, 10.0, 12.0, 99, 98};
    std::vector<ZkValue> shorter = {&data, 1};

    element.UniversalObjectBefehl("OLEDragDrop", longer);
    EXPECT_TRUE(host.calls.empty());
    engine->ActivateDragDrop(e, true);
    element.UniversalObjectBefehl("SomethingElse", longer);
    EXPECT_TRUE(host.calls.empty());
    const ZkValue answer = element.UniversalObjectBefehl("oledragdrop", longer);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(answer));
    element.UniversalObjectBefehl("OLEDragDrop", shorter);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Universal oledragdrop 6", "Universal OLEDragDrop 6"}));
    EXPECT_EQ(shorter.size(), 2u);  // the caller's list stays as it was
    engine->ActivateDragDrop(e, false);
    element.UniversalObjectBefehl("OLEDragDrop", longer);
    EXPECT_EQ(host.calls.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(RecordElements, DropTest, ::testing::Values("STRIP", "WINDOWMOVER", "IMAGE"));
