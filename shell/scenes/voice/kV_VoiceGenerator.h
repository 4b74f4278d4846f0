#pragma once
// The voice generator (scene VOICEGENERATOR, elements VG_): the user picks a
// voice, sets speed, tune and volume, types or loads a text and hears it, or
// saves it as a new sample: the text is rendered into a 22050 Hz wave in the
// cache folder, doubled to 44100 Hz under the chosen name and put into
// "My sounds". The text with its settings saves and loads as a speech text
// file; the settings return at the next start.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/speech/SpeechEngine.h"
#include "shell/scenes/SceneModules.h"
#include "shell/scenes/voice/SpeachForm.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

// What the voice generator needs besides the skin and the shell: the speech
// engine (made when the scene is first shown; null or a missing maker leaves
// the scene silent) and the doubling of the rendered wave to 44100 Hz.
struct VoiceHooks {
    std::function<std::unique_ptr<kv::speech::SpeechEngine>()> makeEngine;
    // False when the target was not written.
    std::function<bool(const std::string& source, const std::string& target)> convert22KTo44K;
};

class kV_VoiceGenerator final : public VoiceGenerator {
public:
    // The voice generator's line of the display texts.
    static constexpr size_t kDisplay = 4;
    static constexpr int32_t kScrollerMiddle = 500;
    static constexpr const char* kDefaultText = "Play Your Music Loud!";

    kV_VoiceGenerator(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules, VoiceHooks& hooks);

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    using VoiceGenerator::OrganizeContextMenu;
    void OrganizeContextMenu(const std::string& key);
    void DLT001_SampleName_Answer(int32_t answer, const std::string& name) override;
    void ReplaceVoice_Answer(int32_t answer) override;
    bool SaveSpeachToFile(const std::string& path) override;
    void LoadSpeachFromFile(const std::string& path, bool setList) override;
    void GetVGPresetsGlobal() override;
    void SetVGPresetsGlobal();
    bool VoiceShortcut(int32_t keyCode, int32_t shift) override;
    void SpeechPass() override;

    void SaveRobotVoiceFile();
    void LoadRobotVoiceFile();
    void PlayRobotVoice();
    void StopRobotVoice();
    void SaveRobotVoiceWav();
    void FillSpeachColl(std::vector<std::string>& collection);
    void SetScrollerToValue(const std::string& scroller, int32_t value);
    void UpdateScrollList(const std::string& list, int32_t index);
    void UpdateText(const std::string& text);
    // The end of output, from the form.
    void TextDataDone(kv::speech::SpeechEnd end);
    void InsertNewWav();

    // ---- public state the shell reads
    uint64_t sceneHwnd = 0;
    bool isSaving = false;
    bool withFX = false;
    std::vector<std::string> speachColl;
    int32_t voiceSpeach = 0;
    int32_t PLAY_I = 0, STOP_I = 0, VOICELIST_I = 0, VOICELIST_SCROLL_BG_I = 0;

    // ---- for tests
    int32_t Speed() const { return speed_; }
    int32_t Tune() const { return tune_; }
    int32_t Volume() const { return volume_; }
    const std::string& Text() const { return text_; }
    int32_t ScrollStep() const { return scrollStep_; }
    const std::string& SavePath() const { return savePath_; }
    std::string TempPath() const;
    // The message box text key of the last thing the user was told ("" none).
    const std::string& LastNotice() const { return notice_; }
    kv::speech::SpeechEngine* Engine() { return engine_.get(); }

private:
    void PrepareControl();
    void AskSampleName();
    void Tell(const char* key, const std::string& detail = {});
    void ShowName(const std::string& name);
    void ReadListGeometry();

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    VoiceHooks& hooks_;
    std::unique_ptr<kv::speech::SpeechEngine> engine_;
    SpeachForm form_;

    int32_t speed_ = kScrollerMiddle, tune_ = kScrollerMiddle, volume_ = kScrollerMiddle;
    int32_t speedI_ = 0, tuneI_ = 0, volumeI_ = 0, textI_ = 0, background_ = 0;
    int32_t listAll_ = 0, listVisible_ = 0, listOffset_ = 0, scrollStep_ = 0;
    std::string text_;
    std::string savePath_, saveFolder_, proposedName_, pendingPath_;
    kv::speech::SpeechParams params_;
    std::string notice_;
};

}  // namespace kv::shell
