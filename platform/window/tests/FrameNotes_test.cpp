#include "platform/window/FrameNotes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/TempFolder.h"

namespace kv::window {
namespace {

TEST(FrameNotes, CountFramesAndPassesAsTheyComeAndAReaderSeesEachCount) {
    kv::test::TempFolder folder("frame-notes");
    const std::string path = folder.File("frames");
    FrameNotes notes(path);
    ASSERT_TRUE(notes.On());
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{0, 0})) << "a program that has drawn nothing yet";
    notes.Presented();
    notes.Presented();
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{2, 0}));
    notes.Passed();
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{2, 1}));
    for (int i = 0; i < 1000; ++i) notes.Presented();
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{1002, 1}));
    // A pass tells whether a window moves by itself; the next pass may end it.
    notes.Passed(true);
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{1002, 2, true}));
    notes.Presented(true);
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{1003, 2, true})) << "a frame of the moving window";
    notes.Passed(false);
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{1003, 3, false}));
    // A frame tells at once whether a window moves after it: one that starts
    // a fly-in in the middle of a pass, and the one that ends it.
    notes.Presented(true);
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{1004, 3, true})) << "a frame that starts a move";
    notes.Presented(false);
    EXPECT_EQ(FrameNotes::Read(path), (FrameCount{1005, 3, false})) << "the frame that ends it";
}

TEST(FrameNotes, WithoutAFileNothingIsWrittenAndAReaderFindsNoCount) {
    kv::test::TempFolder folder("frame-notes");
    FrameNotes off{std::string()};
    EXPECT_FALSE(off.On());
    off.Presented();
    off.Passed();
    EXPECT_EQ(FrameNotes::Read(folder.File("none")), std::nullopt);
    // A line cut short or of another kind holds no count.
    for (const std::string& text :
         {std::string(), std::string("presented 1 passes"),
          std::string("presented 00000000000000000001 passes 0000000000000000000"),
          std::string("presented 00000000000000000001 passes 00000000000000000001\n"), std::string(70, 'x') + "\n"}) {
        const std::string path = folder.File("other");
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_EQ(FrameNotes::Read(path), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace kv::window
