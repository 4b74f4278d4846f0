#pragma once
// A musician's second song on the real program, made in every part of it:
// the generators, the sample editor, the voice generator, the recording
// studio and the CD player, the 3D studio, then arranged, mixed, saved,
// reopened after a restart, exported as sound and as video, and taken back
// and forth through undo and redo. Each step is a member of the fixture in
// the file of its part of the program; each notes what it put into the song
// in `made`, and the later steps check that all of it is kept.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

// What the steps put into the song, for the steps that check it is kept.
struct SongMade {
    // A clip on the arranger: its track (1-based), first bar and what it
    // plays (the sample's name as the pool lists it).
    struct Clip {
        int track = 0;
        int bar = 0;
        std::string sample;
    };
    std::vector<Clip> clips;
    // Samples saved into the pool's "My sounds" (names as the pool lists them).
    std::vector<std::string> mySounds;

    // ---- the generators, the sample editor and the voice (SecondSongMaking.cpp)
    // A pattern clicked into a generator's grid; its clip lies on the
    // generator's track at bar 1. Cells are (step 1-16, row 1-based as the
    // grid counts them: pads for the groove, keys from the top for bass and
    // hyper).
    struct Pattern {
        std::string generator;  // "groove", "bass", "hyper"
        std::vector<std::pair<int, int>> cells;
    };
    std::vector<Pattern> patterns;
    // The sample editor's effects when "myloop" was saved: echo on, time and
    // tune at this tempo (the loops' 140 made 120 %) and these semitones.
    bool editorEcho = false;
    int editorTempo = 0;
    int editorTune = 0;
    // What the voice generator spoke into its sample.
    std::string spoken;

    // ---- the recording studio, the CD player and the 3D studio (SecondSongStudio.cpp)
    // The pixels along the middle of the light's colour and brightness
    // scrollers as chosen: the choices as the 3D studio shows them.
    std::vector<uint32_t> lightColour, lightBrightness;

    // ---- the mix, the saved song and the exports (SecondSongKeeping.cpp)
    // The strip turned down and to the left, and its fader and pan as the
    // mixer shows them.
    int mixedTrack = 0;
    std::vector<uint32_t> mixedVolume, mixedPan;
};

class SecondSong : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "secondsong"}};
    SongMade made;

    kv::test::XDesktop& Desk() { return run.Desk(); }
    // The outside sounds the program takes in from its start: the test
    // capture source's tone and a disc image of three tracks
    // (SecondSongStudio.cpp).
    void SetUp() override;
    void TearDown() override;
    // Back on MAIN: its arranger button pressed and shown lit.
    ::testing::AssertionResult BackToMain();

public:
    // Each step leaves MAIN showing when it ends, so the next one starts
    // from there; a step that fails fatally ends the test.

    // SecondSongMaking.cpp
    void MakeAGroove();             // the groove generator's 16 steps, heard, placed
    void MakeBassHyperAndChords();  // bass and hyper lines, a pool chord pattern, each heard and placed
    void EditADrumLoop();           // cut and undo, echo and time-and-tune, heard, saved as "myloop", placed
    void SpeakAVoice();             // "one two three" saved as a sample, placed

    // SecondSongStudio.cpp
    void RecordATake();      // 3 s recorded, shown, saved as "take1"
    void GrabACdTrack();     // a disc image's three tracks, track 2 played and grabbed
    void ChooseThe3DView();  // a background, an object and colours; the view follows the song

    // SecondSongKeeping.cpp
    void ArrangeMixSaveAndReopen();  // a strip's volume and pan, the master reverb, saved as "second", reopened
    void ExportSoundAndVideo();      // WAV against solo exports, a 5 s video at 320 x 240
    void UndoRedoAndClose();         // undo and redo across the parts, the question before unsaved changes go
};

}  // namespace kv::shell::test
