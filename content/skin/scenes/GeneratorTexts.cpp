// The texts of the generator scenes.
#include <string>

#include "content/skin/scenes/GeneratorScenes.h"

namespace kv::content {

// Builds the list of key and text pairs for the captions and tips of the drum, hyper, bass and
// chord generator scenes. The fixed wording stands in one table; loops then append the numbered
// texts for steps, pads, bars and keys. The scene builders form the same keys from a prefix and
// generators::Two, so a prefix or a count changed here must be changed there too.
std::vector<Pair> GeneratorTexts() {
    // ChordGeneratorScene joins T_CG_ and T_QT_CG_ to each effect name, so STACCATO, REVERSE,
    // SOFTATTACK and VIBRATO each need both entries under exactly these spellings.
    std::vector<Pair> t = {
        {"T_GG_MATRIX", "Steps"},
        {"T_GG_DRUMPADS", "Pads"},
        {"T_QT_GG_MATRIX", "Show the step grid"},
        {"T_QT_GG_DRUMPADS", "Show the pads and the pad editor"},
        {"T_QT_GEN_PLAY", "Play the bar once; with Loop on, loop it"},
        {"T_QT_GEN_LOOP", "Loop the bar instead of playing it once"},
        {"T_QT_GEN_STOP", "Stop the bar"},
        {"T_GEN_METRO", "Metronome"},
        {"T_QT_GEN_METRO", "A click on every beat"},
        {"T_GEN_RECORD", "Record"},
        {"T_QT_DM_RECORD", "Write the pads you strike into the grid while the song plays"},
        {"T_GEN_CLEAR", "Clear"},
        {"T_QT_GEN_CLEAR", "Clear every step of the bar"},
        {"T_QT_GEN_SCROLL_HOR", "Move the song to another bar"},
        {"T_QT_GEN_KEY", "Play this key of the sound"},
        {"T_QT_DM_SAMPLENAME", "Click to strike the pad; drop a sample here to give it to the pad"},
        {"T_QT_DM_MATRIX",
         "Click a step to set or clear it, drag to paint steps. The keys E D C R F V 1-0 strike the pads. "
         "Ctrl+S saves the bar as a sample."},
        {"T_QT_DP_PAD", "Strike the pad (or press its key); drop a sample on it to give it to the pad"},
        {"T_QT_DP_ED", "Show this pad in the editor"},
        {"T_DP_FX", "Effect"},
        {"T_QT_DP_FX", "The pad's effect on or off"},
        {"T_DP_REVERSE", "Reverse"},
        {"T_QT_DP_REVERSE", "Play the pad's sample backwards"},
        {"T_DP_VOLUME", "Volume"},
        {"T_QT_DP_VOLUME", "The pad's volume"},
        {"T_DP_PITCH", "Pitch"},
        {"T_QT_DP_PITCH", "The pad's pitch in semitones"},
        {"T_DP_PITCH_ZERO", "0"},
        {"T_DP_PAN", "Pan"},
        {"T_QT_DP_PAN", "The pad's place between left and right"},
        {"T_QT_HG_MATRIX",
         "Click a step to set or clear a note, drag to paint notes. Right button: tie the note to the next step. "
         "Shift+click: accent. Ctrl+S saves the bar as a sample."},
        {"T_QT_BG_MATRIX",
         "Click a step to set or clear the note of that step, drag to paint notes. Right button: tie the note to "
         "the next step. Shift+click: accent. U and D: slide up and slide down on the note last clicked. "
         "Ctrl+S saves the bar as a sample."},
        {"T_QT_CG_MATRIX",
         "Click a step to set or clear a chord note, drag to paint. Right button: hold the note into the next "
         "step. Drop a pattern from the pool's chord patterns, or a sound. Ctrl+S saves the pattern as a sample."},
        {"T_QT_CG_PLAY", "Play the pattern"},
        {"T_QT_CG_LOOP", "Play the pattern over and over"},
        {"T_CG_STACCATO", "Staccato"},
        {"T_QT_CG_STACCATO", "Short chords"},
        {"T_CG_REVERSE", "Reverse"},
        {"T_QT_CG_REVERSE", "Chords played backwards"},
        {"T_CG_SOFTATTACK", "Soft attack"},
        {"T_QT_CG_SOFTATTACK", "Chords that swell in"},
        {"T_CG_VIBRATO", "Vibrato"},
        {"T_QT_CG_VIBRATO", "Chords that waver in pitch"},
        {"T_QT_CG_BAR", "Show and edit this bar of the pattern"},
        {"T_CG_SOUND", "Sound:"},
        {"T_CG_PATTERN", "Pattern:"},
        {"T_CG_NO_SOUND", "Drop a sound from the pool"},
        {"T_CG_NO_PATTERN", "Drop a pattern from the pool's chord patterns"},
    };
    // One key per pad in pad order, so the list must keep at least sixteen entries for the loop
    // below. The tip T_QT_DM_MATRIX spells out the same order and has to change with it.
    const char* padKeys[] = {"E", "D", "C", "R", "F", "V", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 1; i <= 16; ++i) {
        // The plain number also serves as the caption of the pad editor's DP_ED buttons, not just
        // of steps.
        t.push_back({"T_STEP_" + generators::Two(i), std::to_string(i)});
        // Pads count from 1 and the array from 0, hence i - 1: pad 1 reads "1 (E)", pad 7 "7 (1)"
        // and pad 16 "16 (0)".
        t.push_back({"T_DP_PAD" + generators::Two(i), std::to_string(i) + " (" + padKeys[i - 1] + ")"});
    }
    // Four bars, as many as the CG_BAR_ buttons of the chord generator.
    for (int bar = 1; bar <= 4; ++bar) t.push_back({"T_CG_BAR_" + generators::Two(bar), "Bar " + std::to_string(bar)});
    // Keys in semitones from the sound's own pitch: the top row an octave up.
    for (int key = 1; key <= 25; ++key) {
        // Row 13 is the sound's own pitch: key 1 gives 12, key 13 gives 0 and key 25 gives -12.
        const int semitones = 13 - key;
        // std::to_string writes the minus itself, so just the plus is added by hand, and zero
        // stays a bare "0".
        t.push_back({"T_KEY_" + generators::Two(key), (semitones > 0 ? "+" : "") + std::to_string(semitones)});
    }
    return t;
}

}  // namespace kv::content
