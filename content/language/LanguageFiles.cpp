/*
 * Makes the files that offer the program in English and German: the skin's texts, the help pages,
 * and the settings and pictures of a window for choosing the language. Everything is built in
 * memory, then WriteLanguageFiles encodes and writes it in a fixed order. The settings text and
 * the drawing code share the size and grid constants, so the frames painted into the background
 * fall where the settings place the flags.
 */
#include "content/language/LanguageFiles.h"

#include <cairo.h>

#include <cmath>
#include <tuple>

#include "content/language/GermanWords.h"
#include "content/skin/CairoPicture.h"
#include "content/skin/MainDialogs.h"
#include "content/skin/Palette.h"
#include "content/skin/Writer.h"

namespace kv::content {

namespace {

// The flag's width and height, and the grid's place in the window.
constexpr int32_t kFlagWidth = 120, kFlagHeight = 72;
constexpr int32_t kWindowWidth = 420, kWindowHeight = 260;
// Two flags and the gap take 120 + 20 + 120 = 260 pixels, so a start at 80 leaves 80 on the right
// of the 420 wide window as well.
constexpr int32_t kGridX = 80, kGridY = 140, kGridGap = 20;

}  // namespace

std::vector<Pair> GermanTexts() {
    // Starting from the English list keeps the keys and their order the same in both text files.
    std::vector<Pair> texts = EnglishTexts();
    const auto& words = GermanWords();
    for (Pair& t : texts) {
        const auto it = words.find(t.name);
        // A key without a German entry keeps its English text, and a German key the English list
        // lacks has no effect.
        if (it != words.end()) t.value = it->second;
    }
    return texts;
}

std::string GermanHelpPage() {
    // The raw string goes out as it stands, line breaks included. The page declares UTF-8, so its
    // umlauts must stay in that encoding here, unlike the skin's texts, which are Windows-1252.
    return R"(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<title>Hilfe</title>
<style>
body { font-family: sans-serif; max-width: 46em; margin: 2em auto; line-height: 1.5; }
kbd { border: 1px solid #888; border-radius: 3px; padding: 0 0.3em; }
</style>
</head>
<body>
<h1>Hilfe</h1>
<h2>Der Arranger</h2>
<p>Ziehen Sie Loops aus dem Sample-Pool auf die Spuren des Arrangers. Die Tasten am oberen Rand wechseln zwischen den
Szenen: Arranger, Mischpult, Sample-Editor, Aufnahmestudio, Animator und die Generatoren.</p>
<h2>Transport</h2>
<p>Anfang, Zurückspulen, Play, Stop, Loop, Vorspulen und Ende liegen am unteren Rand. Halten Sie eine Spultaste, um
schneller zu spulen; beim Loslassen spielt der Song weiter. Der Loop spielt die Takte, die auf dem Taktlineal markiert
sind: ziehen Sie einen Rahmen über das Lineal, um sie zu markieren.</p>
<p>Die Lautstärketaste stellt den Ausgangspegel der Soundkarte ein, die Tempotaste das Tempo des Songs (60 bis
220 BPM). Die Loops des Sample-Pools haben 140 BPM, das Tempo, mit dem ein neuer Song beginnt.</p>
<h2>Tasten</h2>
<table>
<tr><td><kbd>Leertaste</kbd></td><td>Abspielen oder anhalten</td></tr>
<tr><td><kbd>Strg</kbd>+<kbd>O</kbd></td><td>Einen Song öffnen</td></tr>
<tr><td><kbd>Strg</kbd>+<kbd>S</kbd></td><td>Den Song speichern</td></tr>
<tr><td><kbd>Strg</kbd>+<kbd>E</kbd></td><td>Den Song als WAV-Datei exportieren</td></tr>
<tr><td><kbd>Strg</kbd>+<kbd>I</kbd></td><td>WAV- oder MP3-Samples in den Pool importieren</td></tr>
<tr><td><kbd>Strg</kbd>+<kbd>N</kbd></td><td>Einen neuen Song beginnen</td></tr>
<tr><td><kbd>Bild auf</kbd>, <kbd>Bild ab</kbd></td><td>Die Songansicht blättern</td></tr>
<tr><td><kbd>&larr;</kbd>, <kbd>&rarr;</kbd></td><td>Die Abspielposition taktweise bewegen</td></tr>
</table>
<p>Solange ein Dateidialog offen ist, sind die Tasten aus.</p>
<h2>Songs</h2>
<p>Songs werden im Ordner Mix Ihres Datenordners gespeichert. Beim Öffnen zeigt der Dialog Format, Titel und Autor des
Songs. Mit „Importierte Samples in den Song packen“ tragen Sie Ihre eigenen Samples in der Songdatei mit.</p>
<p>Bevor ein geänderter Song verworfen wird (Öffnen, neuer Song, Programmende), werden Sie gefragt.</p>
<h2>Export</h2>
<p>Der Export schreibt den ganzen Song als WAV-Datei mit 44,1 kHz, 16 Bit, Stereo; der Dialog zeigt den freien
Speicherplatz und die geschätzte Größe. Ein Name ohne „.wav“ bekommt die Endung angehängt.</p>
<h2>Import</h2>
<p>WAV-Dateien (8-, 16-, 24- oder 32-Bit-PCM oder 32-Bit-Gleitkomma, mono oder stereo, jede übliche Rate) werden in
44,1 kHz, 16 Bit, Stereo gewandelt; MP3-Dateien werden zuerst zu WAV dekodiert. Eine Datei, die nicht genommen werden
kann, wird mit dem Grund genannt. Kreuzen Sie „Bei Auswahl abspielen“ an oder drücken Sie „Play“, um vor dem Import
hineinzuhören.</p>
</body>
</html>
)";
}

std::string LocaleSetText() {
    const auto n = [](int32_t v) { return std::to_string(v); };
    std::string s;
    // Key and value take a line each, as in "#ROWS#", "1". An empty value still writes its empty
    // line, which keeps the keys and values in step.
    const auto put = [&s](const std::string& key, const std::string& value) { s += key + "\r\n" + value + "\r\n"; };
    put("#FORMWIDTH#", n(kWindowWidth));
    put("#FORMHEIGHT#", n(kWindowHeight));
    put("#WINDOWTITLE#", "Vimba50");
    put("#BACKGROUND#", "flags/background.bmp");
    put("#PICTURE#", "flags/picture.bmp");
    // ChooserPicture is 380 by 90, so from 20, 20 it ends at 400, 110: 20 pixels from the right
    // edge and 30 above the grid. A new size there needs new numbers here.
    put("#PICTURE_START_X#", "20");
    put("#PICTURE_START_Y#", "20");
    // The program lies in the chooser's own folder.
    put("#EXETOCALLUPPFAD#", "");
    put("#EXETOCALLDOWNPFAD#", "");
    put("#STARTPOSITION_X#", n(kGridX));
    put("#STARTPOSITION_Y#", n(kGridY));
    put("#DISTANCE_X#", n(kGridGap));
    put("#DISTANCE_Y#", "0");
    put("#FLAGSIZE_X#", n(kFlagWidth));
    put("#FLAGSIZE_Y#", n(kFlagHeight));
    // Two columns in one row hold the two flags listed below; ChooserBackground paints its two
    // frames for the same layout.
    put("#COLOUMS#", "2");
    put("#ROWS#", "1");
    // This key is followed by several lines, a language code and a flag picture in turn, so it
    // does not go through put.
    s += "#FLAGS&LANGUAGES#\r\nen\r\nflags/flag_uk.bmp\r\nde\r\nflags/flag_de.bmp\r\n";
    return s;
}

Picture ChooserBackground() {
    return DrawPicture(kWindowWidth, kWindowHeight, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kWindowHeight);
        cairo_pattern_add_color_stop_rgb(g, 0, kPanelTop.r, kPanelTop.g, kPanelTop.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kPanelBottom.r, kPanelBottom.g, kPanelBottom.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so ours is given up here to avoid a
        // leak.
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 1);
        SetSource(cr, kEdgeLight);
        // The half pixel puts the 1 pixel line on the centres of the outermost pixels; on whole
        // numbers it would blur over two rows.
        cairo_rectangle(cr, 0.5, 0.5, kWindowWidth - 1, kWindowHeight - 1);
        cairo_stroke(cr);
        // A frame around each flag's place.
        SetSource(cr, kEdgeDark);
        for (int c = 0; c < 2; ++c) {
            // A frame reaches 4 pixels past its flag on each side: the first spans 76 to 204, the
            // second starts at 216, so 12 pixels stay free between them.
            RoundedRect(cr, kGridX + c * (kFlagWidth + kGridGap) - 4, kGridY - 4, kFlagWidth + 8, kFlagHeight + 8, 4);
            cairo_fill(cr);
        }
    });
}

Picture ChooserPicture() {
    // The look's display with a row of level bars in the accent colour (the
    // look's pictures carry no words).
    return DrawPicture(380, 90, [](cairo_t* cr) {
        SetSource(cr, kDisplay);
        RoundedRect(cr, 0, 0, 380, 90, 8);
        cairo_fill(cr);
        for (int i = 0; i < 30; ++i) {
            // The sine makes the waves and the last factor lowers them to about half towards the
            // right. The level stays from 0.25 to 0.95, so a bar is 16 to 61 pixels high.
            const double level = 0.25 + 0.7 * std::abs(std::sin(i * 0.45)) * (1.0 - i / 60.0);
            SetSource(cr, Blend(kAccent, kAccentRollover, i / 30.0));
            // The bars stand on y = 78 and grow upwards; the last one spans 364 to 372, inside the
            // 380 wide display.
            cairo_rectangle(cr, 16 + i * 12, 78 - 64 * level, 8, 64 * level);
            cairo_fill(cr);
        }
    });
}

Picture UnitedKingdomFlag() {
    return DrawPicture(kFlagWidth, kFlagHeight, [](cairo_t* cr) {
        const double w = kFlagWidth, h = kFlagHeight;
        cairo_set_source_rgb(cr, 0.0, 0.14, 0.49);
        cairo_paint(cr);
        // The white and red diagonals, then the white and red cross.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        // Both passes stroke the same lines: white 72 / 5 = 14.4 wide, then red 4.8 wide on top,
        // which leaves 4.8 of white on either side.
        for (auto [width, r, g, b] : {std::tuple{h / 5, 1.0, 1.0, 1.0}, std::tuple{h / 15, 0.78, 0.06, 0.18}}) {
            cairo_set_line_width(cr, width);
            cairo_set_source_rgb(cr, r, g, b);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, w, h);
            cairo_move_to(cr, w, 0);
            cairo_line_to(cr, 0, h);
            cairo_stroke(cr);
        }
        // The cross comes after the diagonals to cover them where they meet. Its white arms are 24
        // wide and the red ones 14.4, so again 4.8 of white shows on each side.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, w / 2 - h / 6, 0, h / 3, h);
        cairo_rectangle(cr, 0, h / 3, w, h / 3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.78, 0.06, 0.18);
        cairo_rectangle(cr, w / 2 - h / 10, 0, h / 5, h);
        cairo_rectangle(cr, 0, h / 2 - h / 10, w, h / 5);
        cairo_fill(cr);
    });
}

Picture GermanFlag() {
    return DrawPicture(kFlagWidth, kFlagHeight, [](cairo_t* cr) {
        const double band = kFlagHeight / 3.0;
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, kFlagWidth, band);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.87, 0, 0);
        cairo_rectangle(cr, 0, band, kFlagWidth, band);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0, 0.81, 0);
        // The last band takes the height that is left, so the three reach the bottom edge whatever
        // the rounding.
        cairo_rectangle(cr, 0, 2 * band, kFlagWidth, kFlagHeight - 2 * band);
        cairo_fill(cr);
    });
}

Picture HandCursor() {
    return DrawPicture(32, 32, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_paint(cr);
        // With smoothing on, the hand's edge would mix with the magenta; without it, the ground
        // around the hand stays one exact colour.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // A pointing finger from the hot spot at (8, 1), the palm below it.
        cairo_new_path(cr);
        // The five shapes gather in one path, so that they are outlined and filled together.
        RoundedRect(cr, 6, 1, 5, 16, 2.5);
        RoundedRect(cr, 6, 12, 18, 16, 4);
        RoundedRect(cr, 11, 9, 4, 8, 2);
        RoundedRect(cr, 15, 10, 4, 8, 2);
        RoundedRect(cr, 19, 11, 4, 8, 2);
        SetSource(cr, kEdgeDark);
        cairo_set_line_width(cr, 2);
        // The outline goes first and keeps the path. The white fill then covers the inner half of
        // the line and the strokes where shapes overlap, which leaves a single dark contour about
        // 1 pixel wide.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
}

bool WriteLanguageFiles(const std::filesystem::path& programFolder) {
    const std::filesystem::path flags = programFolder / "flags";
    // The chain stops at the first write that fails: files before it stay, later ones are not
    // tried, and the caller learns only that one failed. The names of the background, the picture
    // and both flags must match those in LocaleSetText.
    return WriteIfChanged(programFolder / "skin" / "texts.txt_en", TextsFile(EnglishTexts())) &&
           WriteIfChanged(programFolder / "skin" / "texts.txt_de", TextsFile(GermanTexts())) &&
           WriteIfChanged(programFolder / "Vimba50Help_en.html", HelpPage()) &&
           WriteIfChanged(programFolder / "Vimba50Help_de.html", GermanHelpPage()) &&
           WriteIfChanged(programFolder / "localeset", LocaleSetText()) &&
           WriteIfChanged(flags / "background.bmp", EncodeBmp(ChooserBackground())) &&
           WriteIfChanged(flags / "picture.bmp", EncodeBmp(ChooserPicture())) &&
           WriteIfChanged(flags / "flag_uk.bmp", EncodeBmp(UnitedKingdomFlag())) &&
           WriteIfChanged(flags / "flag_de.bmp", EncodeBmp(GermanFlag())) &&
           WriteIfChanged(flags / "hand.bmp", EncodeBmp(HandCursor()));
}

}  // namespace kv::content
