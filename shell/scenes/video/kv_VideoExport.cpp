/*
 * Sets up the two video export scenes, answers their elements and keeps the choices an export
 * works from: target, size, frame rate, sound, and compressor or profile. FirstInit has to come
 * before SecondInit, because element names resolve to 0 until it has run. After that TakeCommand
 * receives the index of an element, finds its name and changes the matching fields. The
 * mediaExport flag, switched by ChooseAvi and ChooseMedia, decides what the shared list holds and
 * how a selection in it is read. Export takes these fields when it starts and runs the main loop
 * meanwhile, so commands can arrive during a render.
 */
#include "shell/scenes/video/kv_VideoExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/CaseFolding.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// The compressors the list offers: friendly names that contain one of these.
constexpr const char* kListed[] = {"mjpeg compressor", "dv video encoder", "indeo", "video 1", "cinepak"};

// Only the name is folded, so the entries of kListed must be written in lower case. "MJPEG
// Compressor" becomes "mjpeg compressor" and is found.
bool Listed(const std::string& name) {
    const std::string folded = ascii::LowerCase(name);
    return std::any_of(std::begin(kListed), std::end(kListed),
                       [&](const char* part) { return folded.find(part) != std::string::npos; });
}

// Nearest integer, a half to the even neighbour.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The scene elements whose commands are taken and do nothing.
constexpr const char* kPlaces[] = {"VE_BACKGROUND",
                                   "VE_INFO_TEXT",
                                   "VA_INVISIBLE",
                                   "VA_BACKGROUND",
                                   "VA_KOMPRESSOR_TEXT",
                                   "VA_CODEC_PROFILE_TEXT01",
                                   "VA_SCENEGROUP",
                                   "VA_CODEC_PROFILE_TEXT02",
                                   "VA_CODEC_PROFILE_TEXT03",
                                   "VA_WIDTH_TEXT",
                                   "VA_HEIGHT_TEXT",
                                   "VA_FRAMERATE_TEXT",
                                   "VA_AUDIO_TEXT",
                                   "VE_PATH_TEXT"};
// The AVI settings, shown only for an AVI export.
constexpr const char* kAviFields[] = {"VA_WIDTH",       "VA_HEIGHT",         "VA_FRAMERATE",  "VA_WIDTH_TEXT",
                                      "VA_HEIGHT_TEXT", "VA_FRAMERATE_TEXT", "VA_AUDIO_TEXT", "VA_AUDIOCHECKBOX"};

}  // namespace

// The organizer may be null, so each use tests it first.
kv_VideoExport::kv_VideoExport(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {}

// 0 stands for no element. TakeCommand turns index 0 away at once, so a name that is not resolved
// can never match a command.
int32_t kv_VideoExport::Element(const char* name) const { return resolved_ ? shell_.engine->ElementIndex(name) : 0; }

void kv_VideoExport::FirstInit() {
    if (!shell_.IsProduct()) return;
    // Set before the lookups, since Element answers 0 while it is false.
    resolved_ = true;
    PATH_I = Element("VE_PATH");
    A_WIDTH_I = Element("VA_WIDTH");
    A_HEIGHT_I = Element("VA_HEIGHT");
    A_FRAMERATE_I = Element("VA_FRAMERATE");
}

void kv_VideoExport::SecondInit() {
    SkinEngine& e = *shell_.engine;
    if (shell_.videoFolder.empty() && !shell_.UserDataFolder.empty()) {
        // The path ends in a slash because DefaultTarget appends the file name directly. A folder
        // chosen earlier is kept.
        shell_.videoFolder = shell_.UserDataFolder + "/VIDEO/";
        std::error_code ec;
        std::filesystem::create_directories(shell_.videoFolder, ec);
    }
    // Needs videoFolder from above: a song "demo.mix" gives that folder plus "demo_Video.avi".
    finalPath = DefaultTarget();
    actualCompressor = kDefaultCompressor;
    e.TextEditSetTextSilent(PATH_I, finalPath);
    // Read before any media choice, as FillProfileList only copies what profiles already holds.
    ReadProfiles();
    // The AVI button is pushed last, so that AVI is the choice left standing.
    e.PushButton(Element("VA_MEDIAEXPORT"));
    e.PushButton(Element("VA_VIDEOEXPORT"));
    widthText_ = e.Text("V_WIDTH_ADVANCED");
    heightText_ = e.Text("V_HEIGHT_ADVANCED");
    framesText_ = e.Text("V_FRAMES_ADVANCED");
    colourText_ = e.Text("V_COLOR_ADVANCED");
    e.TextEditSetTextSilent(PATH_I, finalPath);
    userWidth = kDefaultWidth;
    userHeight = kDefaultHeight;
    userFPS = kDefaultFps;
    SetField(A_WIDTH_I, userWidth);
    SetField(A_HEIGHT_I, userHeight);
    SetField(A_FRAMERATE_I, userFPS);
    // Comes after the labels and the numbers, since the information text is put together from
    // both.
    ShowInfo();
    // Checkbox and withAudio are set together; the button's state is read back only when the
    // checkbox sends a command.
    e.SetButtonState(Element("VA_AUDIOCHECKBOX"), "active", true);
    withAudio = true;
    gabEsMichSchon = true;
    if (organizer_) {
        sceneHwndVE = e.SceneWindowHandle(organizer_->GetSceneIndex("VIDEOEXPORT"));
        sceneHwndVA = e.SceneWindowHandle(organizer_->GetSceneIndex("VIDEOEXPORTADVANCED"));
    }
}

// Answers 1 when the element was taken and 0 when it was not. Elements are told apart by index
// alone, and scrollValue matters only to the list's scroller.
int32_t kv_VideoExport::TakeCommand(const std::string& /*befehl*/, const std::string& /*befehlvalue*/,
                                    const std::string& /*elementName*/, int32_t elementIndex, int32_t scrollValue) {
    if (elementIndex == 0 || !resolved_) return 0;
    SkinEngine& e = *shell_.engine;
    auto is = [&](const char* name) { return elementIndex == Element(name); };
    if (is("VE_CLOSE")) {
        if (organizer_) organizer_->SzenenUmschalten(organizer_->actualScene);
    } else if (is("VE_CANCEL")) {
        // The render and the joining end through the progress box's own Cancel.
        if (exportingVideo) {
            // RenderMedia is still inside EncoderStart when this arrives through the pump. It
            // takes the cleared flag afterwards as the sign of a cancel, and EncoderPump answers
            // false from then on.
            if (encoder_) encoder_->EncoderAbort();
            exportingVideo = false;
        } else if (!exportingVideo2 && !running_) {
            // Closes only when nothing runs. running_ is needed besides the two flags, because
            // both are false while the sound is being joined.
            e.PushButton(Element("VE_CLOSE"));
        }
    } else if (is("VE_START")) {
        Export();
    } else if (is("VE_ADVANCED")) {
        if (organizer_) organizer_->SzenenUmschalten("VIDEOEXPORTADVANCED");
    } else if (is("VE_BROWSE")) {
        Browse();
    } else if (is("VE_PATH")) {
        // Only stored here; folder and extension are checked by CheckFinalPath, at the latest when
        // the export starts.
        finalPath = e.TextEditGetText(PATH_I);
    } else if (is("VA_CLOSE") || is("VA_OK")) {
        if (organizer_) organizer_->SzenenUmschalten("VIDEOEXPORT");
        if (is("VA_OK")) e.PushButton(Element("VE_START"));
    } else if (is("VA_AUDIOCHECKBOX")) {
        const std::string state = e.GetButtonState(elementIndex);
        // An empty state counts as checked, so the sound stays in unless another state is
        // reported.
        withAudio = state.empty() || SameName(state, "active");
    } else if (is("VA_VIDEOEXPORT")) {
        ChooseAvi();
    } else if (is("VA_MEDIAEXPORT")) {
        ChooseMedia();
    } else if (is("VA_LIST_SCROLL_BG")) {
        if (scrollStep > 0) {
            // The scroller stands at 1000 for the top of the list and falls towards 0. With a
            // scrollStep of 50, a value of 750 gives (1000 - 750) / 50 = 5 as the top entry.
            listTop = RoundEven((1000 - scrollValue) / static_cast<double>(scrollStep));
            e.List_SetTopElement(Element("VA_LIST"), listTop);
        }
    } else if (is("VA_LIST")) {
        const int32_t list = Element("VA_LIST");
        const int32_t selected = e.List_GetSelectedIndex(list);
        listTop = e.List_GetTopElement(list);
        // With nothing selected the command still counts as taken, and the earlier choice stays.
        if (selected < 0) return 1;
        const std::string entry = e.List_GetElement(list, selected);
        // The same list serves both kinds of export, so the entry is a profile name or a
        // compressor name depending on mediaExport.
        if (mediaExport) {
            profileName = entry;
            profileDescription = encoder_ ? encoder_->GetProfileDescriptionbyName(entry) : std::string();
            SetText(Element("VA_CODEC_PROFILE_TEXT02"), profileName);
            SetText(Element("VA_CODEC_PROFILE_TEXT03"), profileDescription);
        } else {
            actualCompressor = entry;
            SetText(Element("VA_CODEC_PROFILE_TEXT02"), actualCompressor);
        }
    } else if (is("VA_WIDTH") || is("VA_HEIGHT") || is("VA_FRAMERATE")) {
        const std::string text = e.TextEditGetText(elementIndex);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The whole text must be a number; otherwise the previous value stays. The bound keeps the
        // conversion to int32_t in range.
        if (!text.empty() && end && *end == '\0' && std::isfinite(v) && std::fabs(v) < 1e9) {
            int32_t& field = is("VA_WIDTH") ? userWidth : is("VA_HEIGHT") ? userHeight : userFPS;
            // Stored without limits while typing: "3" makes userWidth 3 and the information text
            // shows it. TakeValues later raises it to 160, and Export calls it for all three
            // fields before rendering.
            field = RoundEven(v);
        }
        ShowInfo();
    } else if (is("VE_TEXT")) {
        return 0;
    } else if (std::none_of(std::begin(kPlaces), std::end(kPlaces), is)) {
        return 0;
    }
    return 1;
}

void kv_VideoExport::ChooseAvi() {
    SkinEngine& e = *shell_.engine;
    mediaExport = false;
    e.SetElementVisible(Element("VA_INVISIBLE"), false);
    for (const char* name : kAviFields) e.SetElementVisible(Element(name), true);
    // Only the texts are reset. actualCompressor keeps its value until an entry of the list is
    // picked.
    SetText(Element("VA_CODEC_PROFILE_TEXT02"), "codec");
    SetText(Element("VA_CODEC_PROFILE_TEXT03"), "codec");
    // Cleared first, because filling appends to whatever the list holds.
    ClearProfileList();
    FillKompressorList();
    e.SetScrollerValueSilent(Element("VA_LIST_SCROLL_BG"), 1000, true);
}

void kv_VideoExport::ChooseMedia() {
    SkinEngine& e = *shell_.engine;
    // Choosing media picks no profile yet; Export refuses with a warning while profileName is
    // empty.
    mediaExport = true;
    for (const char* name : kAviFields) e.SetElementVisible(Element(name), false);
    e.SetElementVisible(Element("VA_INVISIBLE"), true);
    SetText(Element("VA_CODEC_PROFILE_TEXT02"), "codec");
    SetText(Element("VA_CODEC_PROFILE_TEXT03"), "codec");
    ClearProfileList();
    FillProfileList();
    e.SetScrollerValueSilent(Element("VA_LIST_SCROLL_BG"), 1000, true);
}

void kv_VideoExport::FillKompressorList() {
    SkinEngine& e = *shell_.engine;
    const int32_t list = Element("VA_LIST");
    // Without an enumerator nothing is added, but ListGeometry below still has to run so that
    // scrollStep fits the emptied list.
    if (std::unique_ptr<Iaufzahlen> filters = makeEnumerator ? makeEnumerator() : nullptr) {
        filters->Initialize();
        int32_t count = 0;
        filters->EnumerateFilters(1, &count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            filters->GetFilter(i, name);
            if (Listed(name)) e.List_AddElement(list, name);
        }
        // Unloaded while the enumerator still exists; it is destroyed at the end of this block.
        filters->Unload();
    }
    ListGeometry();
}

void kv_VideoExport::ReadProfiles() {
    // Made once and kept, as RenderMedia later encodes with the same object.
    if (!encoder_ && makeEncoder) encoder_ = makeEncoder();
    if (!encoder_) return;
    encoder_->InitEncoder();
    const int32_t highest = encoder_->GetExportProfileCount();
    // The returned number is used as the highest index, not as a count: 4 means the five profiles
    // 0 to 4.
    for (int32_t i = 0; i <= highest; ++i) {
        std::string name, type, description;
        encoder_->EnumAudioVideoProfiles(i, name, type, description);
        if (!SameName(type, "VIDEO")) continue;
        // A name is kept once, at its first place, so reading the profiles again adds no
        // duplicates.
        if (std::find(profiles.begin(), profiles.end(), name) == profiles.end()) profiles.push_back(name);
    }
}

void kv_VideoExport::FillProfileList() {
    const int32_t list = Element("VA_LIST");
    for (const std::string& name : profiles) shell_.engine->List_AddElement(list, name);
    ListGeometry();
}

// Must run after each change of the entries, since the scroller command relies on scrollStep. 30
// entries with 10 visible leave 20 to scroll over, so the step is 1000 / 20 = 50.
void kv_VideoExport::ListGeometry() {
    SkinEngine& e = *shell_.engine;
    const int32_t list = Element("VA_LIST");
    listVisible = e.List_GetElementsVisible(list);
    listEntries = e.List_GetListCount(list);
    listTop = e.List_GetTopElement(list);
    // A list that fits has nothing to scroll (and no division by zero).
    scrollStep = listEntries > listVisible ? RoundEven(1000.0 / (listEntries - listVisible)) : 0;
}

void kv_VideoExport::ClearProfileList() {
    SkinEngine& e = *shell_.engine;
    const int32_t list = Element("VA_LIST");
    // Deletes from the end, so the indexes of the entries still to go do not shift.
    for (int32_t entry = e.List_GetListCount(list); entry > 0; --entry) e.List_DeleteElement(list, entry - 1);
    listEntries = 0;
}

void kv_VideoExport::Browse() {
    SkinEngine& e = *shell_.engine;
    // A skin without the dialog shows nothing: no flag may stay set for it.
    const int32_t dialog = e.ElementIndex("MA_UNIDLG_AVIEXPORT");
    if (dialog == 0) return;
    // CheckFinalPath moves videoFolder along with each target whose folder exists, so the dialog
    // opens where the last such target lies. Browse itself leaves finalPath alone.
    e.UNIDialogbefehl(dialog, "SETDEFDIRECTORY", shell_.videoFolder, "");
    shell_.dialogOpen = true;
    e.UniversalBefehl("UB_ShowDialog", {dialog});
    shell_.openDialogElement = dialog;
}

void kv_VideoExport::SetText(int32_t element, const std::string& text) {
    shell_.engine->SetText(element, text, "", "");
    shell_.engine->RefreshElement(element);
}

void kv_VideoExport::SetField(int32_t element, int32_t value) {
    shell_.engine->TextEditSetTextSilent(element, std::to_string(value));
}

// Takes the key of a text, not the text itself. Without a message box the warning is dropped and
// the caller carries on.
void kv_VideoExport::Warn(const char* textKey) {
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    // Set before the message is shown: its only button is OK, and no scene has to act on the
    // answer.
    box->answerTo = MessageBox::kNobody;
    box->ShowMessage(e.Text("M_TITLE"), e.Text(textKey), e.Text("M_OK"));
}

}  // namespace kv::shell
