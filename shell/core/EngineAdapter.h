/*
 * Gives the shell's scenes one interface to the skin engine, so that they depend on SkinEngine and
 * not on the engine's own class. Calls go to the engine held in e_, while cursor, key and mouse
 * button state as well as the helper windows come from the window layer. Short forwards are
 * written inline and the rest is spread over source files by subject. Besides the two references
 * the adapter owns a key receiver, a drag icon window and one wrapper per wave display, each made
 * when first needed.
 */
#pragma once
// The shell's engine interface over the real skin engine.
#include <functional>
#include <map>
#include <memory>

#include "platform/window/WindowLayer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/WaveDisplay.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::shell {

class EngineAdapter : public SkinEngine {
public:
    EngineAdapter(skin::ZkAppMaster2& engine, window::WindowLayer& layer);
    // Defined in the source file, where KeyReceiver is a complete type; the unique_ptr member
    // could not delete it from here.
    ~EngineAdapter() override;
    // A copy would hold the same window ids and destroy those windows a second time.
    EngineAdapter(const EngineAdapter&) = delete;
    EngineAdapter& operator=(const EngineAdapter&) = delete;

    // ---- the sample editor (EngineAdapterEditor.cpp)
    void LoadSample(int32_t element, const std::string& path) override;
    // Null for element 0 and for elements without a wave control. The adapter owns the object
    // returned, so callers must not delete it, and repeated calls for one element give the same
    // pointer.
    WaveDisplay* WaveEditorControl(int32_t element) override;
    void TimeAndTune_SetValues(int32_t element, double x, double y, int32_t knob) override;

    int32_t SetFlags(const std::string& flags) override { return e_.SetFlags(flags); }
    int32_t Init(const std::string& ini, const std::string& appName, const std::string& appPath, bool onBlack) override;
    int32_t EndIntro() override { return e_.BeendeIntro(); }
    std::string ApplicationSpecial(const std::string& key) override;
    std::string Text(const std::string& key) override { return e_.GetKonstante(key); }

    int32_t SceneCount() override { return e_.GetSceneNumber(); }
    // Indices run from 1; an index out of range or a scene without a record gives an empty name.
    std::string SceneName(int32_t sceneIndex) override;
    int32_t LoadSources(int32_t sceneIndex) override;
    int32_t PaintScene(int32_t sceneIndex) override;
    void SetScene(int32_t parent, const std::vector<int32_t>& children) override { e_.SetScene(parent, children); }
    int32_t SceneSetModal(int32_t sceneIndex) override { return e_.Scene_SetSceneModal(sceneIndex); }
    int32_t SceneResetModal() override { return e_.Scene_ResetSceneModal(); }
    int32_t SceneResetPos(int32_t sceneIndex) override { return e_.Scene_ResetScenePos(sceneIndex); }
    // The handle is the layer's reference to the window cast to an integer, not a window id, and
    // must be turned back the same way.
    uint64_t SceneWindowHandle(int32_t sceneIndex) override;
    // One per adapter: a second call gives the same window the new onKey.
    uint64_t KeyReceiverWindow(std::function<void(int32_t keyCode)> onKey) override;

    int32_t ElementIndex(const std::string& name) override;
    void PushButton(int32_t element) override;
    void SetButtonState(int32_t element, const std::string& state, bool paint) override;
    void SetButtonStateSilent(int32_t element, const std::string& state, bool paint) override;
    std::string GetButtonState(int32_t element) override;
    void SetElementVisible(int32_t element, bool visible) override;
    void SetText(int32_t element, const std::string& text, const std::string& colour,
                 const std::string& state) override;
    void RefreshElement(int32_t element) override;
    std::string TextEditGetText(int32_t element) override;
    void TextEditSetTextSilent(int32_t element, const std::string& text) override;
    std::string ElementSpecial(int32_t element, const std::string& key) override;
    // Left, top, width and height, each asked of the engine separately.
    Rect4 ElementRect(int32_t element) override;
    int32_t GetScrollerValue(int32_t element) override;
    void SetScrollerValueSilent(int32_t element, int32_t value, bool paint) override;

    // Integer results come back unchanged, true as -1, and anything else as 0.
    int32_t UniversalBefehl(const std::string& command, const std::vector<int32_t>& values) override;
    void MainLoop() override;
    void CursorPos(int32_t& x, int32_t& y) override;
    // Answered by the window layer from its key state, without asking the engine.
    bool KeyDown(int32_t keyCode) override { return layer_.KeyDown(keyCode); }
    int32_t WritePersistence() override { return e_.PersistenzSchreiben(); }
    void Minimize() override;

    // ---- the chosen screen level
    std::string GetGrafikStr() override { return e_.GetGrafikStr(); }

    // ---- transport repeats
    bool LeftButtonDown() override { return (layer_.ButtonState() & window::kButtonLeft) != 0; }
    // (EngineAdapterSongState.cpp)
    std::string GetPersistantValue(const std::string& key, int32_t set) override;
    // The set comes before the key here, while GetPersistantValue takes the key first. Without a
    // persistence object the value is dropped silently.
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override;
    std::string GetPersistanceString(int32_t set) override;
    // False when the engine has no persistence object, and also when that object reports failure.
    bool SetPersistanceString(int32_t set, const std::string& text) override;
    void AnimationSetPhase(int32_t element, int32_t phase) override;

    // ---- mixer (EngineAdapterMixer.cpp)
    void SetScrollerValue(int32_t element, double value) override;
    void ComboBox2_AddElement(int32_t element, const std::string& text) override;
    void ComboBox2_SetSelectedIndex(int32_t element, int32_t listIndex) override;
    void ComboBox2_SetSelectedIndexSilent(int32_t element, int32_t listIndex) override;
    void ComboBox2_SetText(int32_t element, const std::string& text, const std::string& colour) override;
    std::string ComboBox2_GetItemText(int32_t element, int32_t listIndex) override;
    // ---- lists (EngineAdapterLists.cpp)
    int32_t List_AddElement(int32_t list, const std::string& text) override;
    int32_t List_DeleteElement(int32_t list, int32_t entry) override;
    std::string List_GetElement(int32_t list, int32_t entry) override;
    int32_t List_GetListCount(int32_t list) override;
    int32_t List_GetElementsVisible(int32_t list) override;
    int32_t List_GetTopElement(int32_t list) override;
    int32_t List_SetTopElement(int32_t list, int32_t entry) override;
    int32_t List_GetSelectedIndex(int32_t list) override;
    void List_SetSelectedIndex(int32_t list, int32_t entry) override;
    void List_SetSelectedIndexSilent(int32_t list, int32_t entry) override;
    std::string TextEdit_GetSelectedText(int32_t element) override;
    // ---- arranger scene (EngineAdapterArranger.cpp)
    int32_t PopupScroller_Popup(int32_t element) override;
    int32_t ContextMenu_PopupContextMenu(int32_t element, int32_t contextIndex) override;
    bool OpenDocumentFile(const std::string& relativePath) override { return e_.OpenDocumentFile(relativePath); }
    bool OpenWebAddress(const std::string& address) override { return e_.OpenWebAddress(address); }
    // ---- universal file dialogs (EngineAdapterDialog.cpp)
    std::string UNIDialogbefehl(int32_t element, const std::string& command, const std::string& value1,
                                const std::string& value2) override;
    // ---- scene placement
    int32_t GetCenterX() override;
    int32_t GetCenterY() override;

private:
    // Declared here and defined in EngineAdapter.cpp, which keeps the window handler's details out
    // of this header.
    class KeyReceiver;

    // Not owned; the engine has to outlive the adapter and the wave display wrappers, which refer
    // to its elements.
    skin::ZkAppMaster2& e_;
    window::WindowLayer& layer_;
    // Owns the handler that the layer knows by raw pointer, so it may be freed only after the
    // receiver's window is destroyed.
    std::unique_ptr<KeyReceiver> keyReceiver_;
    // Stays kNoWindow until a receiver window has been created; the destructor uses it to decide
    // whether there is one to destroy.
    window::WindowId keyReceiverId_ = window::kNoWindow;
    // The wave displays' controls as the scenes see them, by element.
    std::map<int32_t, std::unique_ptr<WaveDisplay>> displays_;

public:
    // ---- sample pool (EngineAdapterPool.cpp)
    int32_t CalcKoordinate(int32_t koordinateValue, int32_t xResolution) override;
    int32_t SamplePool_CallContextmenu(int32_t element, int32_t contextIndex) override;
    // Left and top come from the engine, width and height from the scene's record. The rectangle
    // is empty for an index outside 1 to the scene count or for a missing record.
    Rect4 SceneRect(int32_t sceneIndex) override;

    // ---- the drag icon (EngineAdapterDragIcon.cpp)
    void ShowDragIcon(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t x,
                      int32_t y) override;
    // Keeps the icon's size and changes its position; does nothing while no icon window exists.
    void MoveDragIcon(int32_t x, int32_t y) override;
    // May be called at any time: it checks that the window still exists and clears the id either
    // way.
    void HideDragIcon() override;

private:
    // At most one icon exists, since ShowDragIcon hides the previous one before creating its own.
    // It stays kNoWindow after a call whose size is not positive or does not match the pixel
    // count.
    window::WindowId dragIcon_ = window::kNoWindow;

    // ---- idle passes (EngineAdapterIdle.cpp)
public:
    // The engine marks "nothing due" with its own constant, which is exchanged here for the one of
    // the shell's interface; other values are milliseconds passed on unchanged.
    uint32_t MsUntilDue() override;

    // ---- generator grids and rulers (EngineAdapterSongState.cpp)
    void SetDrumMatrixElement(int32_t element, int32_t x, int32_t y, int32_t state) override;
    void PlayMe(int32_t element, double t, double barWidth) override;
    void StopMe(int32_t element) override;
};

}  // namespace kv::shell
