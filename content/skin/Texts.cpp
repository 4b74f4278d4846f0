// The English texts of the default skin. A key's second character is "_";
// no text line may have one there, or the text table would read it as a key.
#include <cstdio>
#include <string>

#include "content/skin/ContextMenus.h"
#include "content/skin/MainDialogs.h"
#include "content/skin/Scene.h"
#include "content/skin/scenes/AnimatorScene.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/MixerScenes.h"
#include "content/skin/scenes/RecordingStudioScene.h"
#include "content/skin/scenes/SampleEditorScenes.h"
#include "content/skin/scenes/VideoExportScenes.h"
#include "content/skin/scenes/VoiceGeneratorScene.h"

namespace kv::content {

// The sample pool's texts (scenes/SamplePool.cpp).
std::vector<Pair> SamplePoolTexts();

// Builds the list in a fixed order: the table below, the track labels, the texts of the other
// modules and last the bar numbers. WriteSkin passes such a list to TextsFile, which writes each
// pair as a key line followed by its value. Nothing here looks for duplicates, so a key that two
// sources supply would be written twice.
std::vector<Pair> EnglishTexts() {
    // The rule about the second character holds for each line of a value, not just for its first:
    // M_KILLMIX has two lines and T_IMPRESSUM_TEXT many, each parted by \r\n. TextsFile copies the
    // bytes unchanged, so a character outside ASCII has to be given as its Windows-1252 byte, as
    // T_CONTEXT does with \x85. A text that should show nothing holds one blank, as T_BLANK and
    // T_INSTRUMENTS_NAME do.
    std::vector<Pair> t = {
        // Message box and program questions.
        {"M_TITLE", "Vimba5"},
        {"M_YES", "Yes"},
        {"M_NO", "No"},
        {"M_OK", "OK"},
        {"M_QUIT", "Quit"},
        {"M_CLOSE", "Close"},
        {"M_CANCEL", "Cancel"},
        {"M_KILLMIX", "The current song has changes that are not saved.\r\nDiscard them?"},
        {"M_SAVE_EXISTS", "A song of this name exists already. Replace it?"},
        {"M_SAVE_BADNAME", "A song name is one file name of at most 255 bytes, without \"/\". Not saved:"},
        {"M_IMPORT_REFUSED", "This file was not imported:"},
        {"M_HELP_NOBROWSER", "No program to show the help was found. The help is the file"},
        {"M_ENDPROGRAM", "Do you really want to end the program?"},
        {"M_SAMPLE_NAME", "Sample name"},
        {"M_CHANGE_SAMPLE_NAME_1", "Enter a new name for the sample."},
        {"M_CHANGE_SAMPLE_NAME_2", "The name may hold letters, digits, blanks and hyphens."},
        {"M_SAVE_SAMPLE_FAILED", "The pattern could not be saved as a sample. Nothing was changed."},
        {"M_SAMPLE_NAME_INVALID",
         "A sample name is a file name without \"/\", \"\\\", \":\" or control characters that does not "
         "begin with \".\". Not saved:"},
        {"M_RECSAV_FULL", "All 999 numbers of this kind of sample are taken. Delete or rename some first."},
        {"T_BLANK", " "},
        {"T_TAKTTEXT", "Bar"},

        // Scene buttons.
        {"T_SCENE_ARRANGER", "Arranger"},
        {"T_SCENE_MIXER", "Mixer"},
        {"T_SCENE_EFFECTBAY", "Editor"},
        {"T_SCENE_RECORDINGSTUDIO", "Record"},
        {"T_SCENE_ANIMATOR", "Animator"},
        {"T_SCENE_VOICEGENERATOR", "Voice"},
        {"T_SCENE_HYPERGENERATOR", "Hyper"},
        {"T_SCENE_BASSGENERATOR", "Bass"},
        {"T_SCENE_GROOVEGENERATOR", "Groove"},
        {"T_SCENE_CHORDGENERATOR", "Chords"},
        {"T_SCENE_SAMPLEPOOL", "Samples"},
        {"T_SCENE_IMPRESSUM", "Credits"},
        {"T_QT_SCENE_ARRANGER", "Arrange the song"},
        {"T_QT_SCENE_MIXER", "Mix the tracks"},
        {"T_QT_SCENE_EFFECTBAY", "Edit samples and add effects"},
        {"T_QT_SCENE_RECORDINGSTUDIO", "Record from a microphone or line input"},
        {"T_QT_SCENE_ANIMATOR", "Animate the song in 3D"},
        {"T_QT_SCENE_VOICEGENERATOR", "Make speech samples"},
        {"T_QT_SCENE_HYPERGENERATOR", "Make synthesizer loops"},
        {"T_QT_SCENE_BASSGENERATOR", "Make bass lines"},
        {"T_QT_SCENE_GROOVEGENERATOR", "Make drum grooves"},
        {"T_QT_SCENE_CHORDGENERATOR", "Make chord loops"},
        {"T_QT_SCENE_SAMPLEPOOL", "Show the sample pool"},
        {"T_QT_SCENE_IMPRESSUM", "Show the credits"},

        // Window and help keys (symbols; the quick tips say what they do).
        {"T_HELP", "?"},
        {"T_WWW", "@"},
        {"T_CONTEXT", "\x85"},  // an ellipsis in Windows-1252
        {"T_MIN", "-"},
        {"T_CLOSE", "x"},
        {"T_QT_HELP", "Help"},
        {"T_QT_WWW", "Web links"},
        // The address the help-link menu's home entry opens.
        {"T_WWW_HTML", "https://www.example.org/vimba5/"},
        // A setting that is off (the recording track, for one).
        {"T_OFF", "Off"},
        {"T_QT_CONTEXT", "Menu of this scene"},
        {"T_QT_MIN", "Minimise"},
        {"T_QT_CLOSE", "End the program"},

        // Transport.
        {"T_START", "|<"},
        {"T_REWIND", "<<"},
        {"T_PLAY", "Play"},
        {"T_STOP", "Stop"},
        {"T_LOOP", "Loop"},
        {"T_WIND", ">>"},
        {"T_END", ">|"},
        {"T_QT_START", "To the song start"},
        {"T_QT_REWIND", "Rewind (hold)"},
        {"T_QT_PLAY", "Play the song"},
        {"T_QT_STOP", "Stop"},
        {"T_QT_LOOP", "Loop the marked bars"},
        {"T_QT_WIND", "Wind forward (hold)"},
        {"T_QT_END", "To the song end"},

        // Master section and displays.
        {"T_VOLUME", "Vol"},
        {"T_PITCH", "BPM"},
        {"T_VOLUME_TEXT", "100"},
        {"T_PITCH_TEXT", "140"},
        {"T_QT_VOLUME", "Master volume"},
        {"T_QT_PITCH", "Master tempo"},
        {"T_QT_SAMPLEVOLUME_SCROLL", "Volume of the selected sample"},
        {"T_QT_SCROLL_HOR", "Scroll through the song"},
        {"T_QT_SCROLL_VERT", "Scroll through the tracks"},
        {"T_QT_TEXT_TRACK", "Mute or unmute the track"},
        {"T_DISPLAY_NAME", "New song"},
        {"T_DISPLAY_TIME", "0:00.0"},
        {"T_DISPLAY_TAKT", "1"},
        {"T_INSTRUMENTS_NAME", " "},

        // Credits.
        {"T_IMPRESSUM_TEXT",
         "Vimba5\r\n"
         "A loop-based music workstation.\r\n"
         "\r\n"
         "The program and its content are made with these free packages:\r\n"
         "SDL 2 - zlib licence\r\n"
         "Cairo - LGPL 2.1 or MPL 1.1\r\n"
         "FreeType - FreeType licence or GPL 2\r\n"
         "Fontconfig - MIT licence\r\n"
         "DejaVu fonts - Bitstream Vera licence\r\n"
         "Liberation fonts - SIL Open Font Licence 1.1\r\n"
         "pugixml - MIT licence\r\n"
         "FFmpeg libraries - LGPL 2.1 or later\r\n"
         "LAME - LGPL 2 or later\r\n"
         "mpg123 - LGPL 2.1\r\n"
         "DevIL - LGPL 2.1\r\n"
         "eSpeak NG - GPL 3 or later\r\n"
         "libcdio-paranoia - GPL 3 or later\r\n"
         "libcurl - curl licence (MIT style)\r\n"
         "ALSA library - LGPL 2.1 or later\r\n"
         "Mesa - MIT licence"},
        {"T_VERSION", "Vimba5 version 5.0"},
    };
    // Track numbers start at 1 and the last one, 17, is included, so the keys run from T_TRACK01
    // to T_TRACK17.
    for (int k = 1; k <= 17; ++k) {
        // The longest key, such as T_TRACK17, takes nine characters and its terminator, and a
        // label at most two digits and a terminator, so neither buffer can cut its text short. A
        // longer key pattern has to stay below 24 characters.
        char key[24], text[16];
        // The key is padded to two digits while the label is not: track 3 gets the key T_TRACK03
        // and the text "3".
        std::snprintf(key, sizeof key, "T_TRACK%02d", k);
        // The track's label as the mixer writes it once the song is up (the
        // track number), so the first screen already shows it.
        std::snprintf(text, sizeof text, "%d", k);
        // The pair takes its own copies of both buffers as strings, so the next round may reuse
        // the memory.
        t.push_back({key, text});
    }
    // The loop variable is a plain reference, not a const one, so that the strings can be moved
    // out of the returned list instead of copied. The moved-from pairs are not read again.
    for (Pair& p : ContextMenuTexts()) t.push_back(std::move(p));
    // SamplePoolTexts returns its list by value, and the range loop keeps that temporary alive
    // until its last round, which is what makes moving out of it valid.
    for (Pair& p : SamplePoolTexts()) t.push_back(std::move(p));
    for (Pair& p : MixerTexts()) t.push_back(std::move(p));
    for (Pair& p : MainDialogTexts()) t.push_back(std::move(p));
    // These calls only append, so a module adds keys of its own here and cannot replace an entry
    // that the table above already holds. A new module with texts needs a line like this one, or
    // its keys never reach the text file.
    for (Pair& p : GeneratorTexts()) t.push_back(std::move(p));
    for (Pair& p : AnimatorTexts()) t.push_back(std::move(p));
    for (Pair& p : VideoExportTexts()) t.push_back(std::move(p));
    for (Pair& p : RecordingStudioTexts()) t.push_back(std::move(p));
    for (Pair& p : VoiceGeneratorTexts()) t.push_back(std::move(p));
    for (Pair& p : SampleEditorTexts()) t.push_back(std::move(p));
    // The bar ruler's cells show their bar numbers from the start (the song
    // view starts at bar 1); the program rewrites them as the view scrolls.
    for (int k = 1; k <= 20; ++k) {
        // The longest key made here, T_TAKT_20, needs ten bytes with its terminator.
        char key[24];
        // The underscore before the number is part of the key, unlike in the track keys: bar 7 is
        // T_TAKT_07, track 7 is T_TRACK07. Both pad to two digits, so a hundredth cell would get a
        // key one character longer.
        std::snprintf(key, sizeof key, "T_TAKT_%02d", k);
        // The value is the plain number, so the cell T_TAKT_07 starts out showing "7". Here the
        // array becomes a string copy too, before the buffer goes out of scope.
        t.push_back({key, std::to_string(k)});
    }
    // The order of the pairs is also the order of the lines in the written file, so reordering the
    // calls above changes the file even when no text changes.
    return t;
}

}  // namespace kv::content
