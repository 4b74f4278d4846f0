// The export over a bridge that writes small files: the order of the calls,
// the target replaced only by a complete file, and what failures, Cancel and
// the media export's profiles leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/scenes/video/tests/VideoRig.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a comparison with expected text also
// fails when the file is missing.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists the names without their folder and doesn't descend into subfolders. The sort is needed
// because a directory iterator promises no order. An empty result means that every temporary was
// removed.
Lines FilesIn(const fs::path& folder) {
    Lines out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Pins the whole sequence for an AVI file with sound. The tempo goes to 1 for the render and
// afterwards returns to the song's own: the rig sets 105 against a base of 140, hence "Pitch
// 0.75". The position returns to bar 6, the rig's scrollPosition.
TEST(VideoExportRun, AnAviWithSoundIsRenderedJoinedAndPutInPlace) {
    VideoRig rig;
    EXPECT_EQ(rig.Command("VE_START"), 1);
    EXPECT_EQ(rig.bridge.calls, (Lines{"Pitch 1", "Render videoTemp.avi -1 -1 320x240@12 'Cinepak Compressor'",
                                       "Interleave videoIntTemp.avi videoTemp.avi", "SeekToBar 6", "Pitch 0.75"}));
    // The text is built up by the steps: the render writes "frames of" and the compressor, the
    // joining adds "with sound". It therefore shows that the joined file, not the bare render,
    // became the target.
    EXPECT_EQ(Read(rig.video->finalPath), "frames of Cinepak Compressor with sound");
    EXPECT_EQ(FilesIn(rig.videos.Path()), Lines{"start_Video.avi"});
    EXPECT_TRUE(FilesIn(rig.cache.Path()).empty());
    EXPECT_TRUE(rig.Messages().empty());
    EXPECT_EQ(rig.progress.log, (Lines{"Starten V_PROGRESS_TITLE", "ShowModal", "Beenden"}));
    // The bar runs forward through the render and the joining, never past the end.
    ASSERT_FALSE(rig.progress.fractions.empty());
    EXPECT_TRUE(std::is_sorted(rig.progress.fractions.begin(), rig.progress.fractions.end()));
    EXPECT_DOUBLE_EQ(rig.progress.fractions.back(), 1.0);
    EXPECT_FALSE(rig.video->exportingVideo2);
    // The rig's clock stands at 1000, so Escape stays blocked for 2000 beyond the end of the
    // export.
    EXPECT_EQ(rig.shell.escBlockedUntil, 3000u);
}

TEST(VideoExportRun, WithoutSoundNothingIsJoinedAndTheFieldsAreCheckedOnceMore) {
    VideoRig rig;
    // The command reads the box's state from the engine, so the state has to be set before the
    // command is sent.
    rig.engine.states["VA_AUDIOCHECKBOX"] = "passive";
    rig.Command("VA_AUDIOCHECKBOX");
    // Typed but not left: the start checks it.
    rig.engine.editTexts["VA_WIDTH"] = "1000";
    rig.engine.editTexts["VA_FRAMERATE"] = "25";
    rig.engine.editTexts["VE_PATH"] = rig.shell.videoFolder + "clip";
    rig.Command("VE_START");
    // Start applies the rules for leaving a field: the width 1000 is held to 640 and "clip" gets
    // its ".avi". The height wasn't touched and stays 240.
    EXPECT_EQ(rig.bridge.calls, (Lines{"Pitch 1", "Render videoTemp.avi -1 -1 640x240@25 'Cinepak Compressor'",
                                       "SeekToBar 6", "Pitch 0.75"}));
    EXPECT_EQ(Read(rig.shell.videoFolder + "clip.avi"), "frames of Cinepak Compressor");
    EXPECT_TRUE(FilesIn(rig.cache.Path()).empty());
}

// Each case breaks the export at another point, yet all must end alike: old target intact, cache
// empty, one message, tempo restored.
TEST(VideoExportRun, AFailureOrCancelKeepsTheOldTargetRemovesThePartsAndSaysWhy) {
    struct Case {
        const char* what;
        int32_t render, interleave, cancelAfterFrame;
        const char* message;
    };
    const Case cases[] = {
        {"no such compressor", 3, 0, 0, "V_EXPORT_FAILED"},
        {"render failed", -1, 0, 0, "V_EXPORT_FAILED"},
        {"joining failed", 0, 1, 0, "V_EXPORT_FAILED"},
        {"cancel in the render", 0, 0, 2, "V_EXPORT_CANCELLED"},
    };
    for (const Case& c : cases) {
        VideoRig rig;
        rig.bridge.renderResults["Cinepak Compressor"] = c.render;
        rig.bridge.interleaveResult = c.interleave;
        // CancelClick can't be set before Start, because the progress box clears it in Starten.
        // The pump sets it on its second pass, while the bridge is still working through its three
        // frames. The bridge then writes its file and returns 0 all the same, so the export has to
        // look at the Cancel itself and not only at the result.
        if (c.cancelAfterFrame > 0)
            rig.video->pump = [&rig, n = 0, c]() mutable {
                if (++n == c.cancelAfterFrame) rig.progress.CancelClick = true;
                return true;
            };
        // The temporary stream closes at the end of the statement, so the old file is complete on
        // disk before Start runs.
        std::ofstream(rig.video->finalPath) << "the old video";
        // What an export that was killed left lies there already.
        std::ofstream(rig.cache.File("videoIntTemp.avi")) << "stale";
        // kEncodeTemp ends in .wmv, but the encoder swaps the extension for that of its container.
        // A leftover can therefore carry another extension, and the clean-up has to find it too.
        std::ofstream(rig.cache.File("videoComTemp.webm")) << "stale";
        rig.Command("VE_START");
        EXPECT_EQ(Read(rig.video->finalPath), "the old video") << c.what;
        EXPECT_EQ(FilesIn(rig.videos.Path()), Lines{"start_Video.avi"}) << c.what;
        EXPECT_TRUE(FilesIn(rig.cache.Path()).empty()) << c.what;
        EXPECT_EQ(rig.Messages(), Lines{c.message}) << c.what;
        // The tempo comes back on every way out.
        EXPECT_EQ(rig.bridge.calls.back(), "Pitch 0.75") << c.what;
    }
}

// Follows a profile through all three stages: render, joining, encoding. The result 3 for the
// first compressor must not end the export; the next one is tried and, having no entry in
// renderResults, succeeds.
TEST(VideoExportRun, AProfileRendersThroughTheFirstWorkingCompressorAndWritesItsOwnContainer) {
    VideoRig rig;
    rig.Command("VA_MEDIAEXPORT");
    rig.engine.selected["VA_LIST"] = 0;
    rig.Command("VA_LIST");
    rig.bridge.renderResults["MJPEG Compressor"] = 3;
    rig.bridge.calls.clear();
    std::ofstream(rig.video->finalPath) << "an older AVI";
    rig.Command("VE_START");
    EXPECT_EQ(rig.bridge.calls, (Lines{"Pitch 1", "Render videoTemp.avi -1 -1 320x240@12 'MJPEG Compressor'",
                                       "Render videoTemp.avi -1 -1 320x240@12 'MPEG-4 v2 Compressor'",
                                       "Interleave videoIntTemp.avi videoTemp.avi", "SeekToBar 6", "Pitch 0.75"}));
    // The encoder is given the joined file, not the bare render. InitEncoder appears once,
    // although the fake answers it with false.
    EXPECT_EQ(rig.encoderLog, (Lines{"InitEncoder", "ConfigEncoder videoIntTemp.avi MP4 H.264 + AAC", "EncoderStart"}));
    // The extension follows the container; the AVI of that name stays.
    EXPECT_EQ(rig.video->finalPath, rig.shell.videoFolder + "start_Video.mp4");
    EXPECT_EQ(rig.engine.editTexts["VE_PATH"], rig.video->finalPath);
    // Read from the inside out, the text names each stage: frames of the second compressor, the
    // sound joined, then the encoding.
    EXPECT_EQ(Read(rig.video->finalPath), "encoded frames of MPEG-4 v2 Compressor with sound");
    EXPECT_EQ(FilesIn(rig.videos.Path()), (Lines{"start_Video.avi", "start_Video.mp4"}));
    EXPECT_TRUE(FilesIn(rig.cache.Path()).empty());
    EXPECT_TRUE(rig.Messages().empty());
}

// Switching to the media export chooses no profile by itself. The check comes before anything is
// touched, so not even the tempo call reaches the bridge.
TEST(VideoExportRun, WithoutAProfileNothingIsRenderedAndTheUserIsTold) {
    VideoRig rig;
    rig.Command("VA_MEDIAEXPORT");
    rig.Command("VE_START");
    EXPECT_TRUE(rig.bridge.calls.empty());
    EXPECT_EQ(rig.Messages(), Lines{"V_NO_PROFILE"});
    EXPECT_TRUE(FilesIn(rig.videos.Path()).empty());
}

// The pump runs inside the export, so commands sent from it re-enter the module while the first
// Start is still on the stack. VE_CANCEL takes effect only once the encoder is working.
TEST(VideoExportRun, CancelAbortsTheEncodingButNotTheRenderAndASecondStartWaits) {
    VideoRig rig;
    rig.Command("VA_MEDIAEXPORT");
    rig.engine.selected["VA_LIST"] = 1;
    rig.Command("VA_LIST");
    std::ofstream(rig.video->finalPath) << "the old video";
    // During the render the scene's Cancel and a second Start are passed over.
    rig.video->pump = [&rig] {
        rig.Command("VE_CANCEL");
        rig.Command("VE_START");
        return true;
    };
    // The encoder exists by now because the profiles were read from it. The hook first puts back a
    // plain pump, so that the encoder's own pump step sends no further commands and the abort
    // comes from this one VE_CANCEL.
    rig.encoder->duringEncoding = [&rig] {
        rig.video->pump = [] { return true; };
        EXPECT_TRUE(rig.video->exportingVideo);
        rig.Command("VE_CANCEL");
    };
    rig.bridge.calls.clear();
    rig.Command("VE_START");
    // A single render shows that the second Start did not nest a second export in the first.
    EXPECT_EQ(rig.bridge.Only("Render"), 1u);
    EXPECT_EQ(rig.encoderLog.back(), "EncoderAbort");
    EXPECT_FALSE(rig.video->exportingVideo);
    // This also pins finalPath: had it already moved to the .webm name, the read would return
    // nothing.
    EXPECT_EQ(Read(rig.video->finalPath), "the old video");
    EXPECT_EQ(FilesIn(rig.videos.Path()), Lines{"start_Video.avi"});
    EXPECT_TRUE(FilesIn(rig.cache.Path()).empty());
    EXPECT_EQ(rig.Messages(), Lines{"V_EXPORT_CANCELLED"});
}

// VA_OK has to run the same export as VE_START; the five calls are tempo, render, joining,
// position and tempo.
TEST(VideoExportRun, OkOfTheSettingsGoesBackAndStarts) {
    VideoRig rig;
    rig.Command("VA_OK");
    EXPECT_EQ(rig.bridge.calls.size(), 5u);
    EXPECT_TRUE(fs::exists(rig.video->finalPath));
}

}  // namespace
}  // namespace kv::shell::test
