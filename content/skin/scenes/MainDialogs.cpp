/*
 * Describes the main scene's file dialogs as elements and supplies their texts, some message texts
 * and the help page. Control packs one extra control into a string, Row and Join gather such
 * controls into a flat list, and Dialog puts that list behind the dialog's own settings in the
 * element's specials. MainScene appends the finished elements to its own and lists their names as
 * required. Dialogs and texts meet only through the key strings, so a key used in
 * MainDialogElements needs an entry of the same spelling in MainDialogTexts.
 */
#include "content/skin/MainDialogs.h"

namespace kv::content {
namespace {

// One extra control: left, top, width, height, alignment, autosize, style,
// text key ("NONE": no text). The places are the chooser's own pixels below
// its file type row (B1 under the label, B2 under the field).
std::string Control(int left, int top, int width, int height, const char* align, const char* style,
                    const char* textKey) {
    // Eight fields joined by percent signs, told apart by their place alone. Control(0, 8, 90, 20,
    // "B1", "", "D_LM_TYPE") gives "0%8%90%20%B1%FALSE%%D_LM_TYPE": an empty style still keeps its
    // place between two signs. A percent sign inside an argument would shift the fields after it.
    return std::to_string(left) + "%" + std::to_string(top) + "%" + std::to_string(width) + "%" +
           std::to_string(height) + "%" + align + "%FALSE%" + style + "%" + textKey;
}

// The controls come in by value, so their strings can be moved into the element without touching
// the caller's list.
Element Dialog(const char* name, bool open, bool multiple, const char* filterKey, const char* titleKey,
               std::vector<Pair> controls) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "kv_unidialog";
    e.name = name;
    // The element is just a carrier for the dialog's settings, so all dialogs share the same tiny
    // place and have no pictures.
    e.rect = {0, 0, 4, 4};
    e.pictures = Pictures::None;
    // This assignment replaces the whole list, so it has to come before the lines that append to
    // it.
    e.specials = {{"TYP", open ? "OPEN" : "SAVE"}, {"FILTER", filterKey}, {"TITEL", titleKey}};
    // The entry is written only for a dialog that takes several files; a single choice is shown by
    // its absence, not by a "NO".
    if (multiple) e.specials.push_back({"MULTISELECTION", "YES"});
    for (Pair& c : controls) e.specials.push_back(std::move(c));
    return e;
}

// A label and a value text in one row below the file type row.
std::vector<Pair> Row(int row, const char* label, const char* labelKey, const char* value, const char* style) {
    // Rows are 24 pixels apart and start at 8: row 0 lies at 8, row 1 at 32, row 2 at 56. Controls
    // placed by hand in the save and wave export dialogs use the same numbers.
    const int top = 8 + row * 24;
    // Both controls start at left 0 and still stand side by side, because B1 and B2 count from
    // different columns. The value has no text key, as its content is not a fixed text.
    return {{label, Control(0, top, 90, 20, "B1", "", labelKey)},
            {value, Control(0, top, 320, 20, "B2", style, "NONE")}};
}

// Row returns a pair of controls while Dialog wants one flat list. The parts are appended in the
// order given, so the rows keep their sequence.
std::vector<Pair> Join(std::vector<std::vector<Pair>> parts) {
    std::vector<Pair> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<Pair> ImportControls() {
    // The three controls share one line with gaps of ten pixels: the checkbox ends at 160, the
    // play button runs from 170 to 260 and the last button starts at 270. A wider one means moving
    // those to its right.
    return {{"CHECKBOX_AUTOPLAY", Control(0, 8, 160, 20, "B1", "", "D_AUTOPLAY")},
            {"BUTTON_SPIEL", Control(170, 8, 90, 24, "B1", "", "D_PLAY")},
            {"BUTTON_IMPORTALL", Control(270, 8, 110, 24, "B1", "", "D_IMPORTALL")}};
}

}  // namespace

// The list is made anew on each call, which lets MainScene move the elements out of it. The two
// flags of each Dialog call are open or save, then multiple selection, which
// MA_UNIDLG_SAMPLEIMPORT alone turns on.
std::vector<Element> MainDialogElements() {
    // In the save dialog the checkbox's top of 56 is that of row 2, directly below the two rows
    // made by Row. A third Row there would land on the checkbox.
    return {
        Dialog("MA_UNIDLG_LOADMIX", true, false, "D_FILTER_MIX", "D_TITLE_LOADMIX",
               Join({Row(0, "STATIC_LM_TYPE", "D_LM_TYPE", "STATIC_LM_TYPETEXT", "SUNKEN"),
                     Row(1, "STATIC_LM_TITLE", "D_LM_TITLE", "STATIC_LM_TITLETEXT", "SUNKEN"),
                     Row(2, "STATIC_LM_AUTHOR", "D_LM_AUTHOR", "STATIC_LM_AUTHORTEXT", "SUNKEN")})),
        Dialog("MA_UNIDLG_SAVEMIX", false, false, "D_FILTER_MIX", "D_TITLE_SAVEMIX",
               Join({Row(0, "STATIC_SM_TITLE", "D_SM_TITLE", "EDIT_SM_TITLE", ""),
                     Row(1, "STATIC_SM_AUTHOR", "D_SM_AUTHOR", "EDIT_SM_AUTHOR", ""),
                     {{"CHECKBOX_SM_IMPORTS", Control(0, 56, 320, 20, "B2", "", "D_SM_IMPORTS")}}})),
        Dialog("MA_UNIDLG_SAMPLEIMPORT", true, true, "D_FILTER_SAMPLES", "D_TITLE_SAMPLEIMPORT", ImportControls()),
        Dialog("MA_UNIDLG_SAMPLEIMPORT_FX", true, false, "D_FILTER_SAMPLES", "D_TITLE_SAMPLEIMPORT_FX",
               ImportControls()),
        Dialog("MA_UNIDLG_WAVEXPORT", false, false, "D_FILTER_WAV", "D_TITLE_WAVEXPORT",
               {{"STATIC_DISKINFO", Control(0, 8, 400, 20, "B1", "", "D_DISKINFO")},
                {"STATIC_FILESIZE", Control(0, 32, 400, 20, "B1", "", "D_FILESIZE")}}),
        Dialog("MA_UNIDLG_AVIEXPORT", false, false, "D_FILTER_AVI", "D_TITLE_AVIEXPORT", {}),
        Dialog("MA_UNIDLG_BMPLOAD", true, false, "D_FILTER_PICTURES", "D_TITLE_BMPLOAD", {}),
        Dialog("MA_UNIDLG_LOADTEXT", true, false, "D_FILTER_TEXT", "D_TITLE_LOADTEXT", {}),
        Dialog("MA_UNIDLG_SAVETEXT", false, false, "D_FILTER_TEXT", "D_TITLE_SAVETEXT", {}),
    };
}

// A filter is a run of description and pattern pairs split by single bars and closed by a double
// bar; semicolons split the patterns within a pair. D_FILTER_SAMPLES thus holds three choices:
// both types together, WAV alone and MP3 alone. A new file type belongs in the combined pair's
// description and patterns, and in a pair of its own if it is to be chosen alone.
std::vector<Pair> MainDialogTexts() {
    // The names between double hash signs in D_DISKINFO and D_FILESIZE are placeholders for
    // values, so a reworded or translated text must keep them letter for letter.
    return {
        // File dialogs: titles, filters ("text|patterns|...|"), extra controls.
        {"D_TITLE_LOADMIX", "Open song"},
        {"D_TITLE_SAVEMIX", "Save song"},
        {"D_TITLE_SAMPLEIMPORT", "Import samples"},
        {"D_TITLE_SAMPLEIMPORT_FX", "Import a sample into the editor"},
        {"D_TITLE_WAVEXPORT", "Export song as WAV, MP3, Ogg Vorbis, FLAC or Opus"},
        {"D_TITLE_AVIEXPORT", "Export video"},
        {"D_TITLE_BMPLOAD", "Background picture"},
        {"D_TITLE_LOADTEXT", "Open speech text"},
        {"D_TITLE_SAVETEXT", "Save speech text"},
        {"D_FILTER_MIX", "Songs (*.mix)|*.mix||"},
        {"D_FILTER_SAMPLES", "Samples (*.wav;*.mp3)|*.wav;*.mp3|Wave files (*.wav)|*.wav|MP3 files (*.mp3)|*.mp3||"},
        // A name ending in a compressed type exports that type.
        {"D_FILTER_WAV",
         "Songs (*.wav;*.mp3;*.ogg;*.flac;*.opus)|*.wav;*.mp3;*.ogg;*.flac;*.opus|Wave files (*.wav)|*.wav|"
         "MP3 files (*.mp3)|*.mp3|Ogg Vorbis files (*.ogg)|*.ogg|FLAC files (*.flac)|*.flac|Opus files "
         "(*.opus)|*.opus||"},
        {"D_FILTER_AVI", "Video files (*.avi;*.mp4;*.webm;*.wmv)|*.avi;*.mp4;*.webm;*.wmv|AVI files (*.avi)|*.avi||"},
        {"D_FILTER_PICTURES", "Pictures (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png||"},
        {"D_FILTER_TEXT", "Text files (*.txt)|*.txt||"},
        {"D_LM_TYPE", "Format:"},
        {"D_LM_TITLE", "Title:"},
        {"D_LM_AUTHOR", "Author:"},
        {"D_SM_TITLE", "Title:"},
        {"D_SM_AUTHOR", "Author:"},
        {"D_SM_IMPORTS", "Pack imported samples into the song"},
        {"D_AUTOPLAY", "Play on selection"},
        {"D_PLAY", "Play"},
        {"D_IMPORTALL", "Select all"},
        {"D_DISKINFO", "Free disk space: ##freeDiskSpace## MB"},
        {"D_FILESIZE", "Estimated file size: ##fileSize##"},
        // The wait box of the wave export and its failure.
        {"M_ESC_MIXEXPORT_TITLE", "Export"},
        {"M_ESC_MIXEXPORT_TEXT", "The song is being written to the wave file. Please wait."},
        {"M_EXPORT_FAILED", "The song could not be exported. Check the folder and the free disk space."},
        // A mix that does not save or load.
        {"M_MIX_SAVE_FAILED",
         "The song could not be saved. The file is unchanged; check the folder, the free disk "
         "space and the names of the packed samples."},
        {"M_MIX_UNREADABLE", "This mix cannot be read or is damaged. Nothing was changed."},
        {"M_MIX_DAMAGED", "The song in this mix is damaged and could not be loaded. A new song was started."},
        // The help box.
        {"M_HELPFILE_TEXT", "The help page describes the scenes, the keys and the menus."},
        {"M_QUICKTIPS_TEXT", "Quicktips explain a control while the pointer rests on it."},
        {"M_HELPFILE_BUTTON", "Open help"},
        {"M_QUICKTIPS_CHECK", "Show quicktips"},
    };
}

// Returns the whole page as one string with its style sheet inside, so it needs no other file to
// display. It quotes the labels of D_SM_IMPORTS, D_AUTOPLAY and D_PLAY and the tempo range 60 to
// 220 of MA_PITCH_SCROLL; these are plain copies that do not follow a change made there.
std::string HelpPage() {
    // In a raw string quotes and line breaks stand as they are, but a closing parenthesis directly
    // followed by a double quote would end it early. The doctype follows the opening parenthesis
    // at once, as a line break there would become the page's first character.
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Help</title>
<style>
body { font-family: sans-serif; max-width: 46em; margin: 2em auto; line-height: 1.5; }
kbd { border: 1px solid #888; border-radius: 3px; padding: 0 0.3em; }
</style>
</head>
<body>
<h1>Help</h1>
<h2>The arranger</h2>
<p>Drag loops from the sample pool onto the tracks of the arranger. The buttons along the top switch between the
scenes: arranger, mixer, sample editor, recording studio, animator and the generators.</p>
<h2>Transport</h2>
<p>Start, rewind, play, stop, loop, wind and end sit along the bottom. Hold rewind or wind to move faster; playback
goes on when you let go. The loop plays the bars marked on the bar ruler: drag a frame over the ruler to mark them.</p>
<p>The volume key sets the sound card's output level, the tempo key the song's tempo (60 to 220 BPM).
The loops of the sample pool are 140 BPM, the tempo a new song starts at.</p>
<h2>Keys</h2>
<table>
<tr><td><kbd>Space</kbd></td><td>Play or stop</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>O</kbd></td><td>Open a song</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>S</kbd></td><td>Save the song</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>E</kbd></td><td>Export the song as a WAV file</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>I</kbd></td><td>Import WAV or MP3 samples into the pool</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>N</kbd></td><td>Start a new song</td></tr>
<tr><td><kbd>Page Up</kbd>, <kbd>Page Down</kbd></td><td>Scroll the song view</td></tr>
<tr><td><kbd>&larr;</kbd>, <kbd>&rarr;</kbd></td><td>Move the play position bar by bar</td></tr>
</table>
<p>The keys are off while a file dialog is open.</p>
<h2>Songs</h2>
<p>Songs are saved in the Mix folder of your data folder. When you open a song, the dialog shows its format, title
and author. Tick "Pack imported samples into the song" to carry your own samples inside the song file.</p>
<p>Before a changed song is dropped (open, new song, end of the program) you are asked first.</p>
<h2>Export</h2>
<p>The export writes the whole song as a 44.1 kHz 16-bit stereo WAV file; the dialog shows the free disk space and
the estimated size. A name without ".wav" gets it added.</p>
<h2>Import</h2>
<p>WAV files (8-, 16-, 24- or 32-bit PCM or 32-bit float, mono or stereo, any common rate) are converted to
44.1 kHz 16-bit stereo; MP3 files are decoded to WAV first. A file that cannot be taken is named with the reason.
Tick "Play on selection" or press "Play" to listen before you import.</p>
</body>
</html>
)";
}

}  // namespace kv::content
