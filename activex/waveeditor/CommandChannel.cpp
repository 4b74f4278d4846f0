/*
 * Runs a host's text commands against the wave view. The argument types pick a RunCommand
 * overload, the overload picks its table, and Look scans that table and calls the matching handler
 * with the CommandTarget, the only route from a handler to the view and the stream buffers.
 * Handlers turn loose 32-bit arguments into flags, colours, strings or sample spans before passing
 * them on, and squeeze the outcome into one int32_t. The tables are constant and hold no state
 * between calls. CommandNames lists the same tables, so a new entry can be run and listed at once.
 */
#include "activex/waveeditor/CommandChannel.h"

#include <string>

#include "activex/waveeditor/StreamBuffers.h"
#include "activex/waveeditor/view/WaveEditView.h"
#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveeditor {
namespace {

using View = waveview::CWaveEditView;

// One row of a table; Args is the argument shape shared by the whole table.
template <class... Args>
struct Entry {
    std::string_view name;
    // A plain function pointer, so a handler lambda must capture nothing and gets its state
    // through CommandTarget.
    int32_t (*run)(CommandTarget&, Args...);
};

// The first entry whose name equals name byte for byte runs.
template <class... Args, std::size_t N>
int32_t Look(const Entry<Args...> (&table)[N], CommandTarget& t, std::string_view name, Args... args) {
    // The scan is linear and stops at the first match, so a second row with the same name in one
    // table would never run. Args is deduced from both the table and the passed values, so the two
    // must agree exactly or the call does not compile.
    for (const auto& e : table)
        if (e.name == name) return e.run(t, args...);
    // This 0 looks the same as a handler's own 0, such as a failed "Paste" or a selection that
    // starts at sample 0.
    return 0;
}

template <class... Args, std::size_t N>
std::vector<std::string_view> Names(const Entry<Args...> (&table)[N]) {
    // The views point at the string literals in the tables, so they stay valid after the vector is
    // gone.
    std::vector<std::string_view> out;
    for (const auto& e : table) out.push_back(e.name);
    return out;
}

int32_t B(bool v) { return v ? 1 : 0; }
// Keeps the low 32 bits: 48000 stays 48000, while 4294967297 comes out as 1.
int32_t L(std::int64_t v) { return static_cast<int32_t>(v); }
// Drops the top byte, so a negative number is still a colour: -1 gives 0xFFFFFF and 0x7F123456
// gives 0x123456.
uint32_t Rgb(int32_t v) { return static_cast<uint32_t>(v) & 0xFFFFFF; }
std::string S(std::string_view s) { return std::string(s); }

// Answers differ by row: edits give 1 or 0 for the view's bool, getters give the number itself,
// and commands without a result give a constant.
const Entry<> kNone[] = {
    {"Cut", [](CommandTarget& t) { return B(t.view.Cut()); }},
    {"CutWithCopyToClipBoard", [](CommandTarget& t) { return B(t.view.CutWithCopy()); }},
    {"Copy",
     [](CommandTarget& t) {
         t.view.Copy();
         return 1;
     }},
    {"Paste", [](CommandTarget& t) { return B(t.view.Paste()); }},
    {"SetSilence", [](CommandTarget& t) { return B(t.view.SetSilence()); }},
    {"InsertSilence", [](CommandTarget& t) { return B(t.view.InsertSilence()); }},
    {"Normalize", [](CommandTarget& t) { return B(t.view.Normalize(1.0)); }},
    {"GetLengthSamples", [](CommandTarget& t) { return L(t.view.GetLengthSamples()); }},
    {"GetSelectionStart", [](CommandTarget& t) { return L(t.view.GetSelectionStart()); }},
    {"GetSelectionEnd", [](CommandTarget& t) { return L(t.view.GetSelectionEnd()); }},
    {"SelectAll",
     [](CommandTarget& t) {
         t.view.SelectAll();
         return 1;
     }},
    {"GetViewStart", [](CommandTarget& t) { return L(t.view.GetViewStart()); }},
    {"GetViewEnd", [](CommandTarget& t) { return L(t.view.GetViewEnd()); }},
    {"Play", [](CommandTarget& t) { return B(t.view.Play(false)); }},
    {"PlayAdditional", [](CommandTarget& t) { return B(t.view.Play(true)); }},
    {"Stop",
     [](CommandTarget& t) {
         t.view.Stop();
         return 1;
     }},
    {"ReDraw",
     [](CommandTarget& t) {
         t.view.ReDraw();
         return 1;
     }},
    {"GetFrequency", [](CommandTarget& t) { return int32_t(t.view.GetFrequency()); }},
    {"CloseAndEmpty",
     [](CommandTarget& t) {
         // Answers 0 after doing its work, so the host cannot tell this from an unknown name. The
         // next command differs only in the third flag.
         t.view.Close(true, true, true);
         return 0;
     }},
    {"CloseAndEmptyButHoldGrafix",
     [](CommandTarget& t) {
         t.view.Close(true, true, false);
         return 0;
     }},
    {"DataChangedSinceLastPlayback", [](CommandTarget& t) { return t.view.DataChangedSinceLastPlayback() ? -1 : 0; }},
    {"GetScroll1000", [](CommandTarget& t) { return t.view.GetScroll1000(); }},
    {"GetZoom1000", [](CommandTarget& t) { return t.view.GetZoom1000(); }},
};

// Every command of this table answers 1.
const Entry<int32_t> kLong[] = {
    {"Seek", [](CommandTarget&, int32_t) { return 1; }},
    {"StreamToNowhere",
     [](CommandTarget& t, int32_t n) {
         t.view.StreamToNowhere(n);
         return 1;
     }},
    {"SetMemoryMappedMode",
     [](CommandTarget& t, int32_t n) {
         // The mode is set on the store the view hands out, not on the view itself.
         t.view.Store().SetMemoryMappedMode(n != 0);
         return 1;
     }},
    {"SetBackGroundScroll",
     [](CommandTarget& t, int32_t n) {
         t.view.SetBackGroundScroll(n != 0);
         return 1;
     }},
    {"SetZeroLineRgb",
     [](CommandTarget& t, int32_t n) {
         // Passing true means that setting a colour also switches the line on.
         t.view.SetZeroLine(true, Rgb(n));
         return 1;
     }},
    {"SetZeroLineOnOff",
     [](CommandTarget& t, int32_t n) {
         // Passes a fixed grey along with the switch, so a colour sent earlier by "SetZeroLineRgb"
         // is not the one passed here. A host that wants its own colour sends "SetZeroLineRgb"
         // last, which also switches the line on.
         t.view.SetZeroLine(n != 0, 0x808080);
         return 1;
     }},
    {"SetUseMouseLeftOnOff",
     [](CommandTarget& t, int32_t n) {
         t.view.SetUseMouseLeft(n != 0);
         return 1;
     }},
    {"SetUseMouseRghtOnOff",
     [](CommandTarget& t, int32_t n) {
         t.view.SetUseMouseRight(n != 0);
         return 1;
     }},
    {"SetNewWaveDrawMode",
     [](CommandTarget& t, int32_t n) {
         t.view.SetNewWaveDrawMode(n != 0);
         return 1;
     }},
    {"SetMouseInvertMask",
     [](CommandTarget& t, int32_t n) {
         // The mask is cut to 24 bits like a colour.
         t.view.Tracker().SetInvertMask(Rgb(n));
         return 1;
     }},
    {"SetPlayFadenRgb",
     [](CommandTarget& t, int32_t n) {
         t.view.SetPlayLineColour(Rgb(n));
         return 1;
     }},
    {"SetPlayFadenBreite",
     [](CommandTarget& t, int32_t n) {
         t.view.SetPlayLineWidth(n);
         return 1;
     }},
    {"UseKeyboard",
     [](CommandTarget& t, int32_t n) {
         t.view.SetUseKeyboard(n != 0);
         return 1;
     }},
    {"SetCorrectPlayLine",
     [](CommandTarget& t, int32_t n) {
         t.view.SetCorrectPlayLine(n != 0);
         return 1;
     }},
    {"SetLoopMode",
     [](CommandTarget& t, int32_t n) {
         t.view.SetLoopMode(n != 0);
         return 1;
     }},
    {"RenderCursor",
     [](CommandTarget& t, int32_t n) {
         t.view.Tracker().SetEnabled(n != 0);
         return 1;
     }},
};

// "SetViewSamples" and "Stream" can answer 0 for a known name; the other rows answer 1.
const Entry<int32_t, int32_t> kLongLong[] = {
    {"SetViewSamples", [](CommandTarget& t, int32_t a, int32_t b) { return B(t.view.SetViewSamples(a, b, true)); }},
    {"SetSelection",
     [](CommandTarget& t, int32_t a, int32_t b) {
         t.view.SetSelection(a, b);
         return 1;
     }},
    {"SetLineColours",
     [](CommandTarget& t, int32_t a, int32_t b) {
         // "SetLineColours" is also in the three-number table: two colours set the plain look,
         // three the gradient, so the argument count decides.
         t.view.Painter().SetPlainColours(Rgb(a), Rgb(b));
         return 1;
     }},
    // Only a buffer the host registered is filled, never more frames than
    // it holds: a number that is not a handle (0 and -1 included) answers 0.
    {"Stream",
     [](CommandTarget& t, int32_t handle, int32_t frames) {
         const std::span<std::int16_t> buffer = t.buffers.Find(handle);
         // The sign test must come before the cast below: -1 as a size_t is a huge number, and the
         // minimum would then choose the whole buffer.
         if (buffer.empty() || frames < 0) return 0;
         // The buffer counts 16-bit values and a stereo frame takes two of them. With 1000 values
         // and 600 frames asked, n is min(500, 600) = 500.
         const std::size_t n = std::min(buffer.size() / 2, std::size_t(frames));
         // Passes on only the first n frames, 1000 values in the example above. Zero frames passes
         // an empty span and still answers 1.
         t.view.Stream(buffer.first(n * 2));
         return 1;
     }},
    {"Close",
     [](CommandTarget& t, int32_t a, int32_t b) {
         // The host chooses the first two flags; the third is fixed at true, as in
         // "CloseAndEmpty".
         t.view.Close(a != 0, b != 0, true);
         return 1;
     }},
    {"InitSimpleColourTable",
     [](CommandTarget& t, int32_t a, int32_t b) {
         t.view.InitSimpleColourTable(Rgb(a), Rgb(b));
         return 1;
     }},
};

const Entry<int32_t, int32_t, int32_t> kLongLongLong[] = {
    {"SetLineColours",
     [](CommandTarget& t, int32_t a, int32_t b, int32_t c) {
         t.view.Painter().SetGradientColours(Rgb(a), Rgb(b), Rgb(c));
         return 1;
     }},
};

// Every command of this table answers 1.
const Entry<float> kFloat[] = {
    {"SetVerticalTouchBorderSize",
     [](CommandTarget& t, float f) {
         t.view.SetTouchBorder(f);
         return 1;
     }},
    {"SetBorderSpaceForAfterZoom",
     [](CommandTarget& t, float f) {
         t.view.SetBorderSpaceAfterZoom(f);
         return 1;
     }},
    {"SetShadowHeight",
     [](CommandTarget& t, float f) {
         t.view.Painter().SetShadowHeight(f);
         return 1;
     }},
    {"SetShadowBrightFactor",
     [](CommandTarget& t, float f) {
         t.view.Painter().SetShadowFactor(f);
         return 1;
     }},
    {"Zoom",
     [](CommandTarget& t, float f) {
         // The control's SetZoom also ends here, with its value already multiplied by 0.01.
         t.view.Zoom(f);
         return 1;
     }},
    {"Scroll",
     [](CommandTarget& t, float f) {
         t.view.Scroll(f);
         return 1;
     }},
};

const Entry<std::string_view> kString[] = {
    {"Load", [](CommandTarget& t, std::string_view s) { return B(t.view.Load(S(s))); }},
    {"Save", [](CommandTarget& t, std::string_view s) { return B(t.view.Document().Save(S(s), false, true)); }},
    {"SavePart",
     [](CommandTarget& t, std::string_view s) {
         // The range is the selection at the moment of the call. The last flag asks for a wave
         // header, and "SavePartRaw" differs only in passing false there.
         return B(t.view.Document().SavePart(t.view.GetSelectionRange(), S(s), false, true));
     }},
    {"SaveRaw", [](CommandTarget& t, std::string_view s) { return B(t.view.Document().Save(S(s), false, false)); }},
    {"SavePartRaw",
     [](CommandTarget& t, std::string_view s) {
         return B(t.view.Document().SavePart(t.view.GetSelectionRange(), S(s), false, false));
     }},
    {"InsertWav", [](CommandTarget& t, std::string_view s) { return B(t.view.InsertWave(S(s))); }},
    {"SetBackGroundPicture",
     [](CommandTarget& t, std::string_view s) { return B(t.view.Painter().SetBackgroundPicture(S(s))); }},
};

const Entry<std::string_view, std::string_view, std::string_view> kStringStringString[] = {
    {"SetTempWavsPathAndName",
     [](CommandTarget& t, std::string_view path, std::string_view name, std::string_view extension) {
         // Each view is copied into a string of its own before it is handed on.
         t.view.Document().SetTempNames(S(path), S(name), S(extension));
         return 1;
     }},
    // "DrawStretched" is an argument value, not a command.
    {"SetForeGroundPicture",
     [](CommandTarget& t, std::string_view file, std::string_view mode, std::string_view) {
         // The mode must match byte for byte; other text, even "drawstretched", simply means not
         // stretched. The third string is not read.
         return B(t.view.Painter().SetForegroundPicture(S(file), mode == "DrawStretched"));
     }},
};

}  // namespace

// Only the table of the overload's shape is searched: "Zoom" sent with an int32_t looks in kLong,
// is not found and answers 0.
int32_t RunCommand(CommandTarget& t, std::string_view name) { return Look(kNone, t, name); }
int32_t RunCommand(CommandTarget& t, std::string_view name, int32_t n) { return Look(kLong, t, name, n); }
int32_t RunCommand(CommandTarget& t, std::string_view name, int32_t a, int32_t b) {
    return Look(kLongLong, t, name, a, b);
}
int32_t RunCommand(CommandTarget& t, std::string_view name, int32_t a, int32_t b, int32_t c) {
    return Look(kLongLongLong, t, name, a, b, c);
}
// Callers need a real float here: a double converts equally well to int32_t and float, so the call
// would be ambiguous and not compile.
int32_t RunCommand(CommandTarget& t, std::string_view name, float f) { return Look(kFloat, t, name, f); }
int32_t RunCommand(CommandTarget& t, std::string_view name, std::string_view s) { return Look(kString, t, name, s); }
int32_t RunCommand(CommandTarget& t, std::string_view name, std::string_view a, std::string_view b,
                   std::string_view c) {
    return Look(kStringStringString, t, name, a, b, c);
}

std::vector<std::string_view> CommandNames(CommandShape shape) {
    // There is no default label, so a compiler can warn when a new shape has no case.
    switch (shape) {
        case CommandShape::None:
            return Names(kNone);
        case CommandShape::Long:
            return Names(kLong);
        case CommandShape::LongLong:
            return Names(kLongLong);
        case CommandShape::LongLongLong:
            return Names(kLongLongLong);
        case CommandShape::Float:
            return Names(kFloat);
        case CommandShape::String:
            return Names(kString);
        case CommandShape::StringStringString:
            return Names(kStringStringString);
    }
    // Reached only by a value outside the enumerators, for instance one cast from a number.
    return {};
}

}  // namespace kv::waveeditor
