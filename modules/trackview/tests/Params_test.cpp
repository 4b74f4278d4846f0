// The module's parameters: written by identifier, the readable ones read
// back, values outside their range kept within it, unknown ones ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/ArrangerRecords.h"
#include "common/KvIds.h"
#include "docmodel/ModuleFactory.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/tests/LoadedArranger.h"

namespace kv::trackview {
namespace {

using kv::trackview::test::LoadedArranger;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One write and one read of the same parameter. How the value is written follows isDouble, but how
// it is read back follows the id: the two view entries are written as doubles and read as ints.
struct ReadBackCase {
    const char* what;
    const KVGUID* id;
    bool isDouble;
    double written;  // as dVal, or as iVal when not isDouble
    double expected;
};

// The archive flag is judged by its low 16 bits: 0x10000 leaves 0 there and reads as 0, 0x10002
// leaves 2 and reads as 1. Scroll fractions are held within 0 to 1, so infinity becomes 1.0, while
// NaN has no nearest end and leaves the starting 0.
const ReadBackCase kReadBack[] = {
    {"archive on", &KvId::ArrangerIsArchive, false, 1, 1},
    {"archive reads the low 16 bits", &KvId::ArrangerIsArchive, false, 0x10000, 0},
    {"archive any low bit", &KvId::ArrangerIsArchive, false, 0x10002, 1},
    {"scroll x inside", &KvId::ScrollPosX, true, 0.25, 0.25},
    {"scroll y past the end", &KvId::ScrollPosY, true, 1.5, 1.0},
    {"scroll y below 0", &KvId::ScrollPosY, true, -0.2, 0.0},
    {"scroll z infinite", &KvId::ScrollPosZ, true, kInf, 1.0},
    {"scroll x not a number keeps 0", &KvId::ScrollPosX, true, kNaN, 0.0},
    {"auto scroll x off", &KvId::AutoScrollX, false, 0, 0},
    {"auto scroll x any non-zero", &KvId::AutoScrollX, false, -5, 1},
    {"auto scroll y off", &KvId::AutoScrollY, false, 0, 0},
    {"shown bar is an int before any view", &KvId::ViewShownBar, true, 3.7, 0},
    {"shown track is an int before any view", &KvId::ViewShownTrack, true, 2.0, 0},
};

TEST(TrackviewParams, WrittenValuesReadBack) {
    for (const ReadBackCase& c : kReadBack) {
        SCOPED_TRACE(c.what);
        // Each row gets a module of its own, so "keeps 0" is measured against the default and not
        // against what an earlier row wrote.
        LoadedArranger a;
        // NaN and infinity stand only in isDouble rows, so the cast to int32_t sees nothing but
        // values that fit.
        a.module->SetParam(*c.id, c.isDouble ? UniDouble(c.written) : UniInt(int32_t(c.written)));
        UNIPARAM out = UniDouble(-99.0);
        a.module->GetParam(*c.id, out);
        // Ids are compared by address, which works because the table points at these same
        // constants. Another parameter that reads back as a double has to be named here, or its
        // iVal is compared instead.
        if (c.id == &KvId::ScrollPosX || c.id == &KvId::ScrollPosY || c.id == &KvId::ScrollPosZ)
            EXPECT_DOUBLE_EQ(out.dVal, c.expected);
        else
            EXPECT_EQ(out.iVal, int32_t(c.expected));
    }
}

TEST(TrackviewParams, DefaultsOfTheReadableParameters) {
    LoadedArranger a;
    struct {
        const KVGUID* id;
        int32_t value;
    } const defaults[] = {{&KvId::ArrangerIsArchive, 0}, {&KvId::AutoScrollX, 1}, {&KvId::AutoScrollY, 1}};
    for (const auto& d : defaults) {
        // -1 is neither of the defaults, so a read that writes nothing fails the check.
        UNIPARAM out = UniInt(-1);
        a.module->GetParam(*d.id, out);
        EXPECT_EQ(out.iVal, d.value) << KvGuidName(*d.id);
    }
}

// Write-only, unknown and never-readable parameters leave the caller's value
// as it was.
TEST(TrackviewParams, UnreadableAndUnknownParametersLeaveTheValue) {
    LoadedArranger a;
    const KVGUID unknown{{1, 2, 3, 4}};
    // The rows mix ints, texts and a null pointer, because the value has to stay untouched
    // whatever type was written before.
    const struct {
        const KVGUID* id;
        UNIPARAM value;
    } writes[] = {
        {&unknown, UniInt(1)},
        {&KvId::BackgroundBmp, UniText("sky.png")},
        {&KvId::SoftScrollMode, UniInt(1)},
        {&KvId::MouseCursorWait, UniInt(1)},
        {&KvId::CDocCommandInterpreterAdresse, UniPointer(nullptr)},
        {&KvId::LogFileName, UniText("log.txt")},
        {&KvId::SelectAll, UniInt(1)},
    };
    for (const auto& w : writes) {
        a.module->SetParam(*w.id, w.value);
        // The int rows write 1, so a parameter that could be read after all would turn -42 into 1.
        UNIPARAM out = UniInt(-42);
        a.module->GetParam(*w.id, out);
        EXPECT_EQ(out.iVal, -42) << KvGuidName(*w.id);
    }
    // Each index is also written with a null text first, so the write has to cope with a value
    // that carries nothing.
    for (int index : {-1, 2, 3, 4, 34, 1000}) {
        a.module->SetParamByIndex(index, UniText(nullptr));
        UNIPARAM out = UniInt(-42);
        a.module->GetParamByIndex(index, out);
        EXPECT_EQ(out.iVal, -42) << index;
    }
}

TEST(TrackviewParams, StoredSettingsAndLook) {
    // The plugin is built directly rather than through the factory, since LoadedArranger holds
    // only an IModule pointer and the checks need Settings() and Look().
    CArrangerPlugin m;
    // Only the addresses of these matter. Five separate variables make a pointer that was stored
    // in the wrong field show up.
    int controller = 0, left = 0, right = 0, numbers = 0, scrolled = 0;
    m.SetParam(KvId::CDocCommandInterpreterAdresse, UniPointer(&controller));
    m.SetParam(KvId::OnMouseDownLeftAdresse, UniPointer(&left));
    m.SetParam(KvId::OnMouseDownRghtAdresse, UniPointer(&right));
    m.SetParam(KvId::OnChangedDisplayNumbersAdresse, UniPointer(&numbers));
    m.SetParam(KvId::OnChangedScrollPosAdresse, UniPointer(&scrolled));
    m.SetParam(KvId::ArrangerConstantsFile, UniText("/look/constants.txt"));
    m.SetParam(KvId::ClipRawDataFileName, UniText("Drag.raw"));
    m.SetParam(KvId::BackgroundBmp, UniText("sky.png"));
    m.SetParam(KvId::BackgroundRepeatsX_double, UniDouble(2.5));
    m.SetParam(KvId::BackgroundRepeatsY_double, UniDouble(0.75));
    // This one goes in by index and the others by identifier; both ways have to end in the same
    // stored look.
    m.SetParamByIndex(kParamResourcesFolder, UniText("/look"));
    m.SetParam(KvId::SoftScrollMode, UniInt(1));
    m.SetParam(KvId::ArrangerAnimate, UniInt(0));
    m.SetParam(KvId::ArrangerCenterPlayline, UniInt(0));
    m.SetParam(KvId::MarkFollowingObjects, UniInt(1));
    m.SetParam(KvId::MainSceneJustShowAudio, UniInt(0));
    m.SetParam(KvId::NoAnimationAfterNextEmpty, UniInt(1));
    m.SetParam(KvId::MouseCursorWait, UniInt(1));
    m.SetParam(KvId::LogFileName, UniText("ignored.log"));

    // A reference, not a copy: the checks after the null texts at the end see the changed settings
    // through it.
    const ArrangerSettings& s = m.Settings();
    EXPECT_EQ(s.docCommand, &controller);
    EXPECT_EQ(s.onLeftDown, &left);
    EXPECT_EQ(s.onRightDown, &right);
    EXPECT_EQ(s.onDisplayNumbers, &numbers);
    EXPECT_EQ(s.onScrollPos, &scrolled);
    EXPECT_EQ(s.constantsFile, "/look/constants.txt");
    EXPECT_EQ(s.clipRawName, "Drag.raw");
    EXPECT_EQ(m.Look().backPic, "sky.png");
    EXPECT_FLOAT_EQ(m.Look().backPicRepeatsX, 2.5f);
    EXPECT_FLOAT_EQ(m.Look().backPicRepeatsY, 0.75f);
    EXPECT_EQ(m.Look().ressourcesFolder, "/look");
    EXPECT_TRUE(s.softScroll);
    EXPECT_FALSE(s.animate);
    EXPECT_FALSE(s.centerPlayline);
    EXPECT_TRUE(s.markFollowing);
    EXPECT_FALSE(s.justShowAudio);
    EXPECT_TRUE(s.noAnimationAfterEmpty);
    EXPECT_TRUE(s.cursorWait);

    // A text parameter given no text is the empty text, not a crash.
    m.SetParam(KvId::ClipRawDataFileName, UniText(nullptr));
    m.SetParam(KvId::ArrangerConstantsFile, UniText(nullptr));
    // Both texts were filled earlier in this test, so an empty result shows that the null text
    // replaced them and was not merely ignored.
    EXPECT_EQ(s.clipRawName, "");
    EXPECT_EQ(s.constantsFile, "");
}

TEST(TrackviewParams, DefaultDragPictureName) {
    CArrangerPlugin m;
    EXPECT_EQ(m.Settings().clipRawName, "Clip.raw");
}

TEST(TrackviewParams, BackgroundLayersStayWithinOneToFive) {
    // Both ends of the range pass unchanged and their neighbours are pulled in: 0 becomes 1 and 6
    // becomes 5. INT32_MAX covers the far end.
    const struct { int32_t written, kept; } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 5}, {INT32_MAX, 5}};
    for (const auto& c : cases) {
        CArrangerPlugin m;
        m.SetParam(KvId::NumberOfBackgroundLayers, UniInt(c.written));
        EXPECT_EQ(m.Settings().backgroundLayers, c.kept) << c.written;
    }
}

TEST(TrackviewParams, SelectAllSelectsAndDeselectsEveryClip) {
    CArrangerPlugin m;
    // Clips are spread over two tracks, two on the first and one on the second, so selecting only
    // one track or only the first clip of each would fail.
    IArrangeObj* tracks[2] = {m.CreateArrangeObj(KvId::DrumTrack), m.CreateArrangeObj(KvId::BassTrack)};
    IArrangeObj* clips[3] = {m.CreateArrangeObj(KvId::DrumClip), m.CreateArrangeObj(KvId::DrumClip),
                             m.CreateArrangeObj(KvId::BassClip)};
    m.InsertArrangeObj(tracks[0], -1);
    m.InsertArrangeObj(tracks[1], -1);
    // The arguments start with position and length: the drum clips cover 0 to 4 and 8 to 12 and do
    // not overlap.
    tracks[0]->InsertArrangeObj(clips[0], 0.0, 4.0, 0.0);
    tracks[0]->InsertArrangeObj(clips[1], 8.0, 4.0, 0.0);
    tracks[1]->InsertArrangeObj(clips[2], 4.0, 4.0, 0.0);
    m.SetParam(KvId::SelectAll, UniInt(1));
    for (IArrangeObj* c : clips) EXPECT_TRUE(CArrangeObj::FromPart(c)->IsSelected());
    // This runs on clips that the previous write selected, so a zero has to clear the selection
    // and not just leave it alone.
    m.SetParam(KvId::SelectAll, UniInt(0));
    for (IArrangeObj* c : clips) EXPECT_FALSE(CArrangeObj::FromPart(c)->IsSelected());
}

TEST(TrackviewParams, DropRequestWithoutAViewFindsNoTrack) {
    LoadedArranger a;
    IArrangeObj* track = a.module->CreateArrangeObj(KvId::AudioTrack);
    // With a track in the song, the missing view is what leaves the request without an answer, not
    // an empty arrangement.
    a.module->InsertArrangeObj(track, -1);
    int marker = 0;
    ArrangerDropRequest request;
    request.x = 10;
    request.y = 10;
    // The field starts non-null, so the nullptr expected below can only come from the module
    // clearing it.
    request.track = &marker;
    // The request travels by pointer and is answered in place: the module writes the result into
    // the caller's struct during SetParam.
    a.module->SetParam(KvId::ArrangerDropRequest, UniPointer(&request));
    EXPECT_EQ(request.track, nullptr);
    // No request at all is no crash.
    a.module->SetParam(KvId::ArrangerDropRequest, UniPointer(nullptr));
    a.module->DestroyArrangeObj(track);
}

}  // namespace
}  // namespace kv::trackview
