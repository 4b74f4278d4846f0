// Numbered stroke parameters and their document mirrors.
#include "bridge/patterns/StrokeRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/KvIds.h"
#include "docmodel/Doc.h"

namespace {
// A document that records the object parameters written to it.
class RecordingDoc : public CDoc {
public:
    struct Write {
        void* obj;
        KVGUID id;
        double value;
    };
    // Logs the write and does not pass it on to CDoc, so object handles may be made-up numbers. It
    // reads dVal, so the log is meaningful for parameters written as doubles.
    void SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) override {
        writes.push_back({obj, id, value.dVal});
    }
    std::vector<Write> writes;
};

// NO_VALUE comes back both from an empty stroke and for an index that was not added while another
// one was.
TEST(StrokeRecord, MissingParameterIsNoValue) {
    StrokeRecord s;
    EXPECT_EQ(s.GetParam(4), NO_VALUE);
    s.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Step, 3.0), StrokeParam::Step, NO_VALUE);
    EXPECT_EQ(s.GetParam(StrokeParam::Step), 3.0);
    EXPECT_EQ(s.GetParam(4), NO_VALUE);
}

struct AddCase {
    double argument;
    double written;
};
class StrokeAddParam : public ::testing::TestWithParam<AddCase> {};

// The last argument of AddParam affects just what the document gets: NO_VALUE sends the
// descriptor's 1.5, while 1.0 is sent as it is. The stroke itself answers 1.5 in both cases.
TEST_P(StrokeAddParam, WritesTheArgumentOrTheDescriptorValue) {
    RecordingDoc doc;
    StrokeRecord s;
    s.object = reinterpret_cast<void*>(0x10);
    s.AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Accent, 1.5, KvId::StrokeAccent), StrokeParam::Accent,
               GetParam().argument);
    ASSERT_EQ(doc.writes.size(), 1u);
    EXPECT_EQ(doc.writes[0].id, KvId::StrokeAccent);
    EXPECT_EQ(doc.writes[0].obj, s.object);
    EXPECT_EQ(doc.writes[0].value, GetParam().written);
    // The descriptor keeps its own value.
    EXPECT_EQ(s.GetParam(StrokeParam::Accent), 1.5);
}
INSTANTIATE_TEST_SUITE_P(Values, StrokeAddParam, ::testing::Values(AddCase{NO_VALUE, 1.5}, AddCase{1.0, 1.0}));

// A write needs both a document and a parameter with a document id: Accent is added without the
// first, Length without the second. Setting an absent parameter neither writes nor creates it,
// whereas setting Accent updates the document and the stroke.
TEST(StrokeRecord, WithoutInterfaceOrMirrorNothingIsWritten) {
    RecordingDoc doc;
    StrokeRecord s;
    s.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Accent, 1.5, KvId::StrokeAccent),
               StrokeParam::Accent, NO_VALUE);
    s.AddParam(&doc, std::make_unique<StrokeParam>(StrokeParam::Length, 2.0), StrokeParam::Length, NO_VALUE);
    s.SetParam(&doc, 9.0, StrokeParam::Slide);  // the stroke has no slide
    EXPECT_TRUE(doc.writes.empty());
    EXPECT_EQ(s.GetParam(StrokeParam::Slide), NO_VALUE);
    s.SetParam(&doc, 1.0, StrokeParam::Accent);
    ASSERT_EQ(doc.writes.size(), 1u);
    EXPECT_EQ(doc.writes[0].value, 1.0);
    EXPECT_EQ(s.GetParam(StrokeParam::Accent), 1.0);
}

// An index holds one parameter, so the later value 5.0 wins over 3.0.
TEST(StrokeRecord, AddingUnderAnUsedIndexReplaces) {
    StrokeRecord s;
    s.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Row, 3.0), StrokeParam::Row, NO_VALUE);
    s.AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Row, 5.0), StrokeParam::Row, NO_VALUE);
    EXPECT_EQ(s.GetParam(StrokeParam::Row), 5.0);
}
}  // namespace
