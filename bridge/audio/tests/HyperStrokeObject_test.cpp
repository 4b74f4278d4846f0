/*
 * Checks that a stroke object reports fixed identifiers and three double parameters with their
 * starting values, and that a clone carries over values changed on its source. Values are read by
 * identifier, while the first test also walks the parameters by index, so the order of its table
 * is part of what is checked.
 */
#include "bridge/audio/HyperStrokeObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/KvIds.h"

TEST(HyperStrokeObjectTest, PitchAccentSlideUntilSet) {
    HyperStrokeObject s;
    KVGUID id{};
    s.GetGUID(id);
    EXPECT_EQ(id, KvId::HyperStroke);
    s.GetModuleGUID(id);
    EXPECT_EQ(id, KvId::AudioEngine);
    ASSERT_EQ(s.GetParamCnt(), 3);
    struct Row {
        KVGUID id;
        const char* name;
        double value;
    };
    const std::vector<Row> rows = {
        {KvId::StrokePitch, "Hyper Stroke Pitch", 1.0},
        {KvId::StrokeAccent, "Hyper Stroke Accent", 1.0},
        {KvId::StrokeSlide, "Hyper Stroke Slide", 0.0},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& r = rows[std::size_t(i)];
        s.GetParamGUID(i, id);
        EXPECT_EQ(id, r.id) << r.name;
        EXPECT_STREQ(s.GetParamDescr(i), r.name);
        EXPECT_EQ(s.GetParamType(i), PT_DOUBLE);
        // Starting from -1, which no row expects, shows that GetParam really wrote a value.
        UNIPARAM v = UniDouble(-1);
        s.GetParam(r.id, v);
        EXPECT_EQ(v.dVal, r.value) << r.name;
    }
    EXPECT_EQ(s.GetChildCnt(), 0);
    EXPECT_EQ(s.GetPropertySlotCnt(), 0);
    EXPECT_EQ(s.IsDropable(KvId::HyperStroke), 0);
}

TEST(HyperStrokeObjectTest, CloneCopiesTheParameters) {
    HyperStrokeObject s;
    s.SetParam(KvId::StrokePitch, UniDouble(1.5));
    s.SetParam(KvId::StrokeSlide, UniDouble(0.25));
    std::unique_ptr<IArrangeObj> c(s.Clone());
    ASSERT_NE(dynamic_cast<HyperStrokeObject*>(c.get()), nullptr);
    UNIPARAM v = UniDouble(0);
    c->GetParam(KvId::StrokePitch, v);
    EXPECT_EQ(v.dVal, 1.5);
    // Accent was not set on the source, so the clone must overwrite the 1.5 still in v with the
    // default 1.0.
    c->GetParam(KvId::StrokeAccent, v);
    EXPECT_EQ(v.dVal, 1.0);
    c->GetParam(KvId::StrokeSlide, v);
    EXPECT_EQ(v.dVal, 0.25);
    KVGUID id{};
    c->GetGUID(id);
    EXPECT_EQ(id, KvId::HyperStroke);
}
