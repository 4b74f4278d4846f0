#pragma once
// The video export: VIDEOEXPORT (the target, Start, Cancel, Close, Advanced
// and a text of the settings) and VIDEOEXPORTADVANCED (an AVI file of a size,
// frame rate and compressor, with or without the song's sound, or a file of
// one of the media export's profiles). Start renders every frame of the
// animation offscreen under the progress box, joins the song's sound and
// replaces the target only with a complete file; a failure or Cancel leaves
// the old target as it was and says why.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kv/enumerator/enumerator.h"
#include "kv/wmexport/wmexport.h"
#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;
class ProgressWindow;

class kv_VideoExport final : public VideoExport {
public:
    static constexpr int32_t kDefaultWidth = 320, kDefaultHeight = 240, kDefaultFps = 12;
    static constexpr const char* kDefaultCompressor = "Cinepak Compressor";
    // The temporaries, in the cache folder.
    static constexpr const char* kRenderTemp = "videoTemp.avi";
    static constexpr const char* kInterleaveTemp = "videoIntTemp.avi";
    static constexpr const char* kEncodeTemp = "videoComTemp.wmv";

    kv_VideoExport(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    // Where the module finds the compressors and the profiles (null: none).
    std::function<std::unique_ptr<Iaufzahlen>()> makeEnumerator;
    std::function<std::unique_ptr<IClsWMExport>()> makeEncoder;
    // The progress box of the export and one pass of the program's main
    // loop while the bridge renders (false: the program is to end).
    ProgressWindow* progress = nullptr;
    std::function<bool()> pump = [] { return true; };

    void FirstInit() override;
    void SecondInit() override;
    // 1 for every element of the two scenes but VE_TEXT, else 0.
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    // A text field lost the focus: its value checked and corrected.
    void TakeValues(int32_t elementIndex) override;
    void CheckFinalPath() override;

    uint64_t sceneHwndVE = 0, sceneHwndVA = 0;
    int32_t userWidth = 0, userHeight = 0, userFPS = 0;
    bool exportingVideo = false, exportingVideo2 = false;
    std::string actualCompressor;
    int32_t PATH_I = 0, A_WIDTH_I = 0, A_HEIGHT_I = 0, A_FRAMERATE_I = 0;

    // The chosen kind: a profile's file (true) or an AVI file.
    bool mediaExport = false;
    bool withAudio = true;
    std::string profileName, profileDescription;
    // The profiles of the media export that write a picture, in their order.
    std::vector<std::string> profiles;
    // The list's geometry: entries, visible lines, top entry, scroller step.
    int32_t listEntries = 0, listVisible = 0, listTop = 0, scrollStep = 0;

    // The information text of VE_TEXT.
    std::string InfoText() const;
    // The default target: the video folder, the song's name and "_Video.avi".
    std::string DefaultTarget() const;
    // The temporaries' folder (with a trailing "/").
    std::string TempFolder() const;

private:
    enum class Outcome { Done, Failed, Cancelled };
    void ChooseAvi();
    void ChooseMedia();
    void FillKompressorList();
    void FillProfileList();
    void ClearProfileList();
    void ListGeometry();
    void ReadProfiles();
    void ShowInfo();
    void SetText(int32_t element, const std::string& text);
    void SetField(int32_t element, int32_t value);
    void Browse();
    void Export();
    Outcome Render(std::string& result);
    Outcome RenderAvi(std::string& result);
    Outcome RenderMedia(std::string& result);
    bool Replace(const std::string& result);
    bool Cancelled() const;
    // The share of the progress bar the next step fills.
    void Phase(double start, double end);
    static bool EncoderPump(void* self);
    void RemoveTemporaries();
    void Warn(const char* textKey);
    int32_t Element(const char* name) const;

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    std::unique_ptr<IClsWMExport> encoder_;
    bool resolved_ = false;
    // Texts of the information and their units.
    std::string widthText_, heightText_, framesText_, colourText_;
    double phaseStart_ = 0, phaseEnd_ = 1;
    // From Start to the end of the export (its steps pump the main loop).
    bool running_ = false;
};

}  // namespace kv::shell
