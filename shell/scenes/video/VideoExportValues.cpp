// The video export's typed values, its target path and its information text.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/CaseFolding.h"
#include "shell/scenes/video/kv_VideoExport.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {
namespace {

// A typed number (spaces around it allowed), rounded half to even; nothing
// for any other text.
std::optional<int32_t> Typed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    const double v = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
    return static_cast<int32_t>(std::nearbyint(v));
}

int32_t Multiple16(int32_t v) { return 16 * static_cast<int32_t>(std::nearbyint(v / 16.0)); }

bool FolderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

}  // namespace

void kv_VideoExport::TakeValues(int32_t elementIndex) {
    if (elementIndex == 0 || !resolved_) return;
    SkinEngine& e = *shell_.engine;
    if (elementIndex == PATH_I) {
        finalPath = e.TextEditGetText(PATH_I);
        CheckFinalPath();
        return;
    }
    const std::optional<int32_t> typed = Typed(e.TextEditGetText(elementIndex));
    if (elementIndex == A_WIDTH_I) {
        // Only a multiple of 16 is kept.
        const int32_t w16 = typed ? Multiple16(*typed) : kDefaultWidth;
        userWidth = !typed ? kDefaultWidth : w16 >= 640 ? 640 : w16 > 160 ? w16 : 160;
        SetField(A_WIDTH_I, userWidth);
    } else if (elementIndex == A_HEIGHT_I) {
        // The height keeps what was typed between the limits.
        const int32_t h16 = typed ? Multiple16(*typed) : kDefaultHeight;
        userHeight = !typed ? kDefaultHeight : h16 >= 480 ? 480 : h16 > 120 ? *typed : 120;
        SetField(A_HEIGHT_I, userHeight);
    } else if (elementIndex == A_FRAMERATE_I) {
        userFPS = !typed ? kDefaultFps : *typed > 49 ? 50 : *typed <= 1 ? 1 : *typed;
        SetField(A_FRAMERATE_I, userFPS);
    } else {
        return;
    }
    ShowInfo();
}

void kv_VideoExport::CheckFinalPath() {
    const size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    if (FolderExists(folder)) {
        // The folder alone names no file: the default name goes into it.
        if (file.empty()) file = DefaultTarget().substr(shell_.videoFolder.size());
        if (!(file.size() > 4 && ascii::EndsWithNoCase(file, ".avi"))) file += ".avi";
        finalPath = folder + file;
        shell_.videoFolder = folder;
    } else {
        // A folder that is not there would only fail the export; the video
        // folder stays where it was, so that the default can be written.
        finalPath = DefaultTarget();
    }
    shell_.engine->TextEditSetTextSilent(PATH_I, finalPath);
}

std::string kv_VideoExport::DefaultTarget() const {
    std::string song = shell_.displayTexts[1].name;
    if (ascii::EndsWithNoCase(song, ".mix")) song.resize(song.size() - 4);
    if (song.empty()) song = shell_.songName;
    return shell_.videoFolder + song + "_Video.avi";
}

std::string kv_VideoExport::TempFolder() const {
    std::string folder = shell_.downloadFolder.empty() ? shell_.programFolder : shell_.downloadFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string kv_VideoExport::InfoText() const {
    return widthText_ + ": " + std::to_string(userWidth) + " PX\r\n" + heightText_ + ": " + std::to_string(userHeight) +
           " PX\r\n" + framesText_ + ": " + std::to_string(userFPS) + " FPS\r\n" + colourText_ + ": 24 BIT";
}

void kv_VideoExport::ShowInfo() { SetText(Element("VE_TEXT"), InfoText()); }

}  // namespace kv::shell
