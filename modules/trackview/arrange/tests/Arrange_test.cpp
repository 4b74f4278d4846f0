/*
 * Checks parameter tables, tracks, clips, lanes, the track stack and transitions by calling them
 * directly, with no document and no GL context. Most of the lane and stack tests build a Song,
 * which owns the tracks and clips made through it, then insert, move or remove them and read back
 * order, rectangles and placed lengths. The timed tests put a manual clock in place of the
 * framework's and take it out at the end. The clip colour list is shared in the same way, so the
 * test that fills it also clears it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "common/KvIds.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/ParamTable.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/arrange/Transitions.h"
#include "modules/trackview/arrange/tests/EntryOf.h"
#include "modules/trackview/framework/Services.h"
#include "platform/window/Clock.h"

namespace kv::trackview {
namespace {

// The type an object answers.
KVGUID GuidOf(CArrangeObj& o) {
    // Zeroed first, because an object without a type leaves the identifier as it was.
    KVGUID g{};
    o.GetGUID(g);
    return g;
}

TEST(ParamTable, FirstRegistrationWinsAndMergeKeepsIndices) {
    CParamTable base;
    base.Add({PT_INT, "a", &KvId::ClipColourByIndex});
    base.Add({PT_STRING, "b", &KvId::ClipText});
    base.Add({PT_DOUBLE, "c", &KvId::ClipOffsetRght});
    // ClipText is already registered as "b", so this entry is dropped: the count stays 3 and index
    // 1 keeps its name.
    base.Add({PT_DOUBLE, "again", &KvId::ClipText});
    EXPECT_EQ(base.GetCount(), 3);
    EXPECT_EQ(base.At(1)->name, "b");
    EXPECT_EQ(base.IndexOf(KvId::ClipStartSize), -1);
    EXPECT_EQ(base.At(3), nullptr);

    CParamTable derived;
    // Merging into an empty table puts the base entries first, so 0 to 2 mean the same in both
    // tables and the two added below get 3 and 4.
    derived.Merge(base);
    derived.Add({PT_DOUBLE, "d", &KvId::ClipStartSize});
    derived.Add({PT_POINTER, "e", &KvId::TrackVU});
    EXPECT_EQ(derived.GetCount(), 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(derived.IndexOf(*base.At(i)->guid), i);
    EXPECT_EQ(derived.IndexOf(KvId::TrackVU), 4);
}

// Small tables are walked, larger ones looked up in their map: both give
// the index the table lists the identifier at, and an object's FindParam
// gives its table's.
TEST(ParamTable, IdentifiersAreFoundAtTheirIndexWhateverTheSize) {
    const KVGUID* ids[] = {&KvId::ClipColourByIndex, &KvId::ClipText,    &KvId::ClipOffsetRght, &KvId::ClipStartSize,
                           &KvId::TrackVU,           &KvId::TrackVolume, &KvId::TrackMute,      &KvId::TrackPanorama,
                           &KvId::TrackChorus,       &KvId::TrackEcho,   &KvId::TrackReverb,    &KvId::TrackNumber};
    for (size_t size : {size_t(1), size_t(4), size_t(8), size_t(9), std::size(ids)}) {
        SCOPED_TRACE(size);
        CParamTable table;
        for (size_t i = 0; i < size; ++i) table.Add({PT_DOUBLE, "p", ids[i]});
        // Identifiers that were not added are asked for as well: with size 4 the first four answer
        // 0 to 3 and the other eight answer -1.
        for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(table.IndexOf(*ids[i]), i < size ? int(i) : -1) << i;
    }
    std::unique_ptr<CGeneratorClip> clip(CreateClip(ClipType::Audio));
    // Goes from index to identifier and back, so the two directions of the object's parameter list
    // must agree.
    for (int i = 0; i < clip->GetParamCnt(); ++i) {
        KVGUID id{};
        clip->GetParamGUID(i, id);
        EXPECT_EQ(clip->FindParam(id), i);
    }
    EXPECT_EQ(clip->FindParam(KvId::TrackVU), -1);
}

struct TrackCase {
    const KVGUID* guid;
    const char* letter;
    const char* tip;
    bool level;
    int32_t laneMask;
    const KVGUID* defaultClip;  // null: a plain clip without a type
};

// The track itself neither accepts drops nor can be dragged; its lane takes the clips. The lane's
// mask must equal the drag kind of the clip it creates by default, or a track would refuse its own
// kind of clip.
TEST(Tracks, SevenTypes) {
    const TrackCase cases[] = {
        {&KvId::AudioTrack, "A", "AudioTrack", true, 256, &KvId::AudioClip},
        {&KvId::DrumTrack, "D", "DrumTrack", true, 8192, &KvId::DrumClip},
        {&KvId::ChordTrack, "C", "ChordTrack", true, 2048, &KvId::ChordClip},
        {&KvId::BassTrack, "B", "BassTrack", true, 16384, &KvId::BassClip},
        {&KvId::HyperTrack, "H", "HyperTrack", true, 4096, &KvId::HyperClip},
        {&KvId::BackgroundTrack, "B", "BackgroundTrack", false, 1024, nullptr},
        {&KvId::ObjectTrack, "O", "AnimatorTrack", false, 512, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        std::unique_ptr<CTrack> t(CreateTrack(*c.guid));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(GuidOf(*t), *c.guid);
        EXPECT_STREQ(t->GetLetter(), c.letter);
        EXPECT_STREQ(t->GetTipText(), c.tip);
        EXPECT_EQ(t->HasLevel(), c.level);
        EXPECT_EQ(t->GetLevel(), c.level ? 1.0f : 0.0f);
        EXPECT_EQ(t->GetAcceptMask(), 0);
        EXPECT_EQ(t->GetDragKind(), 0);
        EXPECT_EQ(t->Lane()->GetAcceptMask(), c.laneMask);
        EXPECT_EQ(t->GetParamCnt(), c.level ? 1 : 0);
        std::unique_ptr<CArrangeObj> clip(t->Lane()->NewDefaultChild());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetDragKind(), c.laneMask);
        // An arbitrary value that is no real type. A plain clip must leave it untouched, which
        // shows that it answers no type at all.
        const KVGUID unset{{1, 2, 3, 4}};
        KVGUID cg = unset;
        clip->GetGUID(cg);
        EXPECT_EQ(cg, c.defaultClip ? *c.defaultClip : unset);
        std::unique_ptr<CArrangeObj> same(t->CreateNew());
        EXPECT_EQ(GuidOf(*same), *c.guid);
    }
    // A clip identifier is not a track type, so the track factory gives null.
    EXPECT_EQ(CreateTrack(KvId::AudioClip), nullptr);
}

TEST(Tracks, LevelPointerOnlyOnSoundTracks) {
    // The track keeps the pointer and reads the first float as its level, hence 0.25 and not 0.5.
    float meter[2] = {0.25f, 0.5f};
    CTrack audio(TrackType::Audio);
    audio.SetParam(KvId::TrackVU, UniPointer(meter));
    EXPECT_EQ(audio.GetLevel(), 0.25f);
    EXPECT_EQ(audio.GetParamType(0), PT_POINTER);
    EXPECT_STREQ(audio.GetParamDescr(0), "TrackVolume");

    CTrack background(TrackType::Background);
    background.SetParam(KvId::TrackVU, UniPointer(meter));
    // Tried by identifier and by index, since either way could reach the level of a track that
    // lists no parameters.
    background.SetParamByIndex(0, UniPointer(meter));
    EXPECT_EQ(background.GetLevel(), 0.0f);
    EXPECT_EQ(background.GetParamCnt(), 0);
}

// One row of the clip table: the bits it accepts, the bit it is dragged as, and whether it snaps.
// In each row the drag bit is the accept bit times 256, such as 32 and 8192 for drum clips.
struct ClipCase {
    const KVGUID* guid;
    int32_t accept, drag;
    bool snaps;
};

TEST(Clips, TenTypes) {
    const ClipCase cases[] = {
        {&KvId::AudioClip, 1, 256, true},    {&KvId::DrumClip, 32, 8192, false},  {&KvId::ChordClip, 8, 2048, false},
        {&KvId::HyperClip, 16, 4096, false}, {&KvId::BassClip, 64, 16384, false}, {&KvId::Skywall, 4, 1024, true},
        {&KvId::Skybox, 4, 1024, true},      {&KvId::AniFluids, 4, 1024, true},   {&KvId::_3DSClip, 2, 512, true},
        {&KvId::VezezeVazev, 2, 512, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KvGuidName(*c.guid));
        std::unique_ptr<CGeneratorClip> clip(CreateClip(*c.guid));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(GuidOf(*clip), *c.guid);
        EXPECT_EQ(clip->GetAcceptMask(), c.accept);
        EXPECT_EQ(clip->GetDragKind(), c.drag);
        // Lane bits and clip bits must not overlap, otherwise a clip could take a dragged clip as
        // if it were a lane.
        EXPECT_EQ(clip->GetAcceptMask() & kAnyLane, 0);
        // Clips that snap use steps of a quarter unit in time; -1 stands for no snapping.
        EXPECT_EQ(clip->GetSnapSteps().x0, c.snaps ? 0.25f : -1.0f);
        EXPECT_TRUE(clip->IsSelectable());
        // Every registered type clones, chord clips included.
        clip->SetText("x");
        std::unique_ptr<CGeneratorClip> copy(clip->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Text(), "x");
        EXPECT_EQ(copy->Type(), clip->Type());
    }
    EXPECT_EQ(CreateClip(KvId::AudioTrack), nullptr);
    std::unique_ptr<CGeneratorClip> plain(CreateClip(ClipType::PlainObject));
    // A plain clip cannot be cloned and answers null, so code that copies clips has to check the
    // result.
    EXPECT_EQ(plain->Clone(), nullptr);
}

TEST(Clips, Parameters) {
    CSkinSettings look;
    ClipColourList() = {0xFF0000, 0x00FF00, 0x0000FF};
    CTrackStack stack(&look);
    CTrack track(TrackType::Audio);
    stack.InsertTrack(&track, -1);
    auto* clip = static_cast<CAudioClip*>(CreateClip(ClipType::Audio));
    std::unique_ptr<CAudioClip> owner(clip);
    ASSERT_NE(track.InsertArrangeObj(clip, 0, 4, 0), nullptr);

    // Starts at 99 so that the 0 read below must have come from the clip.
    UNIPARAM v = UniInt(99);
    clip->GetParam(KvId::ClipColourByIndex, v);
    EXPECT_EQ(v.iVal, 0);  // the first colour until another is chosen
    EXPECT_EQ(clip->colour[0], 1.0f);
    clip->SetParam(KvId::ClipColourByIndex, UniInt(1));
    EXPECT_EQ(clip->colour[1], 1.0f);
    // With three colours only 0 to 2 are valid. Both 3 and -1 are ignored, so the clip keeps index
    // 1 and its green.
    clip->SetParam(KvId::ClipColourByIndex, UniInt(3));
    clip->SetParam(KvId::ClipColourByIndex, UniInt(-1));
    clip->GetParam(KvId::ClipColourByIndex, v);
    EXPECT_EQ(v.iVal, 1);
    EXPECT_EQ(clip->colour[1], 1.0f);
    EXPECT_FLOAT_EQ(clip->body.green, 1.0f);
    EXPECT_FLOAT_EQ(clip->body.alpha, look.clipMidAlpha);
    // The glow takes the clip colour at half strength: green 1.0 becomes 0.5.
    EXPECT_FLOAT_EQ(clip->glow.green, 0.5f);
    // The list outlives this test, so it is emptied for the ones that follow.
    ClipColourList().clear();

    clip->GetParam(KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "");
    // The dots are only drawn; the parameter itself stays empty, so they do not end up in the
    // document as the clip's name.
    EXPECT_EQ(clip->DrawnText(), "...");
    clip->SetParam(KvId::ClipText, UniText("Loop 1"));
    clip->GetParam(KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "Loop 1");
    // A null text is stored as an empty one.
    clip->SetParam(KvId::ClipText, UniText(nullptr));
    EXPECT_EQ(clip->Text(), "");

    clip->SetParam(KvId::ClipOffsetRght, UniDouble(1.5));
    clip->SetParam(KvId::ClipStartSize, UniDouble(8.0));
    clip->GetParam(KvId::ClipOffsetRght, v);
    EXPECT_EQ(v.dVal, 1.5);
    clip->GetParam(KvId::ClipStartSize, v);
    EXPECT_EQ(v.dVal, 8.0);
    EXPECT_EQ(clip->GetParamCnt(), 4);
    // The owner pointer frees the clip before the track is destroyed, so the lane must let go of
    // it here.
    track.RemoveArrangeObj(E(clip));

    // A generator clip lists only the two clip parameters.
    std::unique_ptr<CGeneratorClip> drum(CreateClip(ClipType::Drum));
    EXPECT_EQ(drum->GetParamCnt(), 2);
    // The drum clip does not know this parameter, and the 7 set beforehand has to come back
    // unchanged.
    v = UniDouble(7);
    drum->GetParam(KvId::ClipOffsetRght, v);
    EXPECT_EQ(v.dVal, 7.0);

    drum->SetFullLengthIfUnset(3);
    // Only the first call takes effect; the length is no longer unset, so 5 is ignored.
    drum->SetFullLengthIfUnset(5);
    EXPECT_EQ(drum->GetFullLength(), 3.0);
}

// A stack of tracks on the default look, with the clips the test makes.
struct Song {
    Song() : stack(&look) {}
    ~Song() {
        // Clips leave their lanes and tracks leave the stack before the members are destroyed. The
        // owned objects are freed first, being declared last, and the stack would otherwise still
        // list them.
        for (CTrack* t : tracks) {
            t->RemoveAllChildren();
            stack.RemoveTrack(E(t));
        }
    }
    CTrack* AddTrack(TrackType type, int index = -1) {
        owned.emplace_back(new CTrack(type));
        CTrack* t = static_cast<CTrack*>(owned.back().get());
        tracks.push_back(t);
        stack.InsertTrack(t, index);
        return t;
    }
    CGeneratorClip* AddClip(CTrack* track, double position, double length, double offset = 0) {
        // A background track's default is a plain clip without a registered type, so a Skybox clip
        // takes its place.
        owned.emplace_back(CreateClip(InfoOf(track->Type()).defaultClip == ClipType::PlainBackground
                                          ? ClipType::Skybox
                                          : InfoOf(track->Type()).defaultClip));
        auto* clip = static_cast<CGeneratorClip*>(owned.back().get());
        EXPECT_NE(track->InsertArrangeObj(clip, position, length, offset), nullptr);
        return clip;
    }
    CSkinSettings look;
    CTrackStack stack;
    std::vector<CTrack*> tracks;
    std::vector<std::unique_ptr<CArrangeObj>> owned;
};

// Serials stay with a track while its number follows its row, so they show which track ended up
// where.
std::vector<int> Serials(CTrackStack& s) {
    std::vector<int> out;
    for (int i = 0; i < s.GetRootObjCnt(); ++i) out.push_back(s.TrackAt(i)->Serial());
    return out;
}

TEST(TrackStack, RowsNumbersAndTopLevelList) {
    Song song;
    EXPECT_EQ(song.stack.GetRootLength(), 0.0);
    // With no 3D track in the stack the answer is the largest float, so any real row lies above
    // it.
    EXPECT_EQ(song.stack.GetFirst3DTrackTop(), FLT_MAX);
    const float h = song.look.trackHeight;
    CTrack* a = song.AddTrack(TrackType::Audio);
    CTrack* b = song.AddTrack(TrackType::Drum, 1);  // index = count appends
    // An index past the end appends: 7 becomes row 2, as the top at twice the track height shows.
    CTrack* c = song.AddTrack(TrackType::Background, 7);
    ASSERT_EQ(song.stack.GetRootObjCnt(), 3);
    EXPECT_EQ(b->rect.y0, h);
    EXPECT_EQ(c->rect.y0, 2 * h);
    EXPECT_EQ(c->Label(), "B  02");
    // The background track counts as a 3D track, the audio and drum tracks above it do not.
    EXPECT_EQ(song.stack.GetFirst3DTrackTop(), 2 * h);
    EXPECT_EQ(song.stack.GetRootPosition(E(c)), 2);
    EXPECT_EQ(song.stack.GetRootObj(3), nullptr);
    EXPECT_EQ(song.stack.InsertTrack(nullptr, 0), nullptr);
    // Listing a track twice is refused, so one track cannot take up two rows.
    EXPECT_EQ(song.stack.InsertTrack(a, 0), nullptr);  // already listed

    // Removing the first moves the others up one row and renumbers them.
    song.stack.RemoveTrack(E(a));
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(b->rect.y0, 0.0f);
    EXPECT_EQ(c->rect.y0, h);
    EXPECT_EQ(c->Number(), 1);
    EXPECT_EQ(song.stack.GetRootPosition(E(a)), -1);
    // Undoing it inserts at the old index: the rows below move down again.
    song.stack.InsertTrack(a, 0);
    EXPECT_EQ(Serials(song.stack), (std::vector<int>{a->Serial(), b->Serial(), c->Serial()}));
    EXPECT_EQ(c->rect.y0, 2 * h);
    // The lane has to move with its track; it is back at the top along with row 0.
    EXPECT_EQ(a->Lane()->rect.y0, 0.0f);
    // Moving a track to an index.
    EXPECT_EQ(song.stack.MoveTrack(E(c), 0), 1);
    EXPECT_EQ(Serials(song.stack), (std::vector<int>{c->Serial(), a->Serial(), b->Serial()}));
    EXPECT_EQ(a->rect.y0, h);
    EXPECT_EQ(a->Label(), "A  01");
    EXPECT_EQ(song.stack.MoveTrack(nullptr, 0), 0);

    song.AddClip(b, 8, 4);
    song.AddClip(a, 2, 3);
    // The latest clip end over all the tracks: 8 + 4 = 12 against 2 + 3 = 5.
    EXPECT_EQ(song.stack.GetRootLength(), 12.0);
    EXPECT_EQ(song.stack.ScrollArea().x0, song.stack.rect.x0 - song.look.leftSpace);

    song.stack.EmptyAll();
    EXPECT_EQ(song.stack.GetRootObjCnt(), 0);
    // The stack's height shrinks with its rows, down to 0 once it is empty.
    EXPECT_EQ(song.stack.rect.y1, 0.0f);
}

TEST(TrackLane, EmptyLane) {
    Song song;
    CTrack* t = song.AddTrack(TrackType::Audio);
    CTrackLane* lane = t->Lane();
    EXPECT_EQ(lane->GetTotalLength(), 0.0);
    EXPECT_EQ(lane->ClipAt(1.0), nullptr);
    // The lane passes itself as an object that has no neighbours among the clips, so the limits
    // fall back to 0 and the lane's own right edge.
    EXPECT_EQ(lane->GetLeftLimit(lane), 0.0);
    EXPECT_EQ(lane->GetRightLimit(lane), double(lane->rect.x1));
    EXPECT_EQ(t->GetChild(0), nullptr);
}

TEST(TrackLane, InsertMoveAndOrder) {
    Song song;
    CTrack* t = song.AddTrack(TrackType::Drum);
    CGeneratorClip* a = song.AddClip(t, 0, 2);
    CGeneratorClip* b = song.AddClip(t, 4, 2);
    CGeneratorClip* c = song.AddClip(t, 8, 0.25);  // below the minimum length
    ASSERT_EQ(t->GetChildCnt(), 3);
    EXPECT_EQ(t->GetChild(2), E(c));
    // Drawn at least the minimum length, but the placed length is the
    // document's.
    EXPECT_FLOAT_EQ(c->rect.x1 - c->rect.x0, song.look.clipMinLength);
    EXPECT_EQ(t->GetLength(E(c)), 0.25);
    // Centred in the lane, the grab height high.
    EXPECT_FLOAT_EQ((c->rect.y0 + c->rect.y1) / 2, (t->rect.y0 + t->rect.y1) / 2);
    EXPECT_FLOAT_EQ(c->rect.y1 - c->rect.y0, song.look.clipHeight * song.look.clipBigger4Grab);
    // Clip b covers 4 to 6, so 5 lies inside it, while 4 is exactly its start and does not count.
    EXPECT_EQ(t->ClipAt(5.0), b);
    EXPECT_EQ(t->ClipAt(4.0), nullptr);  // a clip starting at the time is not found

    // The middle one before the first becomes the first child.
    t->MoveArrangeObj(E(b), -1, 2, 0);
    EXPECT_EQ(t->GetChild(0), E(b));
    EXPECT_EQ(t->GetPosition(E(b)), -1.0);
    // Past every other clip: last.
    t->MoveArrangeObj(E(b), 20, 2, 0);
    EXPECT_EQ(t->GetChild(2), E(b));
    // The end of the clip just moved: 20 + 2.
    EXPECT_EQ(t->GetTotalLength(), 22.0);
    // Within the part itself the length stays.
    t->MoveArrangeObjToOther(E(b), t, 12);
    EXPECT_EQ(t->GetLength(E(b)), 2.0);
    EXPECT_EQ(t->GetPosition(E(b)), 12.0);
    // Moving an object that is not one of the lane's clips does nothing.
    std::unique_ptr<CGeneratorClip> stranger(CreateClip(ClipType::Drum));
    // The stranger was never inserted, so the move returns null and the removal below leaves the
    // three clips alone.
    EXPECT_EQ(t->MoveArrangeObj(E(stranger.get()), 0, 1, 0), nullptr);
    t->RemoveArrangeObj(E(stranger.get()));
    EXPECT_EQ(t->GetChildCnt(), 3);
    EXPECT_EQ(a->rect.x0, 0.0f);
}

// The document passes the length and offset it keeps; undoing a resize
// moves the clip back with the old length, which the view shows and the
// document reads back.
TEST(TrackLane, MoveAppliesLengthAndOffset) {
    Song song;
    CTrack* t = song.AddTrack(TrackType::Audio);
    CGeneratorClip* clip = song.AddClip(t, 2, 4, 1);
    EXPECT_EQ(t->GetOffset(E(clip)), 1.0);
    t->MoveArrangeObj(E(clip), 2, 6, 0.5);
    EXPECT_EQ(t->GetLength(E(clip)), 6.0);
    EXPECT_EQ(t->GetOffset(E(clip)), 0.5);
    // Right edge 2 + 6 = 8. After the second move, with the old length, it is 3 + 4 = 7.
    EXPECT_FLOAT_EQ(clip->rect.x1, 8.0f);
    t->MoveArrangeObj(E(clip), 3, 4, 1);
    EXPECT_EQ(t->GetLength(E(clip)), 4.0);
    EXPECT_FLOAT_EQ(clip->rect.x1, 7.0f);
}

TEST(TrackLane, MoveToOtherTrackKeepsLengthAndOffset) {
    Song song;
    CTrack* from = song.AddTrack(TrackType::Audio);
    CTrack* to = song.AddTrack(TrackType::Audio);
    CGeneratorClip* clip = song.AddClip(from, 2, 3, 0.5);
    // No length or offset is passed, so both must come from the clip. The entry stays the same
    // across tracks, and handles kept by callers remain usable.
    void* entry = from->MoveArrangeObjToOther(E(clip), to, 6);
    ASSERT_EQ(entry, E(clip));
    EXPECT_EQ(from->GetChildCnt(), 0);
    EXPECT_EQ(to->GetLength(E(clip)), 3.0);
    EXPECT_EQ(to->GetOffset(E(clip)), 0.5);
    EXPECT_EQ(to->GetPosition(E(clip)), 6.0);
    // The clip is centred in its new row, so the move changed its vertical place as well as its
    // time.
    EXPECT_FLOAT_EQ((clip->rect.y0 + clip->rect.y1) / 2, (to->rect.y0 + to->rect.y1) / 2);
    // A part that takes no clips refuses it; the clip stays where it was.
    EXPECT_EQ(to->MoveArrangeObjToOther(E(clip), &song.stack, 9), nullptr);
    EXPECT_EQ(to->GetPosition(E(clip)), 6.0);
    EXPECT_EQ(clip->parent, to->Lane());
}

TEST(TrackLane, TotalLengthCutOffAndFitting) {
    Song song;
    CTrack* t = song.AddTrack(TrackType::Hyper);
    CGeneratorClip* a = song.AddClip(t, 0, 4);
    CGeneratorClip* b = song.AddClip(t, 2, 4);
    // The clip overlapping its right neighbour ends at the neighbour's left
    // edge and keeps its placed length.
    EXPECT_FLOAT_EQ(a->rect.x1, 2.0f);
    EXPECT_EQ(t->GetLength(E(a)), 4.0);
    t->MoveArrangeObj(E(b), 10, 4, 0);
    // Once the neighbour has gone, the drawn length is worked out again from the placed one, so
    // the edge returns from 2 to 4.
    EXPECT_FLOAT_EQ(a->rect.x1, 4.0f);

    struct Case {
        double position, length, total;
    } cases[] = {{3996, 4, 4000}, {3996, 4.125, 14}, {3990, 20, 14}};
    // Clips ending beyond 4000 do not count towards the total. 3996 + 4 ends exactly there and
    // counts; 3996 + 4.125 and 3990 + 20 end later, which leaves the end of b, 10 + 4 = 14.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CGeneratorClip* late = song.AddClip(t, c.position, c.length);
        EXPECT_EQ(t->GetTotalLength(), c.total);
        t->RemoveArrangeObj(E(late));
    }
}

// Clips put in out of order, at the same place as another and before the
// first take the order and the fitting a sort of the whole lane gives them.
TEST(TrackLane, InsertOutOfOrderMatchesAFullSort) {
    Song song;
    CTrack* t = song.AddTrack(TrackType::Audio);
    std::vector<CGeneratorClip*> clips;
    // The starts in lane order are 0, 1, 2, 4, 4, 8 and 12. All clips are 4 long, so most of them
    // overlap the next one and have to be fitted.
    for (double position : {8.0, 0.0, 4.0, 4.0, 2.0, 12.0, 1.0}) clips.push_back(song.AddClip(t, position, 4));
    CTrackLane* lane = t->Lane();
    auto snapshot = [&] {
        std::vector<std::pair<CScreenObj*, CRectF>> s;
        for (CScreenObj* c : lane->children) s.emplace_back(c, c->rect);
        return s;
    };
    const auto inserted = snapshot();
    // The second clip at 4 comes after the first one there, as it went in later.
    EXPECT_EQ(inserted[4].first, clips[3]);
    EXPECT_EQ(inserted[3].first, clips[2]);
    EXPECT_FLOAT_EQ(clips[2]->rect.x1, 4.0f);  // fitted to its neighbour at the same place
    // The clip at 0 is cut at its neighbour at 1, although that neighbour was inserted last.
    EXPECT_FLOAT_EQ(clips[1]->rect.x1, 1.0f);
    // Sorts and fits the whole lane anew. Nothing may change, not even the order of the two clips
    // at 4, so equal starts must keep their order.
    lane->Refresh(0);
    const auto sorted = snapshot();
    ASSERT_EQ(inserted.size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inserted[i].first, sorted[i].first);
        EXPECT_EQ(inserted[i].second.x0, sorted[i].second.x0);
        EXPECT_EQ(inserted[i].second.x1, sorted[i].second.x1);
    }
}

TEST(TrackLane, ClipGeometry) {
    Song song;
    CTrack* t = song.AddTrack(TrackType::Bass);
    // Lowered before the clip is added; with the default minimum a clip of 0.5 would be drawn
    // longer and the numbers below would not hold.
    song.look.clipMinLength = 0.25f;
    CGeneratorClip* c = song.AddClip(t, 1, 0.5);
    const float b = song.look.clipBorderWidth;  // 0.5
    EXPECT_FLOAT_EQ(c->leftCap.x1, 1 + b);
    EXPECT_FLOAT_EQ(c->body.x0, 1 + b);
    // The clip runs from 1 to 1.5 and is no wider than one border, so the body's right edge comes
    // out at 1.0, left of its left edge at 1.5, and the two caps cover the same span.
    EXPECT_FLOAT_EQ(c->body.x1, 1.5f - b);
    EXPECT_FLOAT_EQ(c->rightCap.x0, 1.0f);
    const float h = c->body.y1 - c->body.y0;
    EXPECT_FLOAT_EQ(h, song.look.clipHeight);
    EXPECT_FLOAT_EQ(c->markFrame.y0, c->body.y0 - song.look.clipMarkFrameDistance * h);
    // The glow reaches past the clip by a share of its length, here 0.5.
    EXPECT_FLOAT_EQ(c->glow.x0, 1 - song.look.clipGlowBorderX * 0.5f);
}

// The drawing quads follow the clip when its track moves to another row.
TEST(TrackLane, QuadsFollowTheTrack) {
    Song song;
    CTrack* first = song.AddTrack(TrackType::Drum);
    CTrack* second = song.AddTrack(TrackType::Drum);
    CGeneratorClip* clip = song.AddClip(second, 2, 4);
    // The body's distance from the clip's top does not depend on the row, so it must be the same
    // after the track has moved up.
    const float bodyTop = clip->body.y0 - clip->rect.y0;
    song.stack.RemoveTrack(E(first));
    EXPECT_FLOAT_EQ(clip->body.y0 - clip->rect.y0, bodyTop);
    EXPECT_FLOAT_EQ(clip->leftCap.y0 - clip->rect.y0, bodyTop);
    second->MoveArrangeObj(E(clip), 6, 4, 0);
    // A move in time has to shift the quads too: the body starts one border width after the new
    // start at 6.
    EXPECT_FLOAT_EQ(clip->body.x0, 6 + song.look.clipBorderWidth);
    song.stack.InsertTrack(first, 0);
}

TEST(TrackLane, DropTargetsFollowTheDragKind) {
    Song song;
    CTrack* audio = song.AddTrack(TrackType::Audio);
    CTrack* drum = song.AddTrack(TrackType::Drum);
    CTrack* background = song.AddTrack(TrackType::Background);
    CTrack* object = song.AddTrack(TrackType::Object);
    struct Case {
        ClipType clip;
        CTrack* track;
        bool accepted;
    } cases[] = {
        {ClipType::Drum, audio, false},           {ClipType::Drum, drum, true},
        {ClipType::Audio, drum, false},           {ClipType::Skybox, background, true},
        {ClipType::Skybox, object, false},        {ClipType::Object3DS, object, true},
        {ClipType::Object3DS, background, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CGeneratorClip> dragged(CreateClip(c.clip));
        const float y = (c.track->rect.y0 + c.track->rect.y1) / 2;
        // The search starts at the deepest object in the middle of the row and climbs to the first
        // ancestor whose mask takes the drag kind. An accepted clip must find the lane and not the
        // track around it.
        CScreenObj* under = song.stack.FindDeepestAt(5, y);
        CScreenObj* target = nullptr;
        EXPECT_EQ(CScreenObj::FindAcceptingAncestor(dragged->GetDragKind(), under, target), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(target, c.track->Lane());
        }
    }
}

TEST(TrackLane, TouchedListCollectsInsertsAndMoves) {
    Song song;
    std::vector<CArrangeObj*> touched;
    CTrack* t = song.AddTrack(TrackType::Chord);
    CGeneratorClip* a = song.AddClip(t, 0, 2);
    // Set only after a was inserted, so a enters the list through its later move and not through
    // its insertion.
    song.stack.SetTouchedList(&touched);
    CGeneratorClip* b = song.AddClip(t, 4, 2);
    t->MoveArrangeObj(E(a), 8, 2, 0);
    t->MoveArrangeObj(E(b), 12, 2, 0);
    song.stack.SetTouchedList(nullptr);
    // The list has been taken away, so this move is not recorded. What remains is b, then a: the
    // order of first touch, with b listed once although it was inserted and moved.
    t->MoveArrangeObj(E(a), 16, 2, 0);
    EXPECT_EQ(touched, (std::vector<CArrangeObj*>{b, a}));
}

}  // namespace
}  // namespace kv::trackview

namespace kv::trackview {
namespace {

TEST(Transitions, ProgressOnTheFrameClock) {
    // Starts at 10000 ms so that going back by the longest case, 5000 ms, does not wrap the
    // unsigned tick.
    kv::window::ManualClock clock(10000);
    SetFrameworkClock(&clock);
    struct Case {
        float duration, delay;
        uint32_t elapsedMs;
        float progress;
    } cases[] = {{0, 0, 0, 1}, {1, 0.5f, 250, 0}, {1, 0.5f, 1000, 0.5f}, {1, 0.5f, 1500, 1}, {2, 0, 5000, 1}};
    for (const auto& c : cases) {
        TransitionRecord r;
        r.duration = c.duration;
        r.delay = c.delay;
        r.startTick = clock.NowMs() - c.elapsedMs;
        EXPECT_FLOAT_EQ(CTransition::Progress(r), c.progress) << c.duration << " " << c.elapsedMs;
    }
    // The clock is local to this test, so the framework must not keep its address.
    SetFrameworkClock(nullptr);
}

TEST(Transitions, PickByKind) {
    CTransitionTable table;
    // The same kind can depend on its axis: kind 5 lasts 0.75 s about axis 1 and 0.5 s about axis
    // 2. Kind 99 is unknown and gives duration 0 but keeps its axis, while a place outside the
    // table gives axis 0 too.
    table.rows = {{{5, 1}}, {{5, 2}, {15, 3}, {99, 1}}};
    struct Case {
        int row, column;
        float duration, stagger;
        int transform, axis;
    } cases[] = {{0, 0, 0.75f, 0.15f, 0, 1}, {1, 0, 0.5f, 0.1f, 0, 2}, {1, 2, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        const TransitionRecord r = table.Pick(c.row, c.column);
        EXPECT_FLOAT_EQ(r.duration, c.duration) << c.row << "," << c.column;
        EXPECT_FLOAT_EQ(r.stagger, c.stagger) << c.row << "," << c.column;
        EXPECT_EQ(r.transform, c.transform);
        EXPECT_EQ(r.axis, c.axis);
    }
    const TransitionRecord spin = table.Pick(1, 1);
    EXPECT_EQ(spin.transform, 14);
    // Only the size of the amount is compared, so a pick of either sign passes.
    EXPECT_FLOAT_EQ(std::fabs(spin.amount), 4.0f);
    // Pick also sets this module-wide value, so it is read before another pick can replace it.
    EXPECT_FLOAT_EQ(CTransition::amplitude, 30.0f);
    EXPECT_EQ(table.RowSize(1), 3);
    EXPECT_EQ(table.RowSize(5), 0);
}

TEST(TrackStack, FlyInStaggersTheTracks) {
    kv::window::ManualClock clock(1000);
    SetFrameworkClock(&clock);
    Song song;
    for (int i = 0; i < 4; ++i) song.AddTrack(TrackType::Audio);
    song.stack.SetViewRect({0, 0, 100, 100});
    TransitionRecord r;
    r.duration = 0.5f;
    r.transform = 5;
    r.delay = 0.2f;
    r.stagger = 0.1f;
    r.first = 1;
    r.last = 2;
    r.axis = 2;
    song.stack.StartFlyIn(r);
    // Each delay is 0.2 plus 0.1 times the track's index, counted from first = 1. Track 0 lies
    // before it and is held at index 0; track 3 lies past last = 2 and still gets index 2, so 0.4.
    const float delays[] = {0.2f, 0.2f, 0.3f, 0.4f};
    const int indexes[] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const ObjectTransition& t = song.stack.TrackAt(i)->Transition();
        EXPECT_TRUE(song.stack.TrackAt(i)->TransitionActive());
        EXPECT_FLOAT_EQ(t.delay, delays[i]) << i;
        EXPECT_EQ(t.index, indexes[i]);
        EXPECT_EQ(t.count, 4);
        EXPECT_EQ(t.startTick, 1000u);
    }
    EXPECT_TRUE(song.look.transitionRunning);
    // The stack's own record must outlast the slowest track: a duration of 0.5 after the longest
    // delay of 0.4.
    EXPECT_FLOAT_EQ(song.stack.FlyIn().duration, 0.5f + 0.4f);
    // Ends once its progress reaches 1 (no drawing needed then).
    clock.Advance(1100);
    EXPECT_FALSE(song.stack.StepFlyIn());
    EXPECT_FALSE(song.stack.FlyInRunning());
    EXPECT_FALSE(song.look.transitionRunning);
    // A cancel ends a running one, and a track's own.
    song.stack.StartFlyIn(r);
    // This ends the stack's transition and clears the flag in the look. The track keeps a
    // transition of its own, which its own Refresh(2) ends.
    song.stack.Refresh(2);
    EXPECT_FALSE(song.look.transitionRunning);
    song.stack.TrackAt(0)->Refresh(2);
    EXPECT_FALSE(song.stack.TrackAt(0)->TransitionActive());
    SetFrameworkClock(nullptr);
}

}  // namespace
}  // namespace kv::trackview
