#pragma once
// The recording studio (scene RECORDINGSTUDIO, elements RS_): the user records
// the sound card's input into a temporary take, sees its wave in the wave
// graph, hears it, and saves it as a sample: the take moves into the save
// folder under the chosen name, joins "My sounds" and becomes a clip on the
// chosen track at the bar where the recording began. The record track, the
// count-in, metronome and song playback switches sit beside the transport.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/recording/RecordingServices.h"
#include "shell/scenes/recording/kv_WavPlayer.h"
#include "shell/scenes/recording/kv_cdPlayer.h"
#include "shell/state/ShellState.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::shell {

class SceneOrganizer;

class kv_RecordingStudio final : public RecordingStudio {
public:
    static constexpr int32_t kTracks = 48;
    // An auto-repeating track step: the first after this long, then every kRepeatMs.
    static constexpr uint32_t kFirstRepeatMs = 800;
    static constexpr uint32_t kRepeatMs = 400;
    // The recording studio's line of the display texts.
    static constexpr size_t kDisplay = 3;

    // recordTemp: the temporary take's path (empty: RecordTemp.wav in the
    // cache folder). device: the sound device the take is played through
    // (null: the program's).
    kv_RecordingStudio(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules,
                       RecordingTools& tools, TakeKeeper& keeper, std::string recordTemp = {},
                       kv::sound::SoundDevice* device = nullptr);

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    using RecordingStudio::OrganizeContextMenu;
    void OrganizeContextMenu(const std::string& key);
    void OnTimer() override;
    void TakeValues(int32_t element) override;
    bool StudioShortcut(int32_t keyCode, int32_t shift) override;
    void DLT001_SampleName_Answer(int32_t answer, const std::string& newName) override;
    void DLS005_DeleteSample_Answer(int32_t answer) override;
    void ReplaceTake_Answer(int32_t answer) override;

    // ---- the audio CD (kv_RecordingStudioCd.cpp)
    // The drive the CD player drives, asked for on first use (null: none).
    void UseCdDrive(std::function<CdControl*()> drive) { cdDrive_ = std::move(drive); }
    // The program's one CD player, made on first use; null without a drive.
    kv_cdPlayer* GetCdPlayer();
    // The module the message box hands the insert-CD answer to.
    CdPlayer& CdAnswers() { return cdAnswers_; }
    void FillTitleList();
    void ClearTitleList(bool reset);
    void SeekCDPosition(int32_t perMille);
    void CdPass() override;
    void CdMouseUp() override;
    void EjectCDb4Play_Answer(int32_t answer);

    bool grabbing = false;
    bool grabPause = false;
    bool reverse = false, forward = false;
    CdTitle title;
    double pos = 0;
    int32_t listAll = 0, listVisible = 0, listOffset = 0, listScrollStep = 0;
    uint32_t check = 0;
    int32_t GRABBING_PLAY_I = 0, GRABBING_STOP_I = 0, GRABBING_PAUSE_I = 0, PROGRESSBAR_I = 0, TITELLIST_I = 0,
            GRABBING_SCROLL_I = 0;

    // ---- public state the shell reads
    uint64_t sceneHwnd = 0;
    bool withFX = false;
    uint32_t recTime = 0;
    std::string line2;
    int32_t RECORD_I = 0, STOP_I = 0, METRO_I = 0, PLAYTIME_I = 0, RECORDTRACK_I = 0;
    kv_WavPlayer* RS() { return player_.get(); }
    int32_t WaveGraph() const { return waveGraph_; }

    // ---- for tests
    int32_t RecordTrack() const { return recordTrack_; }
    int32_t StartBar() const { return startBar_; }
    const std::string& TargetPath() const { return target_; }
    const std::string& RecordTemp() const { return recordTemp_; }
    const std::array<int32_t, 2>& InputLevels() const { return inputLevels_; }
    // The message box text key of the last thing the user was told ("" none).
    const std::string& LastNotice() const { return notice_; }

private:
    class CdAnswerModule final : public CdPlayer {
    public:
        explicit CdAnswerModule(kv_RecordingStudio& studio) : studio_(studio) {}
        void EjectCDb4Play_Answer(int32_t answer) override { studio_.EjectCDb4Play_Answer(answer); }

    private:
        kv_RecordingStudio& studio_;
    };

    int32_t CdCommand(int32_t elementIndex, int32_t scrollValue);
    void CdMode();
    void AfterEject(CdAfterEject next);
    void SetCdKeysVisible(bool visible);
    void ReadListGeometry();
    void EndCdPlayback();
    bool StartRecording();
    void StopRecording();
    void PlayRecording();
    void StopPlayback();
    void AskSampleName();
    void AskDeleteRecording();
    void RecordTrackUp();
    void RecordTrackDown();
    void MicrophoneMode();
    void ShowRecordTrack();
    int32_t ReadRecordTrack();
    void ShowTime(uint32_t milliseconds);
    void ShowName(const std::string& name);
    void SaveTake(const std::string& path, bool replace);
    void Tell(const char* key, const std::string& detail = {});
    kv_WavPlayer& Player();

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    RecordingTools& tools_;
    TakeKeeper& keeper_;
    std::string recordTemp_;
    kv::sound::SoundDevice* device_;
    std::unique_ptr<kv_WavPlayer> player_;

    int32_t play_ = 0, up_ = 0, down_ = 0, countIn_ = 0, playback_ = 0, recordingOn_ = 0, volume_ = 0, pegel_ = 0;
    int32_t background_ = 0, waveGraph_ = 0, recordingGroup_ = 0;
    std::string offText_ = "OFF";
    std::string target_, targetFolder_, pendingTarget_;
    int32_t recordTrack_ = 1;
    int32_t startBar_ = 0;
    std::array<int32_t, 2> inputLevels_{};
    int32_t inputMode_ = 0;
    bool countInOn_ = false, playbackOn_ = false;
    uint32_t nextRepeat_ = 0;
    std::string notice_;

    std::function<CdControl*()> cdDrive_;
    std::unique_ptr<kv_cdPlayer> cdPlayer_;
    CdAnswerModule cdAnswers_{*this};
    int32_t grabbingOn_ = 0, reverseI_ = 0, forwardI_ = 0, ejectI_ = 0;
    bool noCd_ = false, userSeek_ = false;
    uint32_t windStep_ = 0;
};

}  // namespace kv::shell
