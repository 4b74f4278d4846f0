#pragma once
// The animation element (type keyword ANIMATION): draws nothing in its scene.
// It owns a hidden form, kVAnim, placed as a child of the scene window over
// the element's rectangle at every Paint, that carries the animation control.
// A host that holds the element starts and stops the animation and names the
// object that then receives "AN_TIMEREVENT" every 100 ms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Types.h"
#include "skin/elements/AnimControl.h"
#include "skin/elements/ElementPairs.h"
#include "skin/engine/ZkElement.h"

namespace kv::window {
class WindowLayer;
}

namespace kv::skin {

class ZkAnimator2;
class ZkBitmap;
class ZkCommunicationObject;
class ZkInterface;
class ZkPersistanceMaster2;

class kVAnim {
public:
    static constexpr uint32_t kTickMs = 100;

    explicit kVAnim(window::WindowLayer* layer);
    ~kVAnim();
    kVAnim(const kVAnim&) = delete;
    kVAnim& operator=(const kVAnim&) = delete;

    void CreateElement(ZkAnimator2& Animator, const std::string& applikationspfad);
    void SetParentobject(ZkAnimator2* caller) { parent_ = caller; }
    void SetComObject(ZkCommunicationObject* komobject) { host_ = komobject; }
    void SetInterface(ZkInterface* interfaceobject) { interface_ = interfaceobject; }
    void StarteAnimation();
    void StoppeAnimation();
    void UnloadAll();

    // The form's window over rect of parent, made on the first call; never shown.
    void Place(window::WindowId parent, int32_t left, int32_t top, int32_t width, int32_t height);
    void Hide();

    window::WindowId Window() const { return window_; }
    const AnimControl& Control() const { return control_; }
    bool TimerOn() const { return timerOn_; }

private:
    // The timer: a posted call that looks at the layer's clock at every pump
    // while the timer is on.
    void Arm();
    void Poll(uint64_t generation);

    window::WindowLayer* layer_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
    AnimControl control_;
    ZkAnimator2* owner_ = nullptr;
    ZkAnimator2* parent_ = nullptr;
    ZkCommunicationObject* host_ = nullptr;
    ZkInterface* interface_ = nullptr;
    std::string applicationPath_;
    bool timerOn_ = false;
    uint32_t due_ = 0;
    // Bumped when the timer stops or the form goes, so calls still posted do nothing.
    uint64_t generation_ = 0;
    std::shared_ptr<kVAnim*> self_;
};

class ZkAnimator2 : public ZkElement {
public:
    ZkAnimator2();
    ~ZkAnimator2() override;

    void CreateElement(ZkElementContext& context) override;
    void SetInterface(ZkInterface* interfaceobject) override;
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void PushMe(bool DoCalls = true) override;
    void ActivateDragDrop(bool dragdrop) override { dragDropEnabled_ = dragdrop; }
    std::string GetSpecialValue(const std::string& key) override { return specials_.ValueOf(key); }
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    void AddSpecial(const std::string& name, const std::string& value) { specials_.Add(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.Add(name, value); }
    int32_t StartAnimation();
    int32_t StopAnimation();
    int32_t SetComunicationObject(ZkCommunicationObject* kom);

    kVAnim* Anim() const { return anim_.get(); }
    int32_t AnimatorState() const { return animatorState_; }
    const std::string& ApplicationPath() const { return applicationPath_; }

private:
    bool CheckAnimatorHit(int32_t x, int32_t y) const;

    std::string applicationPath_;
    int32_t animatorState_ = 0;
    bool dragDropEnabled_ = false;
    ElementPairs specials_, shortcuts_;
    std::vector<std::unique_ptr<ZkBitmap>> surfaces_;
    ZkInterface* interface_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    window::WindowLayer* layer_ = nullptr;
    std::unique_ptr<kVAnim> anim_;
};

}  // namespace kv::skin
