// The parts the module stand-ins are built from: the rules their tests rely on.
#include "testing/modules/FakeModuleParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::test {
namespace {

const KVGUID kModule{{0x7E570001u, 1, 2, 3}};

// Children are kept in insertion or position order; a move to the part itself
// is a move within it; an entry the part does not hold gets the part's answer.
TEST(FakePart, ChildOrderMovesAndUnknownEntriesFollowItsRules) {
    // Both cases insert at 4, 1 and 2, and differ in the order expected back and in the position
    // answered for an entry the part does not hold.
    const struct {
        bool sorted;
        double missing;
        std::vector<double> order;  // positions after inserting at 4, 1, 2
    } cases[] = {{false, 0.0, {4.0, 1.0, 2.0}}, {true, -1.0, {1.0, 2.0, 4.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorted ? "sorted" : "as inserted");
        FakePartRules rules;
        rules.sortedByPosition = c.sorted;
        rules.missingPosition = c.missing;
        FakePart part(KvId::AudioTrack, kModule, rules), other(KvId::AudioTrack, kModule, rules);
        FakePart a(KvId::AudioClip, kModule, rules), b(KvId::AudioClip, kModule, rules),
            d(KvId::AudioClip, kModule, rules);
        // Inserting returns an entry handle. Positions and moves are asked for by that handle, and
        // GetChildObj leads from it back to the object.
        void* first = part.InsertArrangeObj(&a, 4.0, 1.0, 0.0);
        part.InsertArrangeObj(&b, 1.0, 2.0, 0.0);
        part.InsertArrangeObj(&d, 2.0, 1.0, 0.5);
        // A null object must add no entry; the order check below would otherwise see a fourth
        // position.
        EXPECT_EQ(part.InsertArrangeObj(nullptr, 0.0, 1.0, 0.0), nullptr);
        std::vector<double> order;
        for (int i = 0; i < part.GetChildCnt(); ++i) order.push_back(part.GetPosition(part.GetChild(i)));
        EXPECT_EQ(order, c.order);
        // The length is the furthest end, not the sum of the lengths: the clips end at 4 + 1 = 5,
        // 1 + 2 = 3 and 2 + 1 = 3.
        EXPECT_EQ(part.GetTotalLength(), 5.0);

        void* same = part.MoveArrangeObjToOther(first, &part, 0.5);
        EXPECT_EQ(same, first);  // the entry stays valid
        EXPECT_EQ(part.GetChildCnt(), 3);
        EXPECT_EQ(part.GetPosition(same), 0.5);
        EXPECT_EQ(part.GetChildObj(same), &a);

        // The move takes the entry out of part and returns the one that other holds. The old
        // handle is still passed to part below, which has to treat it as unknown.
        void* moved = part.MoveArrangeObjToOther(same, &other, 8.0);
        EXPECT_EQ(part.GetChildCnt(), 2);
        EXPECT_EQ(other.GetChildObj(moved), &a);
        EXPECT_EQ(other.GetPosition(moved), 8.0);

        // The moved entry is no longer this part's.
        EXPECT_EQ(part.GetPosition(same), c.missing);
        EXPECT_EQ(part.GetChildObj(same), nullptr);
        EXPECT_EQ(part.MoveArrangeObj(same, 1.0, 1.0, 0.0), nullptr);
        // Two children remain, at indexes 0 and 1, so index 2 is one past the end and gives null.
        EXPECT_EQ(part.GetChild(2), nullptr);
    }
}

TEST(FakePart, SlotTakesOnlyItsTypeUnlessAnyIsAllowed) {
    FakeProp wave(KvId::Wave, kModule, "a.wav"), texture(KvId::Texture, kModule, nullptr);
    // A null path is answered as an empty string, not as null.
    EXPECT_STREQ(texture.GetFilePath(), "");
    FakePartRules typed;
    typed.slot = KvId::WaveSlot;
    typed.slotType = KvId::Wave;
    FakePartRules any = typed;
    // A value-initialized slotType lifts the type check, so this part takes the texture that the
    // strict one refuses.
    any.slotType = KVGUID{};
    FakePart strict(KvId::AudioClip, kModule, typed), open(KvId::AudioClip, kModule, any),
        none(KvId::AudioTrack, kModule, {});
    EXPECT_EQ(strict.AcceptsPropertyObj(KvId::WaveSlot, &wave), 1);
    EXPECT_EQ(strict.AcceptsPropertyObj(KvId::WaveSlot, &texture), 0);
    EXPECT_EQ(open.AcceptsPropertyObj(KvId::WaveSlot, &texture), 1);
    // Default rules give the part no slot, so even a wave is refused.
    EXPECT_EQ(none.GetPropertySlotCnt(), 0);
    EXPECT_EQ(none.AcceptsPropertyObj(KvId::WaveSlot, &wave), 0);
    strict.SetPropertyObj(KvId::WaveSlot, &wave);
    EXPECT_EQ(strict.GetPropertyObj(KvId::WaveSlot), &wave);
    EXPECT_EQ(strict.GetPropertyObj(KvId::Texture1), nullptr);
}

TEST(FakeParams, ListsKeepsTextsAndCopiesAsAsked) {
    FakeParams<IParamObj> params;
    params.AddParam(KvId::ClipText, PT_STRING);
    params.AddParam(KvId::ClipVolume, PT_DOUBLE, false);  // listed once written
    params.AddParam(KvId::TrackBufferAdress, PT_POINTER);
    // Three parameters were added but two count: ClipVolume, added with false, joins the list at
    // its first SetParam, which makes it 3.
    EXPECT_EQ(params.GetParamCnt(), 2);
    // The -1.0 is a marker: it survives only if GetParam leaves the caller's value alone.
    UNIPARAM v = UniDouble(-1.0);
    params.GetParam(KvId::ClipVolume, v);
    EXPECT_EQ(v.dVal, -1.0);  // not answered before it is written
    params.SetParam(KvId::ClipVolume, UniDouble(0.5));
    EXPECT_EQ(params.GetParamCnt(), 3);
    params.GetParam(KvId::ClipVolume, v);
    EXPECT_EQ(v.dVal, 0.5);

    std::string text = "kick";
    params.SetParam(KvId::ClipText, UniText(text.c_str()));
    // Changing the source after the call shows that the parameter holds its own copy of the text;
    // a kept pointer would lead to the changed string.
    text = "gone";
    params.GetParam(KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "kick");
    params.SetParam(KvId::Wave, UniInt(1));  // not listed: ignored
    EXPECT_EQ(params.Find(KvId::Wave), nullptr);

    int store = 0;
    params.SetParam(KvId::TrackBufferAdress, UniPointer(&store));
    for (const PointerValues pointers : {PointerValues::Copy, PointerValues::Skip}) {
        FakeParams<IParamObj> copy;
        copy.AddParam(KvId::ClipText, PT_STRING);
        copy.AddParam(KvId::ClipVolume, PT_DOUBLE, false);
        copy.AddParam(KvId::TrackBufferAdress, PT_POINTER);
        copy.CopyValuesFrom(params, pointers);
        // Starts as null, so the Skip case holds whether GetParam writes null or leaves p
        // untouched.
        UNIPARAM p = UniPointer(nullptr);
        copy.GetParam(KvId::TrackBufferAdress, p);
        EXPECT_EQ(p.pVal, pointers == PointerValues::Copy ? &store : nullptr);
        copy.GetParam(KvId::ClipText, v);
        EXPECT_STREQ(v.szVal, "kick");
        // All three count in both modes, because copying the volume's value lists it just as
        // writing it does.
        EXPECT_EQ(copy.GetParamCnt(), 3);
    }
}

}  // namespace
}  // namespace kv::test
