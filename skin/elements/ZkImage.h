#pragma once
// The image element: a picture file shown in a form of its own, a child
// window of the scene window at the element's rectangle. The picture is
// stretched to the form inside a one-pixel frame; the form's background
// colour shows where no picture is loaded. The form takes the mouse so that
// clicks on the picture reach neither the element nor the scene, and hands
// drops on to the scene window beneath, which reports them as drops on the
// scene.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/picturekit/PictureSurface.h"
#include "platform/gfx2d/Surface.h"
#include "platform/window/Types.h"
#include "skin/elements/RecordElement.h"

namespace kv::skin {

// A colour text "&H..." (hex digits, an optional trailing "&") as 0x00BBGGRR,
// or nothing when it is not one. A number with the top bit set names a system
// colour by its low byte and answers that colour.
std::optional<uint32_t> ParseColourText(const std::string& text);
// The system colours every host form shares (0x00BBGGRR), by index; black for
// an index without one.
uint32_t SystemColour(int32_t index);

class ZkImage;

// The element's form: the window, its background colour and its picture.
class ZkImageForm : public window::WindowHandler {
public:
    ZkImageForm(ZkImage& owner, window::WindowLayer& layer, window::WindowId parent, const gfx2d::Rect& rect);
    ~ZkImageForm() override;
    ZkImageForm(const ZkImageForm&) = delete;
    ZkImageForm& operator=(const ZkImageForm&) = delete;

    void Place(const gfx2d::Rect& rect);
    void Show(bool visible);
    // False (and the background as it was) for a text that is no colour.
    bool SetBGColor(const std::string& colour);
    // False (and the picture as it was) when the file cannot be read as a picture.
    bool BitmapinPicture(const std::string& path);
    void UnloadAll() { owner_ = nullptr; }

    window::WindowId Hwnd() const { return id_; }
    uint32_t Background() const { return background_; }
    bool HasPicture() const { return picture_ != nullptr; }

    void OnDrop(const window::DropEvent& e) override;

private:
    void Redraw();

    ZkImage* owner_;
    window::WindowLayer& layer_;
    window::WindowId id_ = window::kNoWindow;
    uint32_t background_ = 0;  // 0x00BBGGRR
    std::unique_ptr<gfx::PictureSurface> picture_;
};

class ZkImage : public RecordElement {
public:
    ZkImage() = default;
    ~ZkImage() override;

    std::string BackgroundColor = "&H000000";
    bool DragDropEnabled = false;

    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void Paint() override;
    void SetElementVisible(bool visiblestate) override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = false) override;
    void ActivateDragDrop(bool dragdrop) override { DragDropEnabled = dragdrop; }
    std::string GetSpecialValue(const std::string& key) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    void Load_Picture(const std::string& picPath) override;
    void ImageSetBGColor(const std::string& newBGColor) override;
    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }

    ZkImageForm* HostForm() const { return form_.get(); }
    ZkSceneWindow* SceneWindow() const { return canvas_; }

private:
    std::unique_ptr<ZkImageForm> form_;
    std::vector<std::pair<std::string, std::string>> specials_{{}}, shortcuts_{{}};
};

}  // namespace kv::skin
