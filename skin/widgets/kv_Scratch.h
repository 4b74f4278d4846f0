#pragma once
// The scratch surface: the window of one scratch element. It keeps the
// element's scratch state (wave, flow, save and temp paths, play line, flow
// factor, volume, colour), has the scratch library draw the waveform, the
// play line and the recorded movement into its off-screen surface and copies
// that into the window; the mouse places the play line. Live scratching,
// recording and saving go through the scratch and live playback libraries.
// The window is made on the element's first Paint, as a child of the scene
// window at the element's rectangle.
#include <cstdint>
#include <string>

#include "platform/window/Types.h"
#include "skin/widgets/ScratchLibraries.h"

namespace kv::window {
class WindowLayer;
}

namespace kv::skin {

class ZkScratchModul;
class ZkInterface;
class ZkPersistanceMaster2;
class ZkToolBox2;

class kv_Scratch : public window::WindowHandler {
public:
    kv_Scratch(window::WindowLayer* layer, std::string programFolder);
    ~kv_Scratch() override;
    kv_Scratch(const kv_Scratch&) = delete;
    kv_Scratch& operator=(const kv_Scratch&) = delete;

    void CreateElement(ZkScratchModul* caller, ZkPersistanceMaster2* PersistanceMaster, ZkInterface* interfaceobject,
                       ZkToolBox2* toolobject, const std::string& foreColorRGB);
    void SetWavFile(const std::string& path) { wavePath_ = path; }
    void SetFloFile(const std::string& path) { flowPath_ = path; }
    void SetSaveFile(const std::string& path) { savePath_ = path; }
    void SetTmpFile(const std::string& tmpFilePath);
    void SetScratchFadenPos(int32_t fadenPosition) { fadenPos_ = fadenPosition; }
    int32_t GetScratchFadenPos() const { return fadenPos_; }
    void SetFlowFaktor(int32_t flowFactor) { flowFactor_ = flowFactor; }
    void SetVolume(int32_t volumevalue);
    void SetForeColor(std::string& colour);
    void CloseScratchRestart();
    void PaintFadenFlow();
    int32_t StartLiveScratch(int32_t left, int32_t right, int32_t top, int32_t bottom);
    int32_t Do_LiveScratchControl();
    void StopLiveScratch();
    int32_t Scratch_scratchStartRecord(const std::string& flowPath);
    int32_t Scratch_scratchStopRecord();
    void SaveScratch(const std::string& outputPath);
    void Ende();
    void UnloadAll();
    int32_t LoadSample(const std::string& path);

    // Moves the window onto the element's rectangle in parent (made on the
    // first call) and shows it.
    void Place(window::WindowId parent, int32_t left, int32_t top, int32_t width, int32_t height);

    // The live start offset (16-bit sample values) and the saving start
    // offset (milliseconds) for the play line where it is, held to the
    // sample.
    int32_t LiveStartOffset() const;
    int32_t SaveStartOffset() const;
    int32_t Attenuation() const;

    const std::string& WavePath() const { return wavePath_; }
    const std::string& FlowPath() const { return flowPath_; }
    const std::string& SavePath() const { return savePath_; }
    const std::string& TempPath() const { return tempPath_; }
    int32_t FlowFactor() const { return flowFactor_; }
    int32_t Volume() const { return volume_; }
    int32_t SampleLength() const { return sampleLength_; }
    const std::string& ColourText() const { return colourText_; }
    bool Dragging() const { return dragging_; }
    window::WindowId Window() const { return window_; }
    std::intptr_t SurfaceHandle() const { return surface_; }

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;

private:
    const ScratchLibraries& Libs() const;
    int32_t Width() const;
    int32_t Height() const;
    void CopyToWindow();

    window::WindowLayer* layer_ = nullptr;
    std::string programFolder_;
    ZkScratchModul* element_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkInterface* interface_ = nullptr;
    ZkToolBox2* toolbox_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
    std::string wavePath_, flowPath_, savePath_, tempPath_;
    std::string colourText_;
    std::intptr_t surface_ = 0;
    int32_t fadenPos_ = 0;
    int32_t flowFactor_ = 0;
    int32_t volume_ = 0;
    int32_t sampleLength_ = 0;
    double startFraction_ = 0.0;
    bool dragging_ = false;
    bool madeTemp_ = false;
    int32_t update_[4] = {0, 0, 0, 0};
};

}  // namespace kv::skin
