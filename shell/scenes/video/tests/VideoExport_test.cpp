// The video export scenes' values, target, lists and commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/scenes/video/tests/VideoRig.h"

namespace kv::shell::test {
namespace {

// Checks the state after FirstInit and SecondInit, before any command. Of the rig's seven
// compressors, "MPEG-4 v2 Compressor" and "FLAC" are not offered. Of its four profiles, the
// sound-only one and the repeated name drop out.
TEST(VideoExport, TheFirstShowingSetsTheDefaultsAndListsTheCompressorsAndVideoProfiles) {
    VideoRig rig;
    kv_VideoExport& v = *rig.video;
    EXPECT_TRUE(v.gabEsMichSchon);
    EXPECT_EQ(v.finalPath, rig.shell.videoFolder + "start_Video.avi");
    EXPECT_EQ(rig.engine.editTexts["VE_PATH"], v.finalPath);
    EXPECT_EQ(v.actualCompressor, "Cinepak Compressor");
    EXPECT_EQ((std::vector<int32_t>{v.userWidth, v.userHeight, v.userFPS}), (std::vector<int32_t>{320, 240, 12}));
    EXPECT_EQ(rig.engine.editTexts["VA_WIDTH"], "320");
    EXPECT_EQ(rig.engine.editTexts["VA_FRAMERATE"], "12");
    EXPECT_FALSE(v.mediaExport);
    EXPECT_TRUE(v.withAudio);
    EXPECT_EQ(rig.engine.states["VA_AUDIOCHECKBOX"], "active");
    // Only the compressors of the filter, once each (the profiles went).
    EXPECT_EQ(rig.engine.lists["VA_LIST"],
              (Lines{"Cinepak Compressor", "MJPEG Compressor", "Video 1 Compressor", "DV Video Encoder", "indeo 5"}));
    // The picture profiles, each name once, in their order.
    EXPECT_EQ(v.profiles, (Lines{"MP4 H.264 + AAC", "WebM VP9 + Opus"}));
    // The labels appear as their text keys, so the check doesn't depend on a language. Lines are
    // parted by CR LF, with none after the last.
    EXPECT_EQ(v.InfoText(),
              "V_WIDTH_ADVANCED: 320 PX\r\nV_HEIGHT_ADVANCED: 240 PX\r\nV_FRAMES_ADVANCED: 12 FPS\r\n"
              "V_COLOR_ADVANCED: 24 BIT");
    EXPECT_NE(v.sceneHwndVE, 0u);
    EXPECT_NE(v.sceneHwndVA, v.sceneHwndVE);
}

// Kept widths are multiples of 16 from 160 to 640: 500 becomes 31 * 16 = 496, and 328, halfway
// between 320 and 336, becomes 320. Heights run from 120 to 480 without a step, so 250 stays.
// Frame rates run from 1 to 50, and a half goes to the even neighbour: 48.5 gives 48, 49.5 gives
// 50. Text that is no number gives the default.
TEST(VideoExport, TypedValuesAreHeldToTheirRulesWhenTheFieldIsLeft) {
    struct Case {
        const char* field;
        const char* typed;
        int32_t kept;
    };
    const Case cases[] = {
        {"VA_WIDTH", "500", 496},     {"VA_WIDTH", "1000", 640},    {"VA_WIDTH", "100", 160},
        {"VA_WIDTH", "abc", 320},     {"VA_WIDTH", "", 320},        {"VA_WIDTH", " 328 ", 320},
        {"VA_HEIGHT", "250", 250},    {"VA_HEIGHT", "600", 480},    {"VA_HEIGHT", "50", 120},
        {"VA_HEIGHT", "x1", 240},     {"VA_FRAMERATE", "60", 50},   {"VA_FRAMERATE", "0", 1},
        {"VA_FRAMERATE", "25", 25},   {"VA_FRAMERATE", "-3", 1},    {"VA_FRAMERATE", "ten", 12},
        {"VA_FRAMERATE", "49.5", 50}, {"VA_FRAMERATE", "48.5", 48},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that no value kept by an earlier case can pass for the
        // result of this one.
        VideoRig rig;
        rig.Type(c.field, c.typed);
        const std::string f = c.field;
        const int32_t got = f == "VA_WIDTH"    ? rig.video->userWidth
                            : f == "VA_HEIGHT" ? rig.video->userHeight
                                               : rig.video->userFPS;
        EXPECT_EQ(got, c.kept) << c.field << " '" << c.typed << "'";
        EXPECT_EQ(rig.engine.editTexts[c.field], std::to_string(c.kept)) << c.field;
        // The information text follows.
        EXPECT_NE(rig.video->InfoText().find(": " + std::to_string(c.kept) + " "), std::string::npos);
        // The rig empties the call log when it is built, so a text written to VE_TEXT here can
        // only come from leaving the field.
        EXPECT_FALSE(rig.engine.Only({"Text VE_TEXT"}).empty());
    }
}

// The extension is compared without regard to case, and any other ending counts as part of the
// name: "my.clip" becomes "my.clip.avi". A path without a file name, without a folder or with a
// missing folder falls back to the default name in the current video folder.
TEST(VideoExport, TheTargetGetsItsExtensionAndAMissingFolderGivesTheDefault) {
    VideoRig rig;
    // A copy, because the last case moves shell.videoFolder while the expectations still need the
    // first folder.
    const std::string out = rig.shell.videoFolder;
    kv::test::TempFolder other{"kv_video_other"};
    const std::string elsewhere = other.Path().string() + "/";
    struct Case {
        std::string typed, kept;
    };
    // The order matters: the cases share one rig, and the entry with the other folder changes the
    // video folder for everything after it. It has to stay last, or the defaults expected under
    // the first folder would no longer hold.
    const Case cases[] = {
        {out + "song", out + "song.avi"},
        {out + "song.AVI", out + "song.AVI"},
        {out + "my.clip", out + "my.clip.avi"},
        // Four characters are no name with an extension.
        {out + ".avi", out + ".avi.avi"},
        {out + "abcd", out + "abcd.avi"},
        {out, out + "start_Video.avi"},
        {out + "missing/song.avi", out + "start_Video.avi"},
        {"song", out + "start_Video.avi"},
        // Another folder that exists becomes the video folder.
        {elsewhere + "clip", elsewhere + "clip.avi"},
    };
    for (const Case& c : cases) {
        rig.Type("VE_PATH", c.typed);
        EXPECT_EQ(rig.video->finalPath, c.kept) << c.typed;
        EXPECT_EQ(rig.engine.editTexts["VE_PATH"], c.kept);
    }
    EXPECT_EQ(rig.shell.videoFolder, elsewhere);
    // A folder that is not there leaves the video folder where it was.
    rig.Type("VE_PATH", elsewhere + "gone/clip");
    // The default is now built in the folder taken over by the last case, not in the one the rig
    // began with.
    EXPECT_EQ(rig.video->finalPath, elsewhere + "start_Video.avi");
    EXPECT_EQ(rig.shell.videoFolder, elsewhere);
}

// The scroller's range of 1000 is divided by the number of entries that don't fit: five entries
// with four visible give 1000 / 1, with two visible 1000 / 3 = 333. When all of them fit, the step
// is 0 and scrolling has to be passed over.
TEST(VideoExport, TheKindChoosesTheListAndTheScrollerStepsOnlyWhenTheListIsLonger) {
    VideoRig rig;
    // Five compressors, four visible: one step of 1000.
    EXPECT_EQ(rig.video->scrollStep, 1000);
    rig.Command("VA_MEDIAEXPORT");
    EXPECT_TRUE(rig.video->mediaExport);
    EXPECT_EQ(rig.engine.lists["VA_LIST"], (Lines{"MP4 H.264 + AAC", "WebM VP9 + Opus"}));
    // The blank after VA_WIDTH keeps out elements whose names merely begin that way. The size
    // fields disappear for the media export and VA_INVISIBLE is shown in their place.
    EXPECT_EQ(rig.engine.Only({"Visible VA_INVISIBLE", "Visible VA_WIDTH "}),
              (Lines{"Visible VA_WIDTH 0", "Visible VA_INVISIBLE 1"}));
    // Two profiles fit: nothing to scroll, and no division by zero.
    EXPECT_EQ(rig.video->scrollStep, 0);
    rig.engine.calls.clear();
    // The command still counts as taken, although the list doesn't move.
    EXPECT_EQ(rig.Command("VA_LIST_SCROLL_BG", 400), 1);
    EXPECT_TRUE(rig.engine.Only({"Top"}).empty());

    // The new count takes effect with the next command that fills the list, so it is set before
    // switching back.
    rig.engine.visible = 2;
    rig.Command("VA_VIDEOEXPORT");
    EXPECT_FALSE(rig.video->mediaExport);
    EXPECT_EQ(rig.video->scrollStep, 333);
    // The scroller runs backwards: 1000 shows entry 0 on top, and 0 shows the last possible top
    // entry, 5 - 2 = 3. For 334 the distance from the upper end is 666, which is two steps of 333.
    // 500 lies about one and a half steps down and is expected to give 2.
    const std::pair<int32_t, const char*> scrolls[] = {
        {1000, "Top VA_LIST 0"}, {334, "Top VA_LIST 2"}, {0, "Top VA_LIST 3"}, {500, "Top VA_LIST 2"}};
    for (const auto& [value, top] : scrolls) {
        rig.engine.calls.clear();
        rig.Command("VA_LIST_SCROLL_BG", value);
        EXPECT_EQ(rig.engine.Only({"Top"}), Lines{top}) << value;
    }
}

// The selected index belongs to the element, not to its contents, so index 1 means the second
// compressor first and the second profile after the switch. Choosing a profile must leave the
// compressor as it was.
TEST(VideoExport, ChoosingAnEntrySetsTheCompressorOrTheProfileAndItsDescription) {
    VideoRig rig;
    rig.engine.selected["VA_LIST"] = 1;
    rig.Command("VA_LIST");
    EXPECT_EQ(rig.video->actualCompressor, "MJPEG Compressor");
    EXPECT_EQ(rig.engine.Only({"Text VA_CODEC_PROFILE_TEXT02"}).back(),
              "Text VA_CODEC_PROFILE_TEXT02 'MJPEG Compressor'");

    rig.Command("VA_MEDIAEXPORT");
    rig.Command("VA_LIST");
    EXPECT_EQ(rig.video->profileName, "WebM VP9 + Opus");
    EXPECT_EQ(rig.video->profileDescription, "VP9 video and Opus sound in WebM");
    EXPECT_EQ(rig.engine.Only({"Text VA_CODEC_PROFILE_TEXT03"}).back(),
              "Text VA_CODEC_PROFILE_TEXT03 'VP9 video and Opus sound in WebM'");
    EXPECT_EQ(rig.video->actualCompressor, "MJPEG Compressor");
    // No selection changes nothing.
    rig.engine.selected.clear();
    rig.Command("VA_LIST");
    EXPECT_EQ(rig.video->profileName, "WebM VP9 + Opus");
}

TEST(VideoExport, TheButtonsOfBothScenes) {
    {
        // Cancel when nothing runs closes: back to the scene shown before.
        VideoRig rig;
        // Cancel pushes VE_CLOSE, and the rig turns the push into a command of its own, which then
        // leads back to this scene.
        rig.organizer->actualScene = "MAIN";
        EXPECT_EQ(rig.Command("VE_CANCEL"), 1);
        EXPECT_EQ(rig.engine.Only({"Push"}), Lines{"Push VE_CLOSE"});
        EXPECT_FALSE(rig.engine.Only({"SetScene MAIN"}).empty());
    }
    {
        VideoRig rig;
        rig.Command("VE_ADVANCED");
        EXPECT_FALSE(rig.engine.Only({"SetScene"}).empty());
        EXPECT_NE(rig.engine.Only({"SetScene"}).back().find("VIDEOEXPORTADVANCED"), std::string::npos);
    }
    {
        VideoRig rig;
        // The expected value flips with every step, starting from the default true, so a command
        // that was ignored would show at once. An unknown state such as "odd" counts as off.
        for (const auto& [state, audio] : std::initializer_list<std::pair<const char*, bool>>{
                 {"passive", false}, {"active", true}, {"odd", false}, {"", true}}) {
            rig.engine.states["VA_AUDIOCHECKBOX"] = state;
            rig.Command("VA_AUDIOCHECKBOX");
            EXPECT_EQ(rig.video->withAudio, audio) << "'" << state << "'";
        }
    }
    {
        // A typed number is taken as it is until the field is left.
        VideoRig rig;
        rig.engine.editTexts["VA_WIDTH"] = "1000";
        rig.Command("VA_WIDTH");
        EXPECT_EQ(rig.video->userWidth, 1000);
        // Text that is no number leaves the last number typed in place while the field still has
        // the focus.
        rig.engine.editTexts["VA_WIDTH"] = "wide";
        rig.Command("VA_WIDTH");
        EXPECT_EQ(rig.video->userWidth, 1000);
        // This folder need not exist: the path is checked only when the field is left or the
        // export starts.
        rig.engine.editTexts["VE_PATH"] = "/somewhere/clip.avi";
        rig.Command("VE_PATH");
        EXPECT_EQ(rig.video->finalPath, "/somewhere/clip.avi");
    }
    {
        // Browse opens the skin's dialog on the video folder.
        VideoRig rig;
        rig.Command("VE_BROWSE");
        EXPECT_EQ(rig.engine.Only({"Dialog", "UB UB_ShowDialog"}),
                  (Lines{"Dialog MA_UNIDLG_AVIEXPORT SETDEFDIRECTORY " + rig.shell.videoFolder,
                         "UB UB_ShowDialog " + std::to_string(rig.engine.ElementIndex("MA_UNIDLG_AVIEXPORT"))}));
        EXPECT_TRUE(rig.shell.dialogOpen);
    }
    {
        VideoRig rig;
        // Elements without an action still count as taken when they belong to the scenes. VE_TEXT
        // is the exception, and a name foreign to both scenes gives 0.
        for (const char* place : {"VE_BACKGROUND", "VE_INFO_TEXT", "VA_INVISIBLE", "VA_SCENEGROUP", "VA_CLOSE"})
            EXPECT_EQ(rig.Command(place), 1) << place;
        EXPECT_EQ(rig.Command("VE_TEXT"), 0);
        EXPECT_EQ(rig.Command("VE_OTHER"), 0);
    }
    {
        // Another product's skin: nothing is taken.
        VideoRig rig(false);
        // Changed only after the rig's own module has initialised, so the second module is the one
        // that meets the other value in its FirstInit.
        rig.shell.productValue = "Vimba4";
        kv_VideoExport other(rig.shell, rig.organizerRef, rig.modules);
        other.FirstInit();
        // Called directly, because rig.Command would address the rig's own module instead of this
        // one.
        EXPECT_EQ(other.TakeCommand("", "", "VE_START", rig.engine.ElementIndex("VE_START"), 0), 0);
    }
}

}  // namespace
}  // namespace kv::shell::test
