// Keys for trying the arranger out, which a user never meets: they work only
// under the debug switch.
#include <filesystem>
#include <system_error>

#include "kv/settings/UserFolders.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "platform/window/KeyCodes.h"

namespace kv::trackview {

bool CArrangerWindow::SpySwitchOn() {
    std::error_code error;
    return std::filesystem::exists(settings::programFolder() / "spy", error) ||
           std::filesystem::exists(settings::userConfigFolder() / "spy", error);
}

bool CArrangerWindow::TestKey(int32_t keyCode) {
    namespace vk = window::vk;
    const bool q = keyCode == vk::kLetterA + ('Q' - 'A'), e = keyCode == vk::kLetterA + ('E' - 'A');
    const bool zero = keyCode == vk::kDigit0;
    if ((!q && !e && !zero) || !SpySwitchOn()) return false;
    if (q) {
        // Only the window goes: the module lives on and can make it again.
        Destroy();
    } else if (e) {
        // Behind the song's back: the song keeps the tracks the view forgets.
        area_.group->DeselectMembers();
        area_.group->ClearMembers();
        module_.Stack().EmptyAll();
    } else {
        const int32_t height = testHeight_;
        testHeight_ = height - 10 >= 1 ? height - 10 : 1;
        Move(120, 120, 800, height);
    }
    return true;
}

}  // namespace kv::trackview
