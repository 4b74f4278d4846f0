#pragma once
// The groove generator's step grid: sixteen steps for the sixteen pads, the
// one-bar preview or the loop through the song player, recording pad
// strikes, the metronome, clearing, and the way to the pads sub-scene. The
// pattern itself lives on the audio side; the grid shows what it reports.
#include <array>
#include <cstdint>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

class kv_DrumMatrix final : public DrumMatrix {
public:
    // The mixer track of the groove preview.
    static constexpr int32_t kPreviewTrack = 51;

    kv_DrumMatrix(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;

    bool isRecording = false;
    int32_t PLAY_I = 0, STOP_I = 0, METRONOME_I = 0, MATRIX_I = 0, TAKTLEISTE_I = 0, DRUMTRACK_I = 0, GG_MATRIX_I = 0,
            TAKT_01_I = 0;

private:
    void Play();
    void ReleasePlay();
    bool Active(int32_t element) const;

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    int32_t loop_ = 0, record_ = 0, reset_ = 0, ggDrumPads_ = 0, save_ = 0, background_ = 0, saveMix_ = 0,
            sceneGroup_ = 0;
    std::array<int32_t, 16> steps_{}, labels_{};
    std::array<int32_t, 20> taktCells_{};
};

}  // namespace kv::shell
