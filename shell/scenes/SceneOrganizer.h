#pragma once
// The scene organizer: the scene list, loading and painting scenes once, the
// scene sets on the screen with the message box laid over them, the scene
// change that the scene buttons trigger, the arranger window's layout per
// scene and the closing of the credits.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer {
public:
    static constexpr int32_t kChildSlots = 10;
    // Child slot 9 belongs to the message box.
    static constexpr int32_t kMessageSlot = 9;
    using Children = std::array<int32_t, kChildSlots>;

    SceneOrganizer(ShellState& shell, SceneModules modules);
    // The box is made with the organizer it lays itself over.
    void SetMessageBox(MessageBox* box) { m_.message = box; }

    // ---- properties other modules read and write
    bool scrollOff = false;
    std::string actualScene;
    bool mixerInUse = false;
    bool poolInUse = false;
    bool noPlay = false;
    bool poolButtonHidden = false;
    int32_t lastButton = 0;
    int32_t displayMode = 0;
    int32_t lockX = 0, lockY = 0;

    // ---- scene list, loading, painting
    int32_t GetScenes();
    int32_t GetSceneIndex(const std::string& sceneName) const;
    void SzeneLaden(int32_t sceneIndex, bool init);
    int32_t LoadSceneSources(int32_t sceneIndex);
    int32_t PaintSzene(int32_t sceneIndex);
    int32_t LoadScene(const std::string& sceneName);
    bool IsLoaded(int32_t sceneIndex) const;
    int32_t SceneCount() const { return static_cast<int32_t>(names_.size()); }

    // ---- scene sets and the modal return
    // indexParent -1: show the remembered set again, with the message box as
    // child 9 (showTheMessage) or without it.
    int32_t SceneSwitch(int32_t indexParent, const Children& children, bool showTheMessage = false);
    const std::array<int32_t, 11>& SceneSet() const { return sceneSet_; }

    // ---- scene change
    int32_t SzenenUmschalten(const std::string& sceneName);
    void StopAllPlayers(const std::string& target);
    void ShowCaption(int32_t button);
    void ShowDisplayTexts(const std::string& sceneName);

    // ---- arranger layout
    int32_t JustDoIt(const std::string& newScene);
    void MoveArrangerToScene(const std::string& sceneName, int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t HowToCallIt(const std::string& scene);

    // ---- credits
    int32_t DestroyImpressum();

private:
    int32_t ElementIndex(const std::string& name) const;
    void Push(const std::string& name);
    void SetVisible(const std::string& name, bool visible);
    void SetSilent(const std::string& name, const std::string& state);
    void SetPassive(const std::string& name);
    void ClosePool();
    // The children of the work set of actualScene.
    std::vector<int32_t> WorkChildren() const;
    // Shows "MAIN" with these children (extra ones after the work set).
    void ShowMainWith(std::vector<int32_t> children, bool withPool = false);
    void ShowWorkSet(std::vector<int32_t> extra = {}, bool withPool = false);
    void WorkScene(const std::string& target);

    ShellState& shell_;
    SceneModules m_;
    std::vector<std::string> names_;        // index - 1
    std::map<std::string, int32_t> index_;  // upper-case name to index
    std::vector<bool> loaded_;              // index - 1
    std::array<int32_t, 11> sceneSet_{};    // 0..9 children, 10 parent
};

}  // namespace kv::shell
