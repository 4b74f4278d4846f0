#pragma once
// The groove generator's pads scene: sixteen pads that sound their sample,
// the pad editor (sample, effect, reverse, volume, pitch, panorama), the
// pad table that travels with the song, the pad keys and name labels that
// strike pads, samples dropped onto pads, and saving the groove pattern as a
// sample.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/generators/SampleSave.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

struct DrumPad {
    // Left, top, right, bottom in pixels of the application window.
    struct Box {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    int32_t number = 0;
    double pan = 500, volume = 500;  // per mille
    int32_t pitch = 0;               // semitones
    int32_t fx = 0, reverse = 0;
    std::string sampleName;
    int32_t sampleNumber = 0;
    Box padRect, labelRect;
};

class kv_DrumPads final : public DrumPads {
public:
    static constexpr int32_t kPads = 16;
    // The pitch the pads take, in semitones: an octave down or up.
    static constexpr int32_t kLowestPitch = -12, kHighestPitch = 12;
    // The window layer's key codes of the pad keys, pad 1 first; the digits'
    // twins on the numeric pad are kKeyPad0 + digit.
    static constexpr std::array<int32_t, kPads> kPadKeys = {'E', 'D', 'C', 'R', 'F', 'V', '1', '2',
                                                            '3', '4', '5', '6', '7', '8', '9', '0'};
    static constexpr int32_t kKeyPad0 = 96;
    // The pad (1..16) of a key code, 0 for none.
    static int32_t PadOfKey(int32_t keyCode);

    kv_DrumPads(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    using DrumPads::OrganizeContextMenu;
    void OrganizeContextMenu(const std::string& key) override;
    void CheckDrums() override;
    void InitDrums();
    void GetDrumPads() override;
    void SetDrumPads() override;
    void MakeDrumActive(int32_t pad) override;
    void MakeDrumPassive(int32_t pad) override;
    void TakeDropEvent(int32_t x, int32_t y, const std::string& name, int32_t index) override;
    void InitLabels() override;
    // The label under a screen point (its right edge not tested), lit while
    // the point stays over labels; 0 over none.
    int32_t OnLabel(int32_t x, int32_t y);
    void DLT001_SampleName_Answer(int32_t answer, const std::string& newFile) override;

    // Pads 1..16 (0 unused).
    std::array<DrumPad, kPads + 1> drumPads{};
    int32_t GG_DRUMPADS_I = 0;

    const DrumPad& Pad(int32_t pad) const { return drumPads[static_cast<size_t>(pad)]; }

private:
    static bool IsPad(int32_t pad) { return pad >= 1 && pad <= kPads; }
    static std::string Two(int32_t n);
    int32_t Element(const std::string& name) const;
    void SelectPad(int32_t pad);
    void ShowLabel(int32_t pad, bool struck);
    void CheckPadKey(int32_t key, int32_t pad);
    bool KeyTest(int32_t key);
    void InitPadRects();
    int32_t PadAtPoint(int32_t x, int32_t y);
    int32_t LabelAtPoint(int32_t x, int32_t y);
    SampleSave& Saver();

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    std::unique_ptr<SampleSave> save_;
    bool resolved_ = false;
    bool editorLoading_ = false;
    int32_t lastPitch_ = 0;
    bool padKeyDown_ = false;
    int32_t litLabelPad_ = 0, litLabelElement_ = 0;
    std::array<int32_t, kPads + 1> padButton_{}, edButton_{}, edPadButton_{};
    int32_t fx_ = 0, reverse_ = 0, ggMatrix_ = 0, volume_ = 0, pitch_ = 0, pan_ = 0, background_ = 0,
            sampleNameText_ = 0, pitchText_ = 0, sceneGroup_ = 0, editGroup_ = 0, edPadGroup_ = 0;
};

}  // namespace kv::shell
