#pragma once
// The mixer scene module: the table of every track's mixer settings and the
// 17 channel strips that show a window of it (MixerStrips.cpp), the scene's
// commands and master section (MixerMaster.cpp), the preset lists and the
// state that travels with a mix (MixerPresets.cpp). It reaches the skin only
// through the shell's engine interface and the audio side only through the
// shell's bridge interface; every loud skin setter it calls comes back into
// TakeCommand before it returns, and the code relies on that.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

// Numbers in mixer presets and mix values: a finite decimal with '.' or ','
// clamped to 0..1000 (false for anything else); written with '.'.
// prefix followed by n as two digits ("MX_SOLO" 3: "MX_SOLO03").
std::string Numbered(const char* prefix, int32_t n);
bool ParseMixerNumber(const std::string& text, double& value);
std::string FormatMixerNumber(double value);
// An EQ preset: ten numbers, each followed by "$%$"; false when malformed.
bool ParseEqString(const std::string& text, std::array<double, 10>& values);
// An effect preset in fixed columns: "tttt ffff vvvv n" (fields 4) or
// "ssss vvvv" (fields 2); false when short or off that shape.
bool ParseEffectString(const std::string& text, int32_t fields, std::array<int32_t, 4>& values);

struct MixerTrack {
    int32_t number = 0;
    std::string label, color, solo = "passive", mute = "passive";
    double pan = 500, vol = 500;
    std::string muteOld = "passive";
    double echo = 0, chor = 0, rev = 0;
};

struct MixerEqBand {
    int32_t element = 0;
    double value = 500;
};

class kv_Mixer final : public Mixer {
public:
    // 48 arranger tracks and the hyper, bass and groove previews.
    static constexpr int32_t kArrangerTracks = 48;
    static constexpr int32_t kTracks = kArrangerTracks + 3;
    static constexpr int32_t kStrips = 17;
    static constexpr int32_t kEqBands = 10;
    // Entries of the four preset lists: EQ, chorus, echo, reverb.
    static constexpr int32_t kEqEntries = 8, kChorusEntries = 10, kEchoEntries = 15, kReverbEntries = 15;
    // Where each effect's entries start in the shell's effect preset table.
    static constexpr int32_t kEchoBase = 1, kReverbBase = 16, kChorusBase = 41;

    // The modules and the organizer are reached through references that are
    // filled after the mixer is made.
    kv_Mixer(ShellState& shell, const SceneModules& modules, SceneOrganizer*& organizer);

    // ---- set-up and commands (MixerMaster.cpp)
    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    using Mixer::OrganizeContextMenu;
    void OrganizeContextMenu(const std::string& value) override;
    void MoveEqFader(const std::string& elementName, int32_t elementIndex, double value);
    void SetEqFader(int32_t fader, double x);

    // ---- strips (MixerStrips.cpp)
    void InitTracks();
    void ScrollTracks(int32_t offset, bool paint, bool onlyMute) override;
    void OrganizeTracks(const std::string& elementName, int32_t offset, const std::string& status,
                        double value) override;
    void ScrollPan() override;
    void Mute4MatrixPlay(int32_t track) override;
    void ResetMute4MainPlay(int32_t track) override;

    // ---- presets and persisted state (MixerPresets.cpp)
    void FillPresetLists();
    std::string WriteEQString(int32_t listIndex) override;
    void ReadEQString(int32_t listIndex) override;
    // The EQ preset string of an entry as stored, or its default while none is.
    std::string EqEntry(int32_t listIndex) const;
    void ClearEQ(int32_t listIndex);
    std::string WriteString(int32_t element, int32_t listIndex) override;
    void ReadString(int32_t element, int32_t listIndex) override;
    void GetMixerTrack() override;
    void SetMixerTrack() override;
    void GetMixerFX() override;
    void SetMixerFX() override;

    // ---- the shell's passes and events (MixerShell.cpp)
    void MixerPass() override;
    void MixerMouseUp() override;
    void ComboBoxEvent(int32_t box, int32_t listIndex) override;
    void LoadEffectPresets() override;
    void SaveEffectPresets() override;

    // ---- what the tests look at
    const MixerTrack& Track(int32_t t) const { return tracks_[static_cast<size_t>(t - 1)]; }
    double EqValue(int32_t band) const { return eqBands_[static_cast<size_t>(band - 1)].value; }
    int32_t EchoType() const { return echoType_; }
    int32_t ReverbType() const { return reverbType_; }
    bool LinkedFaders() const { return linkedFaders_; }
    int32_t LastMuteTrack() const { return lastMuteTrack_; }

    // The element indices FirstInit resolves, each under its element name.
    struct Elements {
        std::array<int32_t, kStrips> SOLO_I{}, MUTE_I{}, VOL_I{}, PAN_I{}, ECHO_I{}, CHOR_I{}, REV_I{};
        int32_t EFF_FXBOX_I = 0, EFF_BOOSTER_I = 0, ECHO_ON_I = 0, CHORUS_ON_I = 0, REVERB_ON_I = 0;
        int32_t BO_FXBOX_I = 0, BO_BOOSTER_I = 0, EQ_ON_I = 0, COMPRESSOR_ON_I = 0, STEREOWIDE_ON_I = 0;
        int32_t INDIVIDUALFADERS_I = 0, LINKEDFADERS_I = 0, CLEAR_I = 0;
        std::array<int32_t, 5> ECHO_TYPE_I{}, REVERB_TYPE_I{};
        int32_t ECHO_TIME_I = 0, ECHO_FEEDBACK_I = 0, ECHO_VOLUME_I = 0;
        int32_t REVERB_PREDELAY_I = 0, REVERB_TIME_I = 0, REVERB_VOLUME_I = 0;
        int32_t CHORUS_SPEED_I = 0, CHORUS_VOLUME_I = 0;
        int32_t COMPRESSOR_DRIVE_I = 0, COMPRESSOR_GAIN_I = 0, STEREOWIDE_INTENSITY_I = 0;
        std::array<int32_t, kEqBands> EQ_I{};
        int32_t BACKGROUND_I = 0, BG_EFFECTS_I = 0, BG_BOOSTER_I = 0, EFF_SCENES_GROUP_I = 0;
        int32_t COMBOBOX_ECHO_I = 0, COMBOBOX_CHORUS_I = 0, COMBOBOX_REVERB_I = 0;
        int32_t EFF_LED_ACTIVE01_I = 0, EFF_LED_ACTIVE02_I = 0, BO_SCENES_GROUP_I = 0, COMBOBOX_EQ_I = 0;
        int32_t BO_LED_ACTIVE01_I = 0, BO_LED_ACTIVE02_I = 0, ECHOGROUP_I = 0, REVERBGROUP_I = 0;
    };
    // The 178 (element name, member) pairs, strips first.
    static std::vector<std::pair<std::string, int32_t*>> ElementTable(Elements& e);
    const Elements& GetElements() const { return el_; }

private:
    MixerTrack& MutableTrack(int32_t t) { return tracks_[static_cast<size_t>(t - 1)]; }
    bool IsActive(const std::string& state) const { return SameName(state, "active"); }
    // The ruler colour of a track's state: soloed, muted or normal.
    std::string ColourOf(const MixerTrack& t) const;
    void Mute(int32_t t, bool mute);
    void SoloOff(int32_t t);
    void SoloOn(int32_t t);
    void MuteClick(int32_t t, int32_t offset, const std::string& status);
    void NameClick(int32_t t, int32_t offset);
    bool HasSolo(int32_t t) const;
    void RemoveSolo(int32_t t);
    int32_t MasterCommand(int32_t index, int32_t value, const std::string& elementName);
    void OnOff(int32_t button, const char* key, void (SoundBridge::*use)(int32_t));
    // Sets a scroller with its command sent (the command applies the value).
    void SetLoud(int32_t element, double value);
    void SelectType(const std::array<int32_t, 5>& buttons, int32_t type);
    void ApplyList(int32_t combo, int32_t& member, const std::string& key, int32_t count);

    ShellState& shell_;
    const SceneModules& modules_;
    SceneOrganizer*& organizer_;
    Elements el_;
    std::array<int32_t, kStrips> TEXT_TRACK_I{};
    int32_t STOP_I = 0;
    std::vector<MixerTrack> tracks_ = std::vector<MixerTrack>(kTracks);
    std::array<MixerEqBand, kEqBands> eqBands_{};
    int32_t panTrack_ = 0;
    int32_t lastMuteTrack_ = 0;
    int32_t echoType_ = 0, reverbType_ = 0;
    bool linkedFaders_ = false;
};

}  // namespace kv::shell
