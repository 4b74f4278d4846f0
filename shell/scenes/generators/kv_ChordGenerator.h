#pragma once
// The chord generator: a chord pattern (from the pool's patterns) and a
// sound, edited one bar of up to four at a time, one of four effects, played
// by the bridge's own chord player once or looped, and saved as a sample.
// The pattern lives in the shell's chord arrays; the player gets its strokes
// each time it plays or a pattern is loaded.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/generators/SampleSave.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

class kv_ChordGenerator final : public ChordGenerator {
public:
    static constexpr int32_t kNoEffect = -11;
    // The effect buttons, effect 1 first.
    static constexpr std::array<const char*, 4> kEffects = {"CG_STACCATO", "CG_REVERSE", "CG_SOFTATTACK", "CG_VIBRATO"};

    kv_ChordGenerator(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    void OrganizeContextMenu(const std::string& key) override;
    void DLT001_SampleName_Answer(int32_t answer, const std::string& newFile) override;

    // Loads the pattern of that display name into the chord arrays (a file
    // that is not a whole pattern leaves them as they are), hands the player
    // its strokes with the sound, and shows bar 1. False when nothing loaded.
    bool ReadPatternSample(const std::string& name) override;
    // The strokes of bars 1..bars to the player.
    void Send2Audio(int32_t bars);
    void Send2Audio2() { Send2Audio(ChordArrays::kBars); }
    // The player made anew from the grid, as the play button and the save do.
    void RebuildPlayer();
    // The grid shows the bar (1..4) of the pattern.
    void ShowBar(int32_t bar);

    bool withFX = false;
    int32_t PLAY_I = 0, STOP_I = 0, MATRIX_I = 0, TAKTLEISTE_I = 0, SOUNDNAME_I = 0, PATTERNNAME_I = 0;
    std::array<int32_t, 4> BAR_I{};

private:
    bool Active(int32_t element) const;

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    std::unique_ptr<SampleSave> save_;
    bool resolved_ = false;
    int32_t loop_ = 0, background_ = 0;
    int32_t fxElement_ = kNoEffect;
    std::array<int32_t, 4> effects_{};
    std::array<int32_t, 16> steps_{};
};

}  // namespace kv::shell
