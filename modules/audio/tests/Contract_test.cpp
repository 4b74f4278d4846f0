// The module contract: entry points, types, parameter listings.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "common/ModuleLibrary.h"
#include "modules/audio/tests/EngineFixture.h"

namespace kv::audio::test {
namespace {

// Goes through the library the way a host does: open it, look up the three entry points by name,
// create a module, question it and hand it back.
TEST(AudioLibrary, EntryPointsGiveTheEngineAndAWorkingModule) {
    // RTLD_NOW resolves the library's symbols at once, so a missing one fails the assertion below
    // with its message and not at some later call.
    void* lib = dlopen(KV_AUDIO_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto getGuid = reinterpret_cast<KvGetDLLGUIDProc>(dlsym(lib, kKvGetDLLGUIDName));
    auto create = reinterpret_cast<KvCreateModuleProc>(dlsym(lib, kKvCreateModuleName));
    auto destroy = reinterpret_cast<KvDestroyModuleProc>(dlsym(lib, kKvDestroyModuleName));
    // The pointers are called right after this, so a missing entry point has to end the test here.
    ASSERT_TRUE(getGuid && create && destroy);
    KVGUID id;
    // The entry point fills the caller's identifier and also returns that same address.
    EXPECT_EQ(getGuid(&id), &id);
    EXPECT_EQ(id, KvId::AudioEngine);
    IModule* module = create();
    ASSERT_NE(module, nullptr);
    KVGUID own;
    module->GetGUID(own);
    EXPECT_EQ(own, KvId::AudioEngine);
    // The engine has a player but no window of its own to show.
    EXPECT_NE(module->GetPlayer(), nullptr);
    EXPECT_EQ(module->GetDisplayWindow(), nullptr);
    // The module has to go before the library is closed, because the code that destroys it lives
    // there.
    destroy(module);
    dlclose(lib);
}

using ContractTest = EngineTest;

// The list below is the whole set of arrangement types: its size is compared with the module's own
// count, so a type added to the engine has to be added here too.
TEST_F(ContractTest, MakesPartsForEverySongTypeAndNoneForOthers) {
    const KVGUID known[] = {KvId::AudioTrack,  KvId::HyperTrack, KvId::BassTrack,  KvId::DrumTrack,   KvId::ChordTrack,
                            KvId::AudioClip,   KvId::HyperClip,  KvId::BassClip,   KvId::DrumClip,    KvId::ChordClip,
                            KvId::HyperStroke, KvId::BassStroke, KvId::DrumStroke, KvId::ChordStroke, KvId::Pad};
    EXPECT_EQ(module_->GetArrangeObjCnt(), static_cast<int>(std::size(known)));
    for (const KVGUID& type : known) {
        IArrangeObj* part = module_->CreateArrangeObj(type);
        ASSERT_NE(part, nullptr) << KvGuidName(type);
        KVGUID got;
        part->GetGUID(got);
        // Asking the part for its type catches a creator that answers with a part of another kind.
        EXPECT_EQ(got, type);
        module_->DestroyArrangeObj(part);
    }
    // Types of other modules get a null pointer, which callers can test for.
    EXPECT_EQ(module_->CreateArrangeObj(KvId::_3DSClip), nullptr);
    EXPECT_EQ(module_->CreateArrangeObj(KvId::ObjectTrack), nullptr);
    EXPECT_NE(module_->CreatePropertyObj(KvId::Wave, ""), nullptr);
    // Pad is both an arrangement type and a property type. A name ending in "ini" is a
    // placeholder, so no file is opened for it.
    EXPECT_NE(module_->CreatePropertyObj(KvId::Pad, "SomeNameAini"), nullptr);
    EXPECT_EQ(module_->CreatePropertyObj(KvId::Texture, "x.bmp"), nullptr);
    EXPECT_EQ(module_->GetPropertyCnt(), 2);
}

// One expectation: a part of this type lists this parameter, and gives it this value type.
struct ListingCase {
    KVGUID type;
    KVGUID param;
    PARAMTYPE expected;
};

TEST_F(ContractTest, ListsParametersWithTheirTypes) {
    const ListingCase cases[] = {
        {KvId::AudioTrack, KvId::TrackNumber, PT_INT},  {KvId::AudioTrack, KvId::TrackVolume, PT_DOUBLE},
        {KvId::AudioTrack, KvId::TrackMute, PT_INT},    {KvId::AudioTrack, KvId::TrackVU, PT_POINTER},
        {KvId::HyperTrack, KvId::NoOfRows, PT_DOUBLE},  {KvId::DrumTrack, KvId::NoOfColumns, PT_DOUBLE},
        {KvId::AudioClip, KvId::ClipVolume, PT_DOUBLE}, {KvId::Pad, KvId::PadNumber, PT_DOUBLE},
        {KvId::Pad, KvId::PadReverse, PT_INT},
    };
    for (const auto& c : cases) {
        IArrangeObj* part = module_->CreateArrangeObj(c.type);
        // Stays -1 when the identifier is not listed; the assertion after the search then stops
        // the test before GetParamType is asked about a negative index.
        int found = -1;
        for (int i = 0; i < part->GetParamCnt(); ++i) {
            KVGUID id;
            part->GetParamGUID(i, id);
            if (id == c.param) found = i;
        }
        ASSERT_GE(found, 0) << KvGuidName(c.param);
        EXPECT_EQ(part->GetParamType(found), c.expected) << KvGuidName(c.param);
    }
    // The master settings, the mixer block pointer and the player's export file.
    int listed = 0;
    // The type checks run only for identifiers that turn up, so the total of 20 after the loop is
    // what notices an entry dropped from or added to the list.
    for (int i = 0; i < module_->GetParamCnt(); ++i) {
        KVGUID id;
        module_->GetParamGUID(i, id);
        if (id == KvId::MasterMixerControl) {
            EXPECT_EQ(module_->GetParamType(i), PT_POINTER);
        }
        if (id == KvId::MasterVolume) {
            EXPECT_EQ(module_->GetParamType(i), PT_DOUBLE);
        }
        ++listed;
    }
    EXPECT_EQ(listed, 20);
    KVGUID exportId;
    // The export file is expected at index 0 of the player's own list, which is separate from the
    // module's.
    player_->GetParamGUID(0, exportId);
    EXPECT_EQ(exportId, KvId::AudioPlayerExportFile);
    EXPECT_EQ(player_->GetParamType(0), PT_STRING);
}

// Order matters because parameters can also be read and written by index: a field moved in the
// list would send such a write to its neighbour.
TEST_F(ContractTest, SoundPropertiesListThePackedFieldsInOrder) {
    const KVGUID order[] = {KvId::UsedAsPad,      KvId::ZRKLeftOffset, KvId::ZRKRightOffset, KvId::ZrkLeftLength,
                            KvId::ZrkRightLength, KvId::ZRKByteLength, KvId::LoadZRK,        KvId::ZRKFileName,
                            KvId::VimbaBlockId,   KvId::VimbaPath,     KvId::RelativePath};
    IPropertyObj* wave = module_->CreatePropertyObj(KvId::Wave, "x");
    IPropertyObj* pad = module_->CreatePropertyObj(KvId::Pad, "SomeNameBini");
    EXPECT_EQ(wave->GetParamCnt(), 11);
    // Pads share the first eleven entries with waves and have four more behind them, at indices 11
    // to 14.
    EXPECT_EQ(pad->GetParamCnt(), 15);
    for (int i = 0; i < 11; ++i) {
        KVGUID a, b;
        wave->GetParamGUID(i, a);
        pad->GetParamGUID(i, b);
        EXPECT_EQ(a, order[i]);
        EXPECT_EQ(b, order[i]);
    }
    // The stored path reads back as it was given; it is converted only on the way to a file.
    EXPECT_STREQ(pad->GetFilePath(), "SomeNameBini");
}

TEST_F(ContractTest, StrokesListOnlyWhatWasWritten) {
    IArrangeObj* stroke = module_->CreateArrangeObj(KvId::BassStroke);
    // Other parts list their parameters from the start, while a new stroke has none until
    // something is written.
    EXPECT_EQ(stroke->GetParamCnt(), 0);
    UNIPARAM v = UniDouble(-1.0);
    stroke->GetParam(KvId::StrokeAccent, v);
    EXPECT_EQ(v.dVal, -1.0);  // a reader's preset survives: "no accent"
    stroke->SetParam(KvId::StrokeAccent, UniDouble(1.5));
    // One write makes one entry. The count is asserted because index 0 is read next.
    ASSERT_EQ(stroke->GetParamCnt(), 1);
    KVGUID id;
    stroke->GetParamGUID(0, id);
    EXPECT_EQ(id, KvId::StrokeAccent);
    stroke->GetParam(KvId::StrokeAccent, v);
    EXPECT_EQ(v.dVal, 1.5);
}

// The document finds a value's parameter with FindParam: every part answers
// the index its list gives the identifier, and -1 for one it does not list
// (a stroke lists only what was written, so its indices move as it is).
TEST_F(ContractTest, PartsFindEachParameterWhereTheirListHasIt) {
    // A made-up identifier, which the lists checked here are expected not to contain.
    const KVGUID foreign{{0x12345678, 1, 2, 3}};
    // Takes the common parameter interface, so arrangement parts, sound properties and the module
    // itself all pass through the same check.
    const auto check = [&](IParamObj& part, const char* what) {
        for (int i = 0; i < part.GetParamCnt(); ++i) {
            KVGUID id;
            part.GetParamGUID(i, id);
            EXPECT_EQ(part.FindParam(id), i) << what << " " << KvGuidName(id);
        }
        EXPECT_EQ(part.FindParam(foreign), -1) << what;
    };
    // Walks the types the module reports, so a new type is covered without a change here. Strokes
    // have empty lists at this point and get only the foreign identifier, hence the written stroke
    // below.
    for (int t = 0; t < module_->GetArrangeObjCnt(); ++t) {
        KVGUID type;
        module_->GetArrangeObjGUID(t, type);
        IArrangeObj* part = module_->CreateArrangeObj(type);
        ASSERT_NE(part, nullptr) << KvGuidName(type);
        check(*part, KvGuidName(type));
        module_->DestroyArrangeObj(part);
    }
    IArrangeObj* stroke = module_->CreateArrangeObj(KvId::BassStroke);
    EXPECT_EQ(stroke->FindParam(KvId::StrokeSlide), -1);
    stroke->SetParam(KvId::StrokeSlide, UniDouble(0.5));
    EXPECT_EQ(stroke->FindParam(KvId::StrokeSlide), 0);
    stroke->SetParam(KvId::StrokePitch, UniDouble(2.0));
    // The pitch was written second but is listed first, pushing the slide from index 0 to 1. An
    // index into a stroke's list is therefore not to be kept across a SetParam.
    EXPECT_EQ(stroke->FindParam(KvId::StrokeSlide), 1);
    // Now that the stroke has two entries, the loop in the check has something to compare.
    check(*stroke, "stroke with two values");
    module_->DestroyArrangeObj(stroke);
    IPropertyObj* wave = module_->CreatePropertyObj(KvId::Wave, "x");
    check(*wave, "wave");
    check(*module_, "module");
}

TEST_F(ContractTest, UnknownParametersAreIgnoredAndKnownOnesReadBack) {
    IArrangeObj* track = AddTrack();
    const KVGUID foreign{{0x12345678, 1, 2, 3}};
    // Neither the track nor the module may fail on an identifier it does not know.
    track->SetParam(foreign, UniDouble(3.0));
    module_->SetParam(foreign, UniInt(7));
    UNIPARAM v = UniDouble(42.0);
    track->GetParam(foreign, v);
    // The preset 42 is still there, so reading an unknown parameter leaves the caller's value
    // untouched.
    EXPECT_EQ(v.dVal, 42.0);
    module_->SetParam(KvId::MasterEchoTime, UniDouble(0.4));
    module_->GetParam(KvId::MasterEchoTime, v);
    // An exact comparison is right here: the double is stored as written, with no rounding or
    // conversion between.
    EXPECT_EQ(v.dVal, 0.4);
    module_->SetParam(KvId::MasterReverbType, UniInt(2));
    module_->GetParam(KvId::MasterReverbType, v);
    // Integer parameters travel in iVal, doubles in dVal; reading has to use the field that fits
    // the type.
    EXPECT_EQ(v.iVal, 2);
}

// Any double a mix file holds reaches SetParam; its integer view must be
// defined for every one of them.
TEST(ParamSetTest, DoublesOutsideTheIntRangeAreStoredSafely) {
    static constexpr ParamSpec kSpecs[] = {{KvId::StrokePitch, PT_DOUBLE, "Pitch", 1.0}};
    ParamSet set(kSpecs);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values beyond the range stop at the nearest limit, NaN gives 0, and fractions are cut toward
    // zero: -2.9 becomes -2, where rounding down would give -3.
    const struct {
        double in;
        std::int32_t asInt;
    } cases[] = {{1e300, INT32_MAX}, {-1e300, INT32_MIN}, {3e9, INT32_MAX}, {nan, 0}, {2.9, 2}, {-2.9, -2}};
    for (const auto& c : cases) {
        set.Set(KvId::StrokePitch, UniDouble(c.in));
        // Only the integer view is limited; the double read back below is still the full value,
        // 1e300 included.
        EXPECT_EQ(set.Int(KvId::StrokePitch), c.asInt) << c.in;
        UNIPARAM v = UniDouble(0.0);
        set.Get(KvId::StrokePitch, v);
        // False for NaN alone, which never equals itself and would fail the comparison inside.
        if (c.in == c.in) {
            EXPECT_EQ(v.dVal, c.in);
        }
    }
}

TEST_F(ContractTest, MixerHandshakeHandsOutABlockWithRateAndBandwidth) {
    float* block = nullptr;
    // Here SetParam hands something out: the caller passes the address of its own pointer, and the
    // module stores the block's address in it.
    module_->SetParam(KvId::MasterMixerControl, UniPointer(&block));
    ASSERT_NE(block, nullptr);
    // The rate is element 1 of the block; the bandwidth, at element 192, only has to be positive.
    EXPECT_EQ(block[1], 44100.0f);
    EXPECT_GT(block[192], 0.0f);
}

TEST_F(ContractTest, TopLevelEntriesKeepTheirIndexAndLengthSkipsHolders) {
    IArrangeObj* a = module_->CreateArrangeObj(KvId::AudioTrack);
    IArrangeObj* b = module_->CreateArrangeObj(KvId::DrumTrack);
    void* ea = module_->InsertArrangeObj(a, -1);
    // Index -1 appends and 0 inserts in front, so the drum track goes before the audio track,
    // whose entry stays valid and now answers 1.
    void* eb = module_->InsertArrangeObj(b, 0);
    EXPECT_EQ(module_->GetPosition(eb), 0);
    EXPECT_EQ(module_->GetPosition(ea), 1);
    // An index past the end means the last place: 5 becomes 1 with two entries.
    module_->MoveArrangeObj(eb, 5);
    EXPECT_EQ(module_->GetPosition(eb), 1);
    EXPECT_EQ(module_->GetRootObj(0), a);
    AddClip(a, KvId::AudioClip, 8.0, 4.0);
    AddClip(b, KvId::DrumClip, 4010.0, 4.0);  // the pads' holder clip
    // The audio clip ends at 8 + 4 = 12. Were the holder clip counted, the length would be 4014.
    EXPECT_DOUBLE_EQ(module_->GetLength(), 12.0);
    // Only tracks belong at the top level; a clip gets no entry.
    EXPECT_EQ(module_->InsertArrangeObj(module_->CreateArrangeObj(KvId::AudioClip), -1), nullptr);
    module_->EmptyAll();
    EXPECT_EQ(module_->GetRootObjCnt(), 0);
    EXPECT_EQ(module_->GetLength(), 0.0);
}

TEST_F(ContractTest, ChildEntriesStayValidAcrossMovesAndCloneHasNoChildren) {
    IArrangeObj* track = AddTrack();
    IArrangeObj* c1 = AddClip(track, KvId::AudioClip, 4.0, 4.0);
    IArrangeObj* c2 = module_->CreateArrangeObj(KvId::AudioClip);
    // The numbers are position, length and offset. Placed second but at 0.0, ahead of the clip at
    // 4.0, it becomes child 0: children are ordered by position, not by insertion.
    void* e2 = track->InsertArrangeObj(c2, 0.0, 2.0, 0.5);
    EXPECT_EQ(track->GetChild(0), e2);
    // The same entry comes back although the clip now sorts behind the other one, so callers may
    // keep entry pointers across a move.
    EXPECT_EQ(track->MoveArrangeObj(e2, 8.0, 3.0, 1.0), e2);
    EXPECT_EQ(track->GetChildObj(track->GetChild(1)), c2);
    EXPECT_DOUBLE_EQ(track->GetPosition(e2), 8.0);
    EXPECT_DOUBLE_EQ(track->GetOffset(e2), 1.0);
    // The track ends where its last clip does: 8.0 + 3.0.
    EXPECT_DOUBLE_EQ(track->GetTotalLength(), 11.0);
    EXPECT_EQ(track->IsDropable(KvId::AudioClip), 1);
    // An audio track takes audio clips and refuses those of another track type.
    EXPECT_EQ(track->IsDropable(KvId::HyperClip), 0);
    track->SetParam(KvId::TrackVolume, UniDouble(0.25));
    float meter[2] = {};
    track->SetParam(KvId::TrackVU, UniPointer(meter));
    IArrangeObj* copy = track->Clone();
    EXPECT_EQ(copy->GetChildCnt(), 0);
    UNIPARAM v{};
    copy->GetParam(KvId::TrackVolume, v);
    EXPECT_EQ(v.dVal, 0.25);
    // The meter pair belongs to the original's owner and goes with it: a
    // copy that kept the address would write into freed memory.
    v = UniPointer(meter);
    // v starts out as the original's address, so a null afterwards shows that the copy wrote it,
    // and did not merely leave v alone.
    copy->GetParam(KvId::TrackVU, v);
    EXPECT_EQ(v.pVal, nullptr);
    // A use count that reaches zero does not destroy.
    EXPECT_EQ(c1->Release(), 0);
    // A second release stays at 0; the count does not go negative.
    EXPECT_EQ(c1->Release(), 0);
    KVGUID id;
    c1->GetGUID(id);
    EXPECT_EQ(id, KvId::AudioClip);
    // Destroying a placed child leaves no entry behind.
    module_->DestroyArrangeObj(c2);
    // Of the two clips only the first is left, though nobody removed the other's entry by hand.
    EXPECT_EQ(track->GetChildCnt(), 1);
}

// A track of many clips: every entry answers for its own clip while others
// are placed, removed, moved to another track or destroyed around it, and a
// clip placed after removals is found where its position puts it.
TEST_F(ContractTest, ManyChildEntriesEachAnswerForTheirOwnClip) {
    IArrangeObj* track = AddTrack();
    IArrangeObj* other = AddTrack();
    constexpr int kClips = 40;
    std::vector<IArrangeObj*> clips;
    std::vector<void*> entries;
    for (int i = 0; i < kClips; ++i) {
        clips.push_back(module_->CreateArrangeObj(KvId::AudioClip));
        // Position, length and offset all depend on i, so an entry answering for the wrong clip
        // shows in its numbers: clip 7 has 28.0, 8.0 and 3.5.
        entries.push_back(track->InsertArrangeObj(clips.back(), 4.0 * i, 1.0 + i, 0.5 * i));
        ASSERT_NE(entries.back(), nullptr);
    }
    // Every third one removed, the fourth moved away, the fifth destroyed.
    std::vector<bool> kept(kClips, true);
    // Takes out 14 clips, 0 to 39 in steps of three. Clips 4 and 5 are not among them, so both are
    // still placed for the next two steps.
    for (int i = 0; i < kClips; i += 3) {
        track->RemoveArrangeObj(entries[i]);
        kept[i] = false;
    }
    // Only the position is given. Length and offset travel with the clip, which is why the other
    // track is later asked for 1 + 4 = 5 and 0.5 * 4 = 2.
    void* movedEntry = track->MoveArrangeObjToOther(entries[4], other, 2.0);
    ASSERT_NE(movedEntry, nullptr);
    kept[4] = false;
    // Destroyed while still placed, so the track has to drop the entry itself.
    module_->DestroyArrangeObj(clips[5]);
    kept[5] = false;
    IArrangeObj* late = module_->CreateArrangeObj(KvId::AudioClip);
    // 6.0 falls between clip 1 at 4.0 and clip 2 at 8.0, both still there, so the new entry
    // belongs in the middle of the order and not at the end.
    void* lateEntry = track->InsertArrangeObj(late, 6.0, 9.0, 0.25);
    ASSERT_NE(lateEntry, nullptr);

    std::vector<void*> expected;
    for (int i = 0; i < kClips; ++i) {
        if (!kept[i]) continue;
        // Adds the late entry once, just before the first kept clip beyond 6.0; the search stops
        // it from being added again for later clips.
        if (4.0 * i > 6.0 && std::find(expected.begin(), expected.end(), lateEntry) == expected.end())
            expected.push_back(lateEntry);
        expected.push_back(entries[i]);
        EXPECT_EQ(track->GetChildObj(entries[i]), clips[i]) << i;
        EXPECT_DOUBLE_EQ(track->GetPosition(entries[i]), 4.0 * i) << i;
        EXPECT_DOUBLE_EQ(track->GetLength(entries[i]), 1.0 + i) << i;
        EXPECT_DOUBLE_EQ(track->GetOffset(entries[i]), 0.5 * i) << i;
    }
    // 40 clips less 14 removed, one moved and one destroyed, plus the late one: 25.
    ASSERT_EQ(track->GetChildCnt(), static_cast<int>(expected.size()));
    for (int i = 0; i < track->GetChildCnt(); ++i) EXPECT_EQ(track->GetChild(i), expected[i]) << i;
    EXPECT_EQ(track->GetChildObj(lateEntry), late);
    EXPECT_DOUBLE_EQ(track->GetLength(lateEntry), 9.0);
    EXPECT_DOUBLE_EQ(track->GetOffset(lateEntry), 0.25);
    ASSERT_EQ(other->GetChildCnt(), 1);
    EXPECT_EQ(other->GetChildObj(movedEntry), clips[4]);
    EXPECT_DOUBLE_EQ(other->GetPosition(movedEntry), 2.0);
    EXPECT_DOUBLE_EQ(other->GetLength(movedEntry), 5.0);
    EXPECT_DOUBLE_EQ(other->GetOffset(movedEntry), 2.0);
    track->RemoveAllChildren();
    EXPECT_EQ(track->GetChildCnt(), 0);
    // Removing the children only took the clips off the track; they still exist, so one can be
    // placed again.
    void* again = track->InsertArrangeObj(late, 1.0, 2.0, 0.0);
    EXPECT_EQ(track->GetChildObj(again), late);
}

// A sound handed back empties the wave slot of every clip that held it and
// of no other; a clip destroyed before it, or moved to another sound, is not
// touched (the sanitizer sees any use of a freed clip).
TEST_F(ContractTest, AHandedBackSoundLeavesOnlyTheClipsThatHeldIt) {
    const std::string path = MakeWav("s.wav", std::vector<std::int16_t>(400, 1000));
    IPropertyObj* first = Sound(path);
    // Two sounds from one file are still two objects, and users are kept for each object, not for
    // each path.
    IPropertyObj* second = Sound(path);
    IArrangeObj* track = AddTrack();
    IArrangeObj* a = AddClip(track, KvId::AudioClip, 0.0, 1.0, 0.0, first);
    IArrangeObj* b = AddClip(track, KvId::AudioClip, 1.0, 1.0, 0.0, first);
    IArrangeObj* moved = AddClip(track, KvId::AudioClip, 2.0, 1.0, 0.0, first);
    IArrangeObj* other = AddClip(track, KvId::AudioClip, 3.0, 1.0, 0.0, second);
    IArrangeObj* gone = AddClip(track, KvId::AudioClip, 4.0, 1.0, 0.0, first);
    // Has to leave the first sound's list as well as join the second's, or handing back the first
    // would empty this slot.
    moved->SetPropertyObj(KvId::WaveSlot, second);
    // The clip at 4.0 is the fifth and last child, so index 4 is the one destroyed next.
    track->RemoveArrangeObj(track->GetChild(4));
    module_->DestroyArrangeObj(gone);

    module_->DestroyPropertyObj(first);
    EXPECT_EQ(a->GetPropertyObj(KvId::WaveSlot), nullptr);
    EXPECT_EQ(b->GetPropertyObj(KvId::WaveSlot), nullptr);
    EXPECT_EQ(moved->GetPropertyObj(KvId::WaveSlot), second);
    EXPECT_EQ(other->GetPropertyObj(KvId::WaveSlot), second);
    module_->DestroyPropertyObj(second);
    // The second sound's list held both the clip bound to it from the start and the one that came
    // over later.
    EXPECT_EQ(moved->GetPropertyObj(KvId::WaveSlot), nullptr);
    EXPECT_EQ(other->GetPropertyObj(KvId::WaveSlot), nullptr);
}

// The same over many clips of one sound, left from the front, the middle and
// the end in turn (moved to another sound, emptied or destroyed), so that each
// leaving clip's place is taken by another: handing back either sound then
// empties exactly the clips that still hold it.
TEST_F(ContractTest, ManyClipsLeavingASoundInAnyOrderKeepItsUsersExact) {
    const std::string path = MakeWav("s.wav", std::vector<std::int16_t>(400, 1000));
    IPropertyObj* first = Sound(path);
    IPropertyObj* second = Sound(path);
    IArrangeObj* track = AddTrack();
    constexpr int kClips = 40;
    std::vector<IArrangeObj*> clips;
    std::vector<IPropertyObj*> holds;  // what each clip should hold; null once destroyed
    for (int i = 0; i < kClips; ++i) {
        clips.push_back(AddClip(track, KvId::AudioClip, i * 1.0, 1.0, 0.0, first));
        holds.push_back(first);
    }
    std::vector<bool> destroyed(kClips, false);
    // Takes turns from the front (0, 1, 2), the end (39, 38) and the middle (20, 21, 10, 30, 19).
    const int order[] = {0, 39, 20, 1, 38, 21, 2, 10, 30, 19};
    for (int n = 0; n < static_cast<int>(std::size(order)); ++n) {
        const int i = order[n];
        // Clips 0, 1, 2 and 19 go to the second sound, 39, 38 and 10 are emptied, and 20, 21 and
        // 30 are marked for destruction. That leaves 30 clips on the first sound.
        switch (n % 3) {
            case 0:
                clips[i]->SetPropertyObj(KvId::WaveSlot, second);
                holds[i] = second;
                break;
            case 1:
                clips[i]->SetPropertyObj(KvId::WaveSlot, nullptr);
                holds[i] = nullptr;
                break;
            default:
                // Only marked here, because removing a clip now would shift the child indices that
                // the loop below relies on.
                destroyed[i] = true;
                break;
        }
    }
    // Destroyed from the last placement down, so that the entries left keep their index.
    for (int i = kClips - 1; i >= 0; --i) {
        if (!destroyed[i]) continue;
        // Clip i was placed at beat i, so it is child i for as long as every clip before it is
        // still there.
        track->RemoveArrangeObj(track->GetChild(i));
        module_->DestroyArrangeObj(clips[i]);
    }
    // Compares each living clip with the record in holds. Destroyed ones are skipped, since their
    // pointers no longer lead anywhere.
    const auto expectHolds = [&](const char* when) {
        for (int i = 0; i < kClips; ++i)
            if (!destroyed[i]) {
                EXPECT_EQ(clips[i]->GetPropertyObj(KvId::WaveSlot), holds[i]) << when << " clip " << i;
            }
    };
    expectHolds("before");
    module_->DestroyPropertyObj(first);
    // The record follows the rule under test: clips of the first sound become empty, and those
    // that moved to the second keep it.
    for (IPropertyObj*& h : holds)
        if (h == first) h = nullptr;
    expectHolds("first handed back");
    module_->DestroyPropertyObj(second);
    for (IPropertyObj*& h : holds) h = nullptr;
    expectHolds("second handed back");
}

// Emptying the song frees every part of it, since the document forgets
// them all at once; the sounds stay until they are handed back, and serve
// the next song.
TEST_F(ContractTest, EmptyingTheSongFreesItsPartsAndKeepsItsSounds) {
    const std::string path = MakeWav("s.wav", std::vector<std::int16_t>(44100, 1000));
    IPropertyObj* sound = Sound(path);
    // The second round shows that an emptied model takes a new song and that the same sound can be
    // bound again.
    for (int round = 0; round < 2; ++round) {
        IArrangeObj* track = AddTrack();
        // Allocated anew in each round so that it can be freed while the player is still in use.
        auto meter = std::make_unique<float[]>(2);
        track->SetParam(KvId::TrackVU, UniPointer(meter.get()));
        for (int i = 0; i < 3; ++i) AddClip(track, KvId::AudioClip, i * 4.0, 4.0, 0.0, sound);
        IArrangeObj* drums = AddTrack(KvId::DrumTrack);
        AddStroke(AddClip(drums, KvId::DrumClip, 0.0, 4.0), KvId::DrumStroke, 0.0, 1.0);
        module_->CreateArrangeObj(KvId::AudioClip);  // placed nowhere
        int parts = 0;
        module_->Model().ForEachPart([&](const ArrangePart&) { ++parts; });
        // A track with three clips makes four, the drum track with its clip and stroke three more,
        // and the unplaced clip is the eighth.
        EXPECT_EQ(parts, 8) << round;

        module_->EmptyAll();
        parts = 0;
        module_->Model().ForEachPart([&](const ArrangePart&) { ++parts; });
        EXPECT_EQ(parts, 0) << round;
        EXPECT_EQ(module_->GetRootObjCnt(), 0) << round;
        // The pair may go with its track: stopping writes no pair of a freed track.
        meter.reset();
        // Stops the player after the pair is gone, so a write to the freed track's meter would
        // touch freed memory.
        player_->Play(0);
    }
    IArrangeObj* clip = AddClip(AddTrack(), KvId::AudioClip, 0.0, 1.0, 0.0, sound);
    EXPECT_EQ(clip->GetPropertyObj(KvId::WaveSlot), sound);
    // One beat at 140 beats a minute is 60 / 140 of a second: 18,900 frames. The sound, having
    // outlived two songs, still plays in the export.
    EXPECT_EQ(ExportSong().Frames(), std::size_t{44100} * 60 / 140);
    module_->DestroyPropertyObj(sound);
    EXPECT_EQ(clip->GetPropertyObj(KvId::WaveSlot), nullptr);
}

}  // namespace
}  // namespace kv::audio::test
