/*
 * Stateless helpers for saving samples and for ending a menu action. They test a wave file against
 * the working format, find an unused numbered name, complete or check typed names, and hand the
 * surface back to the skin. Nothing is kept between calls: the folder's contents alone decide
 * which number is free, so a returned path is not reserved until the caller creates the file.
 */
#include "shell/scenes/ToolBox.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/CaseFolding.h"
#include "common/WavFile.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {

bool WavCheck(const std::string& path) {
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = UINT64_MAX;
    // The common reader takes only 16-bit PCM with one or two channels; the
    // working format's format chunk is the plain 16 bytes.
    if (wav.Open(path, limits) != kv::WavStatus::Ok) return false;
    return wav.Format().sampleRate == 44100 && wav.Layout().formatBytes == 16;
}

std::string SearchSavePath(const std::string& folder, std::string_view kind, std::string& displayLine,
                           std::string_view extension) {
    static constexpr std::string_view kKinds[] = {"hyper", "bass", "groove", "chord", "record", "voice", "effect"};
    bool known = false;
    for (std::string_view k : kKinds) known = known || k == kind;
    if (!known || folder.empty()) return {};
    std::error_code ec;
    // The directory test below decides, not ec: an existing folder passes, while a plain file of
    // that name ends in an empty path.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return {};
    const std::string ext = extension.empty() ? std::string(".wav") : std::string(extension);
    // Counting restarts at 1, so gaps are filled: with bass_001.wav and bass_003.wav present, the
    // result is bass_002.wav and the display line "002 [bass]".
    for (int number = 1; number <= 999; ++number) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%03d", number);
        const std::string path = folder + std::string(kind) + "_" + digits + ext;
        // A name taken by anything (a file, a folder, a dangling link) is taken.
        if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) continue;
        displayLine = std::string(digits) + " [" + std::string(kind) + "]";
        return path;
    }
    // As with the earlier empty returns, displayLine keeps its former text.
    return {};
}

std::string CheckFile4Ext(const std::string& path) {
    return ascii::EndsWithNoCase(path, ".wav") ? path : path + ".wav";
}

std::string TimeToString(int64_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    const int64_t tenths = milliseconds / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters, refusing UTF-8 names.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

void GiveSurfaceBack(SkinEngine& engine, bool quickTips, bool focus) {
    if (quickTips) engine.UniversalBefehl("UB_QuickTipsOn");
    engine.UniversalBefehl("UB_UnLockSurface");
    if (focus) engine.UniversalBefehl("UB_SetFocus");
    engine.UniversalBefehl("UB_MausZeiger");
}

}  // namespace kv::shell
