#pragma once
// The chooser's window: borderless, centred, the background, the picture
// and the flags drawn from BMP files, the hand pointer over a flag, a click
// on a flag to choose, Esc or F4 to ask before quitting.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx2d/Surface.h"
#include "platform/window/WindowLayer.h"
#include "setup/language/ChooserLaunch.h"
#include "setup/language/LocaleSet.h"

namespace kv::setup {

// A BMP file (uncompressed, 1 to 32 bits) as a 32-bit surface; none when
// it cannot be read. With transparent set, pixels of that colour
// (0xRRGGBB) get alpha 0.
std::optional<gfx2d::Surface> LoadBmpFile(const std::filesystem::path& path,
                                          std::optional<uint32_t> transparent = std::nullopt);

inline constexpr const char* kQuitQuestion = "Do you really want to quit the program?";
inline constexpr const char* kQuitTitle = "Exit program";

class ChooserWindow final : public window::WindowHandler {
public:
    ChooserWindow(window::WindowLayer& layer, const LocaleSet& set, ChooserPlace place, Launcher& launcher);
    ~ChooserWindow() override;
    ChooserWindow(const ChooserWindow&) = delete;
    ChooserWindow& operator=(const ChooserWindow&) = delete;

    // Shows the window and runs until a flag is chosen or quitting is
    // confirmed.
    void Run();

    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnCloseRequest() override;

private:
    void Draw();
    void AskQuit();

    window::WindowLayer& layer_;
    LocaleSet set_;
    ChooserPlace place_;
    Launcher& launcher_;
    window::WindowId id_ = window::kNoWindow;
    std::optional<gfx2d::Surface> hand_;
    bool overFlag_ = false;
    bool done_ = false;
};

}  // namespace kv::setup
