#pragma once
// The painters of the default skin's look: graphite panels, one accent colour
// for the Active state, a lighter tone for rollover. Every painter draws one
// picture at an exact pixel size, so each resolution level gets pictures drawn
// at the size the skin database computes for it, never a scaled copy.
// Captions are never drawn here: they are text keys the program draws.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::content {

// The five states of a button picture, in the order the button numbers them.
enum class State { Passive = 0, PassiveRollover = 1, Active = 2, ActiveRollover = 3, Invisible = 4 };

// What a picture shows.
enum class Look {
    Panel,    // a scene background
    Plain,    // a flat graphite field (under labels)
    Frame,    // a sunken frame around a group or a display
    Button,   // a raised key, five states
    Led,      // a round lamp, five states
    Display,  // a dark display field for texts
    Track,    // a scroller's track
    Head,     // a scroller's head
    Meter,    // a level meter as a phase strip
    Knob,     // a knob as a phase strip
    Cell,     // a bar-ruler cell, five states
    Mask,     // a window mask: white where the window is, black outside
    Combo,    // a combo box: text field and start button, five states
    // Window movers and strips (MoversStrips.h).
    Mover,        // a window's title bar, five states
    LedStrip,     // a lamp lighting up, as a phase strip
    SwitchStrip,  // a switch turning on, as a phase strip
    Rail,         // a slider's track, lit in its rollover and active states
    Grip,         // a slider's head, lit in its rollover and active states
    Dial,         // a knob as a phase strip, each row the knob turned to its angle
    // Step grids (StepMatrix.h).
    Matrix,         // every cell of a step grid in one state (empty, set, set in the running column)
    AccentMark,     // the accent sign drawn over a set cell
    TieEnd,         // the gap at the right edge of a note that is not tied on
    SlideUpMark,    // the slide-up sign over a set cell
    SlideDownMark,  // the slide-down sign over a set cell
};

// A knob strip's sweep (see Element::sweepStart).
struct Sweep {
    int32_t start = 0, range = 0;
};

// The cells a Look::Matrix picture shows: cols x rows; with ties a set cell
// reaches its right edge (the tie-end overlay draws the gap of a note that
// ends there), with keys the rows of the black keys of an octave from the top
// are darker.
struct Grid {
    int32_t cols = 0, rows = 0;
    bool ties = false, keys = false;
};

// A 24-bit picture, rows top to bottom, pixels as blue, green, red.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgr;  // width * height * 3
};

// Draws look in state at width x height. Phase strips (Meter, Knob) hold
// phases rows stacked from top to bottom within height.
Picture Paint(Look look, State state, int32_t width, int32_t height, int32_t phases = 1, Sweep sweep = {},
              Grid grid = {});

// The rows top .. top + height of a scene background panelHeight high, for
// the picture a hidden element shows where it lies on the background: the
// element is then not to be seen.
Picture PaintPanelSlice(int32_t width, int32_t height, int32_t top, int32_t panelHeight);

// The picture as an uncompressed 24-bit BMP file (bottom-up rows padded to
// four bytes).
std::string EncodeBmp(const Picture& p);

// Writes bytes to path only when the file does not already hold them, so a
// rerun leaves unchanged files (and their times) alone. False on failure.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes);

// The colours of the look, as "&H" + BBGGRR texts for the skin's colour fields.
namespace colours {
constexpr const char* kText = "&HE6E2DC";        // light grey-white
constexpr const char* kTextDim = "&HB4ACA4";     // secondary text
constexpr const char* kTextAccent = "&H20A0FF";  // accent (orange) as BGR
}  // namespace colours

}  // namespace kv::content
