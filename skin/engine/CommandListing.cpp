/*
 * Turns a fixed table of command names, value lines and German descriptions into a plain text
 * listing and can write it to a file. The table is the single source: an entry added there shows
 * up in the text at its place in the table, with no other code to change. One function builds the
 * whole text in memory, and the other writes that text plus a closing line end through AtomicFile,
 * so the layout is decided in one place.
 */
#include "skin/engine/CommandListing.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "common/AtomicFile.h"

namespace kv::skin {

namespace {

// One entry of the listing. It owns none of its text: the views point into string literals, which
// last as long as the program, so entries are cheap and need no set-up.
struct ListedCommand {
    std::string_view name;
    // One view for each printed line. The list refers to an array it does not own; for the table
    // at namespace scope that array lives as long as the table, but a list filled inside a
    // function and handed out would dangle. An empty list is allowed and prints no value line,
    // which differs from the text "No Values", printed like any other value.
    std::initializer_list<std::string_view> values;
    // Holds raw Windows-1252 bytes, so it must not be treated as UTF-8. In the table a literal is
    // split after a hex escape when the next letter is itself a hex digit: in "\xFC" "bergebenen"
    // the "b" would otherwise be read as part of the escape. Before an "r" or a "t" no split is
    // needed.
    std::string_view description;
};

// Windows-1252 bytes, spacing and trailing blanks as the listing has always
// had them; readers compare it byte for byte.
// clang-format off
const ListedCommand kListed[] = {
    {"UB_SetEQValues", {"Value0: 1000$%$1000$%$1000$%$1000$%$1000$%$750$%$500$%$250$%$0$%$0$%$FX_EQUALIZER"}, "Beschreibung: Setzt den FX_EQUALIZER auf die Werte 1000,1000,1000,1000,1000,750,500,250,0,0"},
    {"UB_PrintKonstListe", {"Value0: Path"}, "Beschreibung: schreibt eine Konstantenliste der in der Datenbank vorkommenden Konstanten"},
    {"UB_ShowHelp", {"Value0: Path"}, "Beschreibung: Startet die Hilfedatei im \xFC" "bergebenen Pfad"},
    {"UB_Minimize", {"Value0: Szenenindex"}, "Beschreibung: Minimiert die  Szene mit dem \xFC" "bergebenen Szenenindex"},
    {"UB_MausUhr", {"No Values"}, "Beschreibung: Stellt den Mauszeiger auf Sanduhr um"},
    {"UB_MausZeiger", {"No Values"}, "Beschreibung: Stellt den Mauszeiger auf Standardzeiger ein"},
    {"UB_Maximize", {"Value0: sceneindex"}, "Beschreibung: Maximiert die \xFC" "bergebene Szene"},
    {"UB_StartDrumMatrix", {"value0: elementindex", "Optional Value1: Starttime in ms"}, "Beschreibung: Startet Drummatrix mit \xFC" "bergebenem Index und der optionalen Startzeit zur Synchronisation zwischen Taktleiste und Drummatrix"},
    {"UB_StopDrumMatrix", {"value0: elementindex"}, "Beschreibung: Stoppt die Drummatrix mit dem \xFC" "bergebenen Elementindex"},
    {"UB_StopDrumTaktleiste", {"value0: elementindex"}, "Beschreibung: Stoppt die Drumtaktleiste mit dem \xFC" "bergebenen Elementindex"},
    {"UB_StartDrumTaktleiste", {"value0: elementindex", "Optional Value1: Starttime in ms"}, "Beschreibung: Startet Drumtaktleiste mit \xFC" "bergebenem Index und der optionalen Startzeit zur Synchronisation zwischen Taktleiste und Drummatrix"},
    {"UB_ResetDrumMatrix", {"value0: elementindex"}, "Beschreibung: Resettet Drummatrix mit \xFC" "bergebenem Elementindex"},
    {"UB_GetUniversalbefehle", {"Value0: Path"}, "Beschreibung: Schreibt eine Dokumentation der Universalbefehle"},
    {"UB_WWWViaFile", {"Value0: Path of htmlfile"}, "Beschreibung: Startet das html-file im browser"},
    {"UB_WWWViaURL", {"Value0: URL"}, "Beschreibung: Startet die URL im Browserfenster"},
    {"UB_QuicktipsOn", {"No Values"}, "Beschreibung: Schaltet Quicktips ein"},
    {"UB_QuicktipsOff", {"No Values"}, "Beschreibung: Schaltet Quicktips aus"},
    {"UB_LockSurface", {"No Values"}, "Beschreibung: Sperrt die Oberfl\xE4" "che "},
    {"UB_UnlockSurface", {"No Values"}, "Beschreibung: Entsperrt die Oberfl\xE4" "che"},
    {"UB_AnimationOn", {"No Values"}, "Beschreibung: Schaltet Quicktips und ausfaden ab"},
    {"UB_AnimationOff", {"No Values"}, "Beschreibung: Schaltet Quicktips und ausfaden ein"},
    {"UB_MausHand", {"No Values"}, "Beschreibung: Stellt den Mauszeiger auf Hand"},
    {"UB_PrintBMPListe", {"Value0: Ausgabepfad"}, "Beschreibung: Schreibt eine Liste aller geladenen BMPs"},
    {"UB_ShowDialog", {"Value0: Dialogindex"}, "Beschreibung: Ruft den Dialog mit dem entsprechenden Index auf"},
    {"UB_SetWindow", {"Value0: Windowindex", "Value1: left", "Value2: top", "Value3:width", "value4:height"}, "Beschreibung: Setzt das Fenster mit dem entsprechenden Index auf die Position und Gr\xF6\xDF" "e"},
    {"UB_SetWindowPos", {"Value0: Windowindex", "Value1: left", "Value2: top"}, "Beschreibung: Setzt das Fenster mit dem entsprechenden Index auf die Position"},
    {"UB_SetWindowSize", {"Value0: Windowindex", "Value1: width", "Value2: height"}, "Beschreibung: Setzt das Fenster mit dem entsprechenden Index auf die Gr\xF6\xDF" "e"},
    {"UB_SetJumpStep", {"Value0: scrollerindex", "Value1: jumpstep"}, "Beschreibung: Setzt die Schrittweite f\xFCr bl\xE4tternde Scroller"},
    {"UB_LoadSample", {"Value0: elementindex", "Value1: samplepfad"}, "Beschreibung: L\xE4" "dt ein Sample in das entsprechende Grafikelement"},
    {"UB_UNIDialogbefehl", {"Value0: dialogindex", "Value1: befehl", "optional Value2: parameter1", "optional Value3: parameter2"}, "Beschreibung: Gibt Befehle an den Unidialog mit dem entsprechenden Index weiter und gibt eventuelle R\xFC" "ckgabewerte weiter"},
    {"UB_LockMousePos", {"Value0: xpos", "Value1: ypos", "Value2: xrange", "Value3: yrange"}, "Beschreibung: sperrt die Maus an der stelle xpos,ypos im bereich xrange, yrange ein und gibt event bei verlassen des Bereichs"},
    {"UB_SetFocus", {"optional Value0: sceneindex"}, "Beschreibung: setzt den focus auf die szene mit dem Szenenindex, sonst auf den Hintergrund"},
    {"UB_GetSceneWindow", {"Value0: index"}, "Beschreibung: Gibt das Szenenfenster mit dem index als object zur\xFC" "ck"},
    {"UB_SendUniversalEventsToCom", {"Optional Value0: sceneindex"}, "Beschreibung: Schaltet die Universalevents auf der Szene mit dem Sceneindex ein , bei 0 Hintergrund, ohne index bei allen "},
    {"UB_SendNoUniversalEventsToCom", {"Optional Value0: sceneindex"}, "Beschreibung: Schaltet die Universalevents auf der Szene mit dem Sceneindex aus , bei 0 Hintergrund, ohne index bei allen "},
    {"UB_SendDragEventsToCom", {"Optional Value0: sceneindex"}, "Beschreibung: Schaltet die Dragevents auf der Szene mit dem Sceneindex ein , bei 0 Hintergrund, ohne index bei allen "},
    {"UB_SendNoDragEventsToCom", {"Optional Value0: sceneindex"}, "Beschreibung:Schaltet die Dragevents auf der Szene mit dem Sceneindex aus , bei 0 Hintergrund, ohne index bei allen"},
    {"UB_SendMausEventsToCom", {"Optional Value0: sceneindex"}, "Beschreibung: Schaltet die Mausevents auf der Szene mit dem Sceneindex ein , bei 0 Hintergrund, ohne index bei allen"},
    {"UB_SendNoMausEventsToCom", {"Optional Value0: sceneindex"}, "Beschreibung: Schaltet die Mausevents auf der Szene mit dem Sceneindex aus , bei 0 Hintergrund, ohne index bei allen"},
    {"UB_StartTurntable", {"Value0: index", "Optional Value1: speed"}, "Beschreibung: Startet TurnTable mit dem index und wenn angegeben der speed, sonst mit standardspeed"},
    {"UB_SetTurntableSpeed", {"Value0: index", "Value1: speed"}, "Beschreibung: Setzt die TurntableSpeed auf den Wert Speed, auch w\xE4hrend des spielens"},
    {"UB_StopTurntable", {"Value0: index"}, "Beschreibung: Stoppt den TurnTable mit dem Index"},
    {"UB_SetAppVisibe", {}, "Beschreibung: Schaltet die Applikation visible"},
    {"UB_SetAppInvisible", {}, "Beschreibung: Schaltet die Applikation Invisible"},
};
// clang-format on

constexpr std::string_view kIndent = "              ";
// Spelled out as carriage return and line feed, so the text in memory has the same bytes on each
// platform.
constexpr std::string_view kEnd = "\r\n";

}  // namespace

// Builds the listing entry by entry in table order: the name line, the indented values, the
// indented description and an empty line. UB_SetWindow with its five values gives eight line ends,
// and UB_SetAppVisibe with none gives three. The text is made anew on each call and returned by
// value, so a caller may change its copy.
std::string UniversalbefehleListing() {
    std::string text;
    for (const ListedCommand& c : kListed) {
        text.append("Functionname: ").append(c.name).append(kEnd);
        // Values keep their table order, since their own text carries the numbering, as in
        // "Value1: left".
        for (std::string_view v : c.values) text.append(kIndent).append(v).append(kEnd);
        text.append(kIndent).append(c.description).append(kEnd);
        // The empty line follows the last entry too, so the listing ends with two line ends in a
        // row.
        text.append(kEnd);
    }
    return text;
}

// Returns true only if the file could be opened and Commit reported success; a caller that needs
// the file has to look at the result.
bool WriteUniversalbefehle(const std::filesystem::path& file) {
    AtomicFile out(file.string(), SavePolicy::Cache);
    // Leaves before the text is built, so a failed open costs nothing more.
    if (!out.Open()) return false;
    out.Write(UniversalbefehleListing());
    // One line end beyond the listing itself. The file therefore ends with three in a row and is
    // two bytes longer than the returned string, which matters when the two are compared.
    out.Write(kEnd);
    // Has to come after both writes, as its result is the answer for the whole file.
    return out.Commit();
}

}  // namespace kv::skin
