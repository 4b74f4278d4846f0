/*
 * Exercises a list of typed parameters through its two ways in, by id and by index, with values
 * carried in a UNIPARAM. The recorders take the change reports: text arrives directly, doubles
 * through an adapter bound to a member function. Listeners are handed over by address when a
 * parameter is added, so they have to stay alive while values are being set.
 */
#include "bridge/audio/ParamList.h"

#include <gtest/gtest.h>

namespace {

constexpr KVGUID kA{{1, 2, 3, 4}};
constexpr KVGUID kB{{5, 6, 7, 8}};
constexpr KVGUID kUnknown{{9, 9, 9, 9}};

struct DoubleRecorder {
    void OnDouble(double v) {
        ++calls;
        last = v;
    }
    int calls = 0;
    double last = 0;
};

struct TextRecorder : ParamListener {
    // Building a std::string from null is undefined, so the list has to turn a null text into ""
    // before it reports.
    void TextChanged(const char* t) override { texts.emplace_back(t); }
    std::vector<std::string> texts;
};

}  // namespace

TEST(ParamList, UnknownIdLeavesTheValueUnchanged) {
    ParamList list;
    list.AddDouble(kA, 1.5, "a");
    UNIPARAM v = UniInt(77);
    list.Get(kUnknown, v);
    // 77 is a marker that must survive: a failed lookup writes nothing to the caller's value.
    EXPECT_EQ(v.iVal, 77);
    list.Get(kA, v);
    EXPECT_EQ(v.dVal, 1.5);
    list.Set(kUnknown, UniDouble(3.0));
    list.Get(kA, v);
    EXPECT_EQ(v.dVal, 1.5);
}

TEST(ParamList, DuplicateIdsSetOnlyTheFirst) {
    ParamList list;
    list.AddInt(kA, 1, "first");
    list.AddInt(kA, 2, "second");
    list.Set(kA, UniInt(9));
    UNIPARAM v{};
    list.GetAt(0, v);
    EXPECT_EQ(v.iVal, 9);
    list.GetAt(1, v);
    EXPECT_EQ(v.iVal, 2);
    EXPECT_STREQ(list.NameAt(1), "second");
}

TEST(ParamList, NullTextIsStoredAndReportedAsEmpty) {
    ParamList list;
    TextRecorder rec;
    list.AddText(kB, "start", "t", &rec);
    list.Set(kB, UniText(nullptr));
    UNIPARAM v{};
    list.Get(kB, v);
    ASSERT_NE(v.szVal, nullptr);
    EXPECT_STREQ(v.szVal, "");
    EXPECT_EQ(rec.texts, (std::vector<std::string>{"start", ""}));
}

TEST(ParamList, ListenerHearsTheDefaultOnceAndEveryChange) {
    ParamList list;
    DoubleRecorder owner;
    DoubleParamListener<DoubleRecorder> listener(&owner, &DoubleRecorder::OnDouble);
    list.AddDouble(kA, 0.25, "gain", &listener);
    // Adding already reports the default, before any Set.
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.last, 0.25);
    list.SetAt(0, UniDouble(0.75));
    EXPECT_EQ(owner.calls, 2);
    EXPECT_EQ(owner.last, 0.75);
}

TEST(ParamList, ListenerOfAnotherKindThrowsTypeMismatch) {
    ParamList list;
    DoubleRecorder owner;
    DoubleParamListener<DoubleRecorder> listener(&owner, &DoubleRecorder::OnDouble);
    try {
        // The default is reported while the parameter is added, so the wrong kind shows here and
        // not at a later Set.
        list.AddInt(kA, 1, "wrong", &listener);
        FAIL();
    } catch (const char* m) {
        EXPECT_STREQ(m, "type mismatch");
    }
}

TEST(ParamList, IndexesOutOfRangeAreHarmless) {
    ParamList list;
    list.AddDouble(kA, 1.0, "a");
    UNIPARAM v = UniInt(5);
    list.GetAt(3, v);
    list.SetAt(-1, UniDouble(2.0));
    EXPECT_EQ(v.iVal, 5);
    // With one entry, index 1 is the first past the end.
    EXPECT_EQ(list.TypeAt(1), static_cast<PARAMTYPE>(-1));
    EXPECT_STREQ(list.NameAt(1), "");
    EXPECT_EQ(list.IdAt(1), KVGUID{});
    EXPECT_EQ(list.TypeAt(0), PT_DOUBLE);
}

TEST(ParamList, CopyKeepsValuesAndDropsListeners) {
    ParamList list;
    DoubleRecorder owner;
    DoubleParamListener<DoubleRecorder> listener(&owner, &DoubleRecorder::OnDouble);
    list.AddDouble(kA, 1.0, "a", &listener);
    list.AddText(kB, "x", "b");
    ParamList copy(list);
    copy.Set(kA, UniDouble(4.0));
    EXPECT_EQ(owner.calls, 1);
    UNIPARAM v{};
    copy.Get(kB, v);
    EXPECT_STREQ(v.szVal, "x");
    // Compares the two addresses, not the texts: the copy must hold its own string.
    EXPECT_NE(v.szVal, [&] {
        UNIPARAM o{};
        list.Get(kB, o);
        return o.szVal;
    }());
}
