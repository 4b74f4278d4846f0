#pragma once
// The hyper and bass generators: twin scenes in which a one-bar pattern is
// written on 16 steps by 25 keys (ties and accents; the bass also slides),
// previewed once or looped, its keys played one by one, cleared, and saved
// as a sample. The pattern and its sound live on the audio side, at the
// song's current bar.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/generators/SampleSave.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

// What tells the twins apart.
struct KeySceneKind {
    const char* scene;      // "HYPERGENERATOR"
    const char* prefix;     // "HG_"
    const char* track;      // the track window's place: "HG_HYPERTRACK"
    const char* generator;  // the bridge's name: "HYPER"
    int32_t previewTrack;   // 49
    const char* metroKey;   // "hgMetro"
    const char* soundKey;   // "hgSamName"
    size_t displaySlot;     // 5
    bool slides;            // the bass marks slides
    SampleKind save;
};

inline constexpr KeySceneKind kHyperScene{"HYPERGENERATOR", "HG_", "HG_HYPERTRACK", "HYPER",     49, "hgMetro",
                                          "hgSamName",      5,     false,           kHyperSample};
inline constexpr KeySceneKind kBassScene{"BASSGENERATOR", "BG_", "BG_BASSTRACK", "BASS",     50, "bgMetro",
                                         "bgSamName",     6,     true,           kBassSample};

template <class Base>
class KeyScene final : public Base {
public:
    static constexpr int32_t kKeys = 25, kSteps = 16;

    KeyScene(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules, const KeySceneKind& kind);

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    int32_t MatrixEvent(const std::string& elementName, int32_t elementIndex, int32_t x, int32_t y, int32_t status,
                        int32_t shortcut) override;
    void OrganizeContextMenu(const std::string& key) override;
    void DLT001_SampleName_Answer(int32_t answer, const std::string& newFile) override;

    int32_t PLAY_I = 0, STOP_I = 0, METRO_I = 0, MATRIX_I = 0, TAKTLEISTE_I = 0, TRACK_I = 0;

private:
    int32_t Element(const std::string& name) const;
    bool Active(int32_t element) const;
    void StopPlayback();

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    const KeySceneKind& kind_;
    std::unique_ptr<SampleSave> save_;
    int32_t loop_ = 0, clear_ = 0, background_ = 0;
    std::array<int32_t, kSteps> steps_{};
    std::array<int32_t, kKeys> keys_{};
    std::array<int32_t, 20> taktCells_{};
};

using kv_HyperGenerator = KeyScene<HyperGenerator>;
using kv_BassGenerator = KeyScene<BassGenerator>;

}  // namespace kv::shell
