// Keys for trying the arranger out, which a user never meets: they work only
// under the debug switch.
#include <filesystem>
#include <system_error>

#include "kv/settings/UserFolders.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/framework/Services.h"
#include "platform/window/KeyCodes.h"

namespace kv::trackview {

bool CArrangerWindow::SpySwitchOn() {
    std::error_code error;
    return std::filesystem::exists(settings::ProgramFolder() / "spy", error) ||
           std::filesystem::exists(settings::UserConfigFolder() / "spy", error);
}

bool CArrangerWindow::TestKey(int32_t keyCode) {
    namespace vk = window::vk;
    const bool q = keyCode == vk::kLetterA + ('Q' - 'A'), e = keyCode == vk::kLetterA + ('E' - 'A');
    const bool zero = keyCode == vk::kDigit0;
    const bool digit = keyCode >= vk::kDigit0 + 1 && keyCode <= vk::kDigit0 + 9;
    const bool k = keyCode == vk::kLetterA + ('K' - 'A'), l = keyCode == vk::kLetterA + ('L' - 'A');
    const bool x = keyCode == vk::kLetterA + ('X' - 'A');
    if ((!q && !e && !zero && !digit && !k && !l && !x) || !SpySwitchOn()) return false;
    if (digit) {
        // Fly-in n - 1 of the view's row; 8 then shows the row of index 1
        // at the top, 9 gives the camera a new glide length.
        const int n = keyCode - vk::kDigit0;
        StartFlyIn(n - 1);
        if (n == 8) ShowTrack(1);
        if (n == 9) camera_.Motion().SetSmoothingLength(FrameworkRand() % 50 + 1);
    } else if (k) {
        StartFlyIn(FrameworkRand());
    } else if (l) {
        StartFlyIn(-1);
    } else if (x) {
        ToggleRecording();
    } else if (q) {
        // Only the window goes: the module lives on and can make it again.
        Destroy();
    } else if (e) {
        // Behind the song's back: the song keeps the tracks the view forgets.
        area_.group->DeselectMembers();
        area_.group->ClearMembers();
        module_.Stack().EmptyAll();
        LayoutChanged();
    } else {
        const int32_t height = testHeight_;
        testHeight_ = height - 10 >= 1 ? height - 10 : 1;
        Move(120, 120, 800, height);
    }
    return true;
}

}  // namespace kv::trackview
