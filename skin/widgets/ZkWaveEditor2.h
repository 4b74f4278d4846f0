#pragma once
// The wave display element (type keyword WAVEEDITOR): the wave editor
// control from its library in the program folder, in a window of the scene
// window at the element's rectangle. The control loads the element's
// sample; its notices ("SelectionChanged", "Scrolled", "DataChanged") reach
// the host as the element's command with the value "WE_" and the notice.
// The host drives the control itself (WaveEditorControl) and has it ticked
// while it asks (TickControl). Without the library the display stays empty.
#include <cstdint>
#include <memory>
#include <string>

#include "skin/widgets/MusicWidget.h"

class KvWaveEditorCtrl;

namespace kv::skin {

class ZkWaveEditor2 : public MusicWidget {
public:
    ZkWaveEditor2();
    ~ZkWaveEditor2() override;

    void CreateElement(ZkElementContext& context) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void LoadSample(const std::string& wavePath, ZkSourceMaster* sourcemaster) override;
    void UnloadAll() override;
    KvWaveEditorCtrl* WaveEditorControl() override { return control_.get(); }
    void TickControl() override;
    // The click state changes and the control is placed again; no command.
    void PushMe(bool DoCalls = true) override;

    const std::string& Samplepath() const { return samplepath_; }
    // The host form the skin chose ("NEWEditor"); both host this system's control.
    const std::string& FormName() const { return formName_; }
    int32_t ClickState() const { return clickState_; }

private:
    // The control's window at the element's rectangle, made once the scene
    // window is known; false without a control or a scene window.
    bool EnsureWindow();
    void LoadTheSample();

    std::unique_ptr<KvWaveEditorCtrl> control_;
    std::string samplepath_, formName_;
    bool windowMade_ = false;
    bool loadPending_ = true;
    int32_t clickState_ = 0;
};

}  // namespace kv::skin
