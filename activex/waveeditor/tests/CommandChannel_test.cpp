/*
 * Sends commands by name through the control's entry points and checks both the answer and the
 * state of the view behind them. Altered spellings must answer 0 and leave a snapshot of the view
 * as it was. A table of cases then covers what the commands do, each case starting from a freshly
 * loaded 1000-frame ramp. One control serves the whole table, so the loop undoes part of what a
 * case leaves behind before the next one runs. The last test covers the handles by which "Stream"
 * finds its buffer.
 */
#include "activex/waveeditor/CommandChannel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "activex/waveeditor/tests/ControlFixture.h"

namespace kv::waveeditor::test {
namespace {

using Commands = ControlFixture;

// What a command could change, to tell that it changed nothing.
struct Snapshot {
    // Positions and lengths are in sample frames.
    std::int64_t length, selStart, selEnd, viewStart, viewCount;
    int undo;
    bool playing;
    // The defaulted comparison covers every field, so a field added to the struct is compared
    // without a change here.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Fills the struct by position, so the values must keep the order of its fields. A field left out
// at the end would be zero in both snapshots and compare equal, hiding a change.
Snapshot Take(waveview::CWaveEditView& v) {
    return {v.GetLengthSamples(), v.GetSelectionStart(), v.GetSelectionEnd(),
            v.GetViewStart(),     v.GetViewCount(),      v.Document().History().UndoCount(),
            v.IsPlaying()};
}

// Picks the entry point that belongs to the shape. The name is expected to be refused, so the
// arguments only have to fit the signature.
int32_t RunShape(KvWaveEditorCtrl& c, CommandShape shape, std::string_view name) {
    switch (shape) {
        case CommandShape::None:
            return c.UserFunction(name);
        case CommandShape::Long:
            return c.UserFunctionL(name, 1);
        case CommandShape::LongLong:
            return c.UserFunctionLL(name, 1, 1);
        case CommandShape::LongLongLong:
            return c.UserFuntionLLL(name, 1, 1, 1);
        case CommandShape::Float:
            return c.UserFunctionF(name, 0.5f);
        case CommandShape::String:
            return c.UserFunctionS(name, "x");
        case CommandShape::StringStringString:
            return c.UserFunctionSSS(name, "x", "DrawStretched", "");
    }
    // Reached only by a shape without a case above. The caller expects 0, so -1 makes the test
    // fail instead of passing a shape that was never called.
    return -1;
}

// Derives wrong spellings from the names the tables themselves list, so a new command is covered
// as soon as it is in its table.
TEST_F(Commands, NamesMatchWholeWithCaseInTheirOwnTable) {
    const CommandShape shapes[] = {
        CommandShape::None,  CommandShape::Long,   CommandShape::LongLong,          CommandShape::LongLongLong,
        CommandShape::Float, CommandShape::String, CommandShape::StringStringString};
    // One count for each entry of shapes, in the same order: 23 names without arguments, 2 with
    // three strings. Adding or removing a command means changing the number at its shape's index.
    const std::size_t sizes[] = {23, 16, 6, 1, 6, 7, 2};
    LoadRamp(1000);
    // Gives a wrongly accepted name something to change: with frames 100 to 150 selected, a "Cut"
    // that ran would shorten the wave to 950 and add an undo step.
    control->UserFunctionLL("SetSelection", 100, 50);
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
        const std::vector<std::string_view> names = CommandNames(shapes[s]);
        EXPECT_EQ(names.size(), sizes[s]) << int(s);
        for (std::string_view name : names) {
            // The prefix catches a lookup that compares only as many characters as it was given,
            // the longer form one that stops at the end of the table's name.
            std::string lower(name), blank(name), prefix(name.substr(0, name.size() - 1)), longer(name);
            // The cast matters because tolower is undefined for a negative char.
            for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            blank += ' ';
            longer += 'X';
            for (const std::string& wrong : {lower, blank, prefix, longer}) {
                // A name without capitals is its own lower-case form and would rightly be
                // accepted.
                if (wrong == name) continue;
                bool isName = false;
                // An altered spelling can happen to be another command of the same table. It would
                // run and answer for itself, so it is skipped.
                for (std::string_view other : names) isName |= other == wrong;
                if (isName) continue;
                // Taken anew before each call, so a difference belongs to this one spelling.
                const Snapshot before = Take(control->View());
                EXPECT_EQ(RunShape(*control, shapes[s], wrong), 0) << "'" << wrong << "' for " << name;
                EXPECT_EQ(Take(control->View()), before) << "'" << wrong << "' for " << name;
            }
        }
    }
    // The word is valid as the second argument of "SetForeGroundPicture", so it must be refused in
    // the place of the command, both here and in the table of three strings.
    EXPECT_EQ(control->UserFunction("DrawStretched"), 0) << "an argument value, not a command";
    EXPECT_EQ(control->UserFunctionSSS("DrawStretched", "x", "y", "z"), 0);
    // "Cut" is a command without arguments; the table for one string must not find it.
    EXPECT_EQ(control->UserFunctionS("Cut", "x"), 0) << "each table holds its own names";
}

// Each case runs its commands and compares the answer of the last one. The check then looks at the
// view, and is null where the answer alone is the point.
TEST_F(Commands, EffectsOfTheTables) {
    const std::string other = Wave("other.wav", 300);
    // Written by two cases in turn. The later one expects 40 bytes, so it also shows that the 2044
    // bytes of the earlier save were replaced.
    const std::string saved = (folder.Path() / "saved.wav").string();
    struct Case {
        const char* what;
        std::function<int32_t(KvWaveEditorCtrl&)> run;
        int32_t result;
        std::function<bool(waveview::CWaveEditView&)> check;
    };
    const Case cases[] = {
        {"GetLengthSamples", [](auto& c) { return c.UserFunction("GetLengthSamples"); }, 1000, nullptr},
        {"SetSelection is start and length", [](auto& c) { return c.UserFunctionLL("SetSelection", 100, 50); }, 1,
         [](auto& v) { return v.GetSelectionStart() == 100 && v.GetSelectionEnd() == 150; }},
        {"GetSelectionEnd after it",
         [](auto& c) {
             // The second number is a length: 100 + 50 gives the end 150.
             c.UserFunctionLL("SetSelection", 100, 50);
             return c.UserFunction("GetSelectionEnd");
         },
         150, nullptr},
        {"Cut removes without the clipboard",
         [](auto& c) {
             // 1000 - 50 leaves 950 frames. The empty clipboard means something only because the
             // loop clears it before each case.
             c.UserFunctionLL("SetSelection", 100, 50);
             return c.UserFunction("Cut");
         },
         1, [](auto& v) { return v.GetLengthSamples() == 950 && v.Document().Clipboard().IsEmpty(); }},
        {"CutWithCopyToClipBoard",
         [](auto& c) {
             // The same cut as in the case before, but now the 50 frames must be in the clipboard.
             c.UserFunctionLL("SetSelection", 100, 50);
             return c.UserFunction("CutWithCopyToClipBoard");
         },
         1, [](auto& v) { return v.GetLengthSamples() == 950 && v.Document().Clipboard().Length() == 50; }},
        {"Cut of a cursor answers 0", [](auto& c) { return c.UserFunction("Cut"); }, 0,
         [](auto& v) { return v.GetLengthSamples() == 1000; }},
        {"SelectAll", [](auto& c) { return c.UserFunction("SelectAll"); }, 1,
         [](auto& v) { return v.GetSelectionEnd() == 1000; }},
        {"SetViewSamples clamps", [](auto& c) { return c.UserFunctionLL("SetViewSamples", 990, 100); }, 1,
         [](auto& v) { return v.GetViewStart() == 900 && v.GetViewEnd() == 1000; }},
        {"GetScroll1000 with the whole wave in view", [](auto& c) { return c.UserFunction("GetScroll1000"); }, 0,
         nullptr},
        {"GetScroll1000 at the end",
         [](auto& c) {
             // A view of 100 frames can start at 900 at the latest, so this is the end of the
             // scroll range, 1000 thousandths.
             c.UserFunctionLL("SetViewSamples", 900, 100);
             return c.UserFunction("GetScroll1000");
         },
         1000, nullptr},
        {"GetZoom1000 of the whole wave", [](auto& c) { return c.UserFunction("GetZoom1000"); }, 1000, nullptr},
        {"GetFrequency", [](auto& c) { return c.UserFunction("GetFrequency"); }, 44100, nullptr},
        {"Seek changes nothing", [](auto& c) { return c.UserFunctionL("Seek", 500); }, 1,
         [](auto& v) { return v.GetSelectionStart() == 0 && v.GetViewStart() == 0; }},
        {"SetMemoryMappedMode", [](auto& c) { return c.UserFunctionL("SetMemoryMappedMode", 0); }, 1,
         [](auto& v) { return !v.Store().MemoryMappedMode(); }},
        {"SetZeroLineOnOff after SetZeroLineRgb gives grey",
         [](auto& c) {
             // Sets another colour first, so the grey found afterwards can only come from the
             // on/off command.
             c.UserFunctionL("SetZeroLineRgb", 0xFF0000);
             return c.UserFunctionL("SetZeroLineOnOff", 1);
         },
         1, [](auto& v) { return v.ZoomRenderer().ZeroLineOn() && v.ZoomRenderer().ZeroLineColour() == 0x808080; }},
        {"SetZeroLineRgb", [](auto& c) { return c.UserFunctionL("SetZeroLineRgb", 0xFF0000); }, 1,
         [](auto& v) { return v.ZoomRenderer().ZeroLineColour() == 0xFF0000; }},
        {"SetMouseInvertMask", [](auto& c) { return c.UserFunctionL("SetMouseInvertMask", 0x123456); }, 1,
         [](auto& v) { return v.Tracker().GetInvertMask() == 0x123456; }},
        {"SetPlayFadenRgb and Breite",
         [](auto& c) {
             // The answer of this first call is dropped; the check reads the colour as well as the
             // width.
             c.UserFunctionL("SetPlayFadenRgb", 0x00FF00);
             return c.UserFunctionL("SetPlayFadenBreite", 9);
         },
         1, [](auto& v) { return v.GetPlayLineColour() == 0x00FF00 && v.GetPlayLineWidth() == 9; }},
        {"UseKeyboard off", [](auto& c) { return c.UserFunctionL("UseKeyboard", 0); }, 1,
         [](auto& v) { return !v.GetUseKeyboard(); }},
        {"SetLoopMode", [](auto& c) { return c.UserFunctionL("SetLoopMode", 5); }, 1,
         [](auto& v) { return v.GetLoopMode(); }},
        {"RenderCursor off", [](auto& c) { return c.UserFunctionL("RenderCursor", 0); }, 1,
         [](auto& v) { return !v.Tracker().IsEnabled(); }},
        {"SetUseMouseRghtOnOff", [](auto& c) { return c.UserFunctionL("SetUseMouseRghtOnOff", 1); }, 1,
         [](auto& v) { return v.GetUseMouseRight(); }},
        {"SetNewWaveDrawMode", [](auto& c) { return c.UserFunctionL("SetNewWaveDrawMode", 1); }, 1,
         [](auto& v) { return v.GetDrawMode(); }},
        {"touch border 2.5 gives 1", [](auto& c) { return c.UserFunctionF("SetVerticalTouchBorderSize", 2.5f); }, 1,
         [](auto& v) { return v.GetTouchBorder() == 1.0f; }},
        {"touch border NaN gives 1",
         [](auto& c) { return c.UserFunctionF("SetVerticalTouchBorderSize", std::numeric_limits<float>::quiet_NaN()); },
         1, [](auto& v) { return v.GetTouchBorder() == 1.0f; }},
        {"touch border -1 gives 0", [](auto& c) { return c.UserFunctionF("SetVerticalTouchBorderSize", -1.0f); }, 1,
         [](auto& v) { return v.GetTouchBorder() == 0.0f; }},
        {"border space 0.9 gives 0.4", [](auto& c) { return c.UserFunctionF("SetBorderSpaceForAfterZoom", 0.9f); }, 1,
         [](auto& v) { return v.GetBorderSpaceAfterZoom() == 0.4f; }},
        {"SetShadowHeight", [](auto& c) { return c.UserFunctionF("SetShadowHeight", 0.2f); }, 1,
         [](auto& v) { return v.Painter().GetShadowHeight() == 0.2f; }},
        {"Zoom 0 shows the closest view", [](auto& c) { return c.UserFunctionF("Zoom", 0.0f); }, 1,
         [](auto& v) { return v.GetViewCount() == 21; }},
        {"Scroll 1 goes to the end",
         [](auto& c) {
             // Zooms in first, since with the whole wave in view its end would be 1000 without any
             // scrolling.
             c.UserFunctionF("Zoom", 0.0f);
             return c.UserFunctionF("Scroll", 1.0f);
         },
         1, [](auto& v) { return v.GetViewEnd() == 1000; }},
        {"Close 0, 0 keeps clipboard and undo",
         [](auto& c) {
             // Copies 10 frames so that there is a clipboard for the two zeros to keep.
             c.UserFunctionLL("SetSelection", 0, 10);
             c.UserFunction("Copy");
             return c.UserFunctionLL("Close", 0, 0);
         },
         1,
         [](auto& v) {
             // The order counts: the length must be read as 0 before Undo, which brings the 1000
             // frames back for the last comparison.
             return v.GetLengthSamples() == 0 && v.Document().Clipboard().Length() == 10 && v.Undo() &&
                    v.GetLengthSamples() == 1000;
         }},
        {"Close 1, 1 clears both",
         [](auto& c) {
             // The same steps as for 0, 0, but now nothing may be left to paste or to undo.
             c.UserFunctionLL("SetSelection", 0, 10);
             c.UserFunction("Copy");
             return c.UserFunctionLL("Close", 1, 1);
         },
         1, [](auto& v) { return v.Document().Clipboard().IsEmpty() && !v.Undo(); }},
        {"CloseAndEmpty answers 0", [](auto& c) { return c.UserFunction("CloseAndEmpty"); }, 0,
         [](auto& v) { return v.GetLengthSamples() == 0 && !v.Undo(); }},
        {"Play then Stop", [](auto& c) { return c.UserFunction("Play"); }, 1, [](auto& v) { return v.IsPlaying(); }},
        {"Stop", [](auto& c) { return c.UserFunction("Stop"); }, 1, [](auto& v) { return !v.IsPlaying(); }},
        {"DataChangedSinceLastPlayback after an edit",
         [](auto& c) {
             // Cut needs a selection, as it answers 0 for a mere cursor. The answer for a change
             // is -1, not 1, so callers must not compare it with 1.
             c.UserFunctionLL("SetSelection", 0, 10);
             c.UserFunction("Cut");
             return c.UserFunction("DataChangedSinceLastPlayback");
         },
         -1, nullptr},
        {"InsertWav at the cursor",
         [&other](auto& c) {
             // A length of 0 puts the cursor behind the last frame; 1000 + 300 frames give 1300.
             c.UserFunctionLL("SetSelection", 1000, 0);
             return c.UserFunctionS("InsertWav", other);
         },
         1, [](auto& v) { return v.GetLengthSamples() == 1300; }},
        {"Save", [&saved](auto& c) { return c.UserFunctionS("Save", saved); }, 1,
         [&saved](auto&) { return std::filesystem::file_size(saved) == 44 + 2000; }},
        {"SavePartRaw",
         [&saved](auto& c) {
             // 20 mono frames of 2 bytes are 40 bytes without a header, whereas "Save" above adds
             // 44 bytes to its 2000.
             c.UserFunctionLL("SetSelection", 10, 20);
             return c.UserFunctionS("SavePartRaw", saved);
         },
         1, [&saved](auto&) { return std::filesystem::file_size(saved) == 40; }},
        {"Load of a missing file", [](auto& c) { return c.UserFunctionS("Load", "/no/such.wav"); }, 0,
         [](auto& v) { return v.GetLengthSamples() == 1000; }},
        {"SetBackGroundPicture of a missing file",
         [](auto& c) { return c.UserFunctionS("SetBackGroundPicture", "/no/such.bmp"); }, 0, nullptr},
        {"SetLineColours with three", [](auto& c) { return c.UserFuntionLLL("SetLineColours", 1, 2, 3); }, 1,
         [](auto& v) { return v.Painter().GetFillMode() == waveview::CWaveBackground::FillMode::Gradient; }},
        {"SetLineColours with two", [](auto& c) { return c.UserFunctionLL("SetLineColours", 1, 2); }, 1,
         [](auto& v) { return v.Painter().GetFillMode() == waveview::CWaveBackground::FillMode::Plain; }},
        {"SetTempWavsPathAndName", [](auto& c) { return c.UserFunctionSSS("SetTempWavsPathAndName", "", "t", ".wav"); },
         1, nullptr},
    };
    // The check has to run before the clean-up below, since the case for "Play" looks at a control
    // that is still playing.
    for (const Case& c : cases) {
        LoadRamp(1000);
        // Drops what an earlier case copied, because several checks depend on how much the
        // clipboard holds.
        control->View().Document().ClearClipboard();
        EXPECT_EQ(c.run(*control), c.result) << c.what;
        // An empty std::function tests as false; calling it would throw.
        if (c.check) {
            EXPECT_TRUE(c.check(control->View())) << c.what;
        }
        // Ends play and turns mapping on again for the next case. Other settings, such as the loop
        // mode, are not put back here, so a new case should set what it depends on.
        control->UserFunction("Stop");
        control->UserFunctionL("SetMemoryMappedMode", 1);
    }
}

// Handles that were never given out, and one already released, must answer 0 and write nothing.
TEST_F(Commands, StreamFillsOnlyARegisteredBuffer) {
    LoadRamp(1000);
    control->UserFunction("Play");
    // Room for 10 stereo frames, filled with 7 so that a stray write shows.
    std::vector<std::int16_t> buffer(20, 7);
    for (int32_t handle : {0, -1, 12345}) EXPECT_EQ(control->UserFunctionLL("Stream", handle, 10), 0) << handle;
    EXPECT_EQ(buffer, std::vector<std::int16_t>(20, 7));
    // The control writes through this span until the release, so the vector must not be resized or
    // destroyed before then.
    const int32_t handle = control->RegisterStreamBuffer(buffer);
    EXPECT_GT(handle, 0);
    // More frames than the buffer holds fill the buffer and no further.
    EXPECT_EQ(control->UserFunctionLL("Stream", handle, 1000), 1);
    // The left samples sit at the even indexes and equal their frame numbers, up to 9 at index 18.
    // Starting at 0 also shows that the refused calls did not move the play position.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer[size_t(i) * 2], i) << i;
    control->ReleaseStreamBuffer(handle);
    // The number was valid a moment ago; after the release it must be refused like an unknown one.
    EXPECT_EQ(control->UserFunctionLL("Stream", handle, 10), 0);
}

}  // namespace
}  // namespace kv::waveeditor::test
