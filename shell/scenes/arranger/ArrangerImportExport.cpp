// The sample import dialogs with their listening preview, the wave export
// with its free-space and size estimates, and the tools library's exports.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/AtomicFile.h"
#include "common/WavFile.h"
#include "common/WavImport.h"
#include "platform/media/Compressors.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/arranger/ArrangerPaths.h"
#include "shell/scenes/arranger/kv_Arranger.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// Shorter files hold no usable sound.
constexpr int64_t kSmallestImport = 200;
// The longest wave data an import converts (a 32-bit WAV file's limit).
constexpr uint64_t kLongestImportData = uint64_t(1) << 32;
// One bar at the base tempo: 75600 frames of 4 bytes.
constexpr double kBarBytes = 75600.0 * 4;

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
}

// Every occurrence of the key (case ignored) replaced.
std::string ReplaceAll(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = 0; at + key.size() <= text.size();) {
        if (SameName(text.substr(at, key.size()), key)) {
            text.replace(at, key.size(), value);
            at += value.size();
        } else {
            ++at;
        }
    }
    return text;
}

// A whole count from a dialog's text answer; 0 for anything else.
int32_t Count(const std::string& text) {
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > 100000) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

void BindToolLibrary(ArrangerTools& tools, LateLibrary& toolLibrary) {
    using MixerVolFn = int (*)(int*, int*, int);
    using DiskFreeFn = int (*)(const char*);
    tools.mixerVol = [&toolLibrary](int32_t& left, int32_t& right, int32_t flags) {
        const auto fn = toolLibrary.Bind<MixerVolFn>("AMixerVol");
        return fn ? fn(&left, &right, flags) : 1;
    };
    tools.diskFreeMB = [&toolLibrary](const std::string& folder) {
        const auto fn = toolLibrary.Bind<DiskFreeFn>("AGetDiskFreeSpace");
        return fn ? fn(folder.c_str()) : 0;
    };
}

std::string kv_Arranger::FillDiskInfo(const std::string& text) const {
    std::string size;
    if (shell_.exportSizeKB >= 1000) {
        // One decimal, always with a point.
        const int64_t tenths = (static_cast<int64_t>(shell_.exportSizeKB) + 50) / 100;
        size = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
    } else {
        size = std::to_string(shell_.exportSizeKB) + " KB";
    }
    return ReplaceAll(ReplaceAll(text, "##freeDiskSpace##", std::to_string(shell_.freeDiskMB)), "##fileSize##", size);
}

void kv_Arranger::FillExportEstimate() {
    const double kb = std::nearbyint(shell_.bridge->MixLength() * kBarBytes / 1024);
    // The song gets shorter as the tempo rises; no tempo keeps the last estimate.
    if (shell_.tempo == 0 || !std::isfinite(kb)) return;
    const double estimate = std::nearbyint(shell_.baseTempo * kb / shell_.tempo);
    if (std::isfinite(estimate) && std::fabs(estimate) < 2e9) shell_.exportSizeKB = static_cast<int32_t>(estimate);
}

void kv_Arranger::LoadPreviewWindow() {
    if (previewPlayersLoaded_) return;
    if (!wav_Player) wav_Player = tools.newPreview();
    previewPlayersLoaded_ = true;
}

void kv_Arranger::StopPreviews() {
    if (wav_Player) wav_Player->PlayerStop();
    if (mp3_Player) mp3_Player->PlayerStop();
}

void kv_Arranger::Preview(const std::string& file) {
    StopPreviews();
    if (EndsWithNoCase(file, ".mp3")) {
        if (!mp3_Player) mp3_Player = tools.newPreview();
        mp3_Player->PlayerStart(file);
    } else if (EndsWithNoCase(file, ".wav")) {
        if (!wav_Player) wav_Player = tools.newPreview();
        wav_Player->PlayerStart(file);
    }
}

std::string kv_Arranger::PrepareImport(const std::string& file, std::string& why) {
    std::string f = file;
    std::error_code ec;
    if (EndsWithNoCase(f, ".mp3")) {
        // Decoded into a name of its own: an earlier decoded sample of the
        // same name may already be in the pool.
        const std::string name = FileNamePart(f);
        std::filesystem::create_directories(shell_.webWavesFolder, ec);
        const std::string target = FreeFileName(shell_.webWavesFolder, name.substr(0, name.size() - 4), ".wav");
        tools.decodeMp3(f, target);
        tools.doEvents();
        f = target;
    } else {
        // Another encoding, rate or channel count: converted into a name of
        // its own beside the decoded ones; the pool keeps the converted file.
        const std::string name = FileNamePart(f);
        const size_t dot = name.rfind('.');
        std::filesystem::create_directories(shell_.webWavesFolder, ec);
        const std::string target =
            FreeFileName(shell_.webWavesFolder, dot == std::string::npos ? name : name.substr(0, dot), ".wav");
        const WavImportResult converted = ConvertToWorkingFormat(f, target, kLongestImportData);
        if (converted.status == WavImportStatus::Refused) {
            why = converted.why;
            return {};
        }
        if (converted.status == WavImportStatus::Converted) f = target;
    }
    if (!WavCheck(f)) {
        why = "not a WAV file the program reads";
        return {};
    }
    if (FileSize(f) < kSmallestImport) {
        why = "too short";
        return {};
    }
    return f;
}

void kv_Arranger::ImportOk(bool toEditor) {
    const int32_t dialog = toEditor ? UNIDLG_SAMPLEIMPORT_FX_I : UNIDLG_SAMPLEIMPORT_I;
    // A refused file is named with the reason; the import ends there.
    const auto refused = [this](const std::string& chosen, const std::string& why) {
        shell_.engine->UniversalBefehl("UB_MausZeiger");
        if (!m_.message) return;
        SkinEngine& e = *shell_.engine;
        m_.message->answerTo = MessageBox::kNobody;
        m_.message->ShowMessage(
            e.Text("M_TITLE"),
            e.Text("M_IMPORT_REFUSED") + "\r\n" + FileNameAsSkinText(FileNamePart(chosen)) + ": " + why,
            e.Text("M_OK"));
    };
    std::string why;
    if (toEditor) {
        const std::string chosen = DialogCommand(dialog, "GETFILENAME", "0");
        if (!chosen.empty()) {
            const std::string f = PrepareImport(chosen, why);
            if (f.empty()) return refused(chosen, why);
            shell_.importFolder = FolderPart(chosen);
            const int32_t index = tools.insertSample(f, true, "");
            if (m_.sampleEditor) m_.sampleEditor->TakeDropEvent(0, 0, FileNamePart(chosen), index);
        }
        StopPreviews();
        return;
    }
    // A count of 0 (or no number) imports nothing.
    const int32_t count = Count(DialogCommand(dialog, "GETFILENAMECOUNT"));
    for (int32_t i = 0; i < count; ++i) {
        const std::string chosen = DialogCommand(dialog, "GETFILENAME", std::to_string(i));
        const std::string f = PrepareImport(chosen, why);
        // The import ends at the first file refused; the earlier ones stay.
        if (f.empty()) return refused(chosen, why);
        shell_.importFolder = FolderPart(chosen);
        tools.insertSample(f, i == count - 1, "");
    }
    StopPreviews();
}

void kv_Arranger::ExportOk() {
    SkinEngine& e = *shell_.engine;
    std::string path = DialogCommand(UNIDLG_WAVEXPORT_I, "GETSELECTEDFILENAME");
    if (FileNamePart(path).empty()) return;
    // A name of a compressed type exports compressed; any other is a wave.
    const kv::media::Compressor* compressor = kv::media::AudioCompressorForFileName(path);
    if (compressor == nullptr && !EndsWithNoCase(path, ".wav")) path += ".wav";
    e.UniversalBefehl("UB_MausUhr");
    if (m_.message) {
        m_.message->answerTo = MessageBox::kNobody;
        m_.message->ShowEscMessage(e.Text("M_ESC_MIXEXPORT_TITLE"), e.Text("M_ESC_MIXEXPORT_TEXT"));
    }
    // The song is rendered under the temporary's name and replaces the target
    // only when it reads back as a wave of the working format: a failed render
    // never passes for the file, nor destroys an earlier one.
    // The compressed export replaces its target only with a complete file
    // itself.
    AtomicFile staged(path, SavePolicy::UserWork);
    const bool written = compressor != nullptr
                             ? shell_.bridge->CompressedAudioExport(path, std::string(compressor->friendlyName)) == 0
                             : staged.Open() && shell_.bridge->ExportAudioMix(staged.TempPath()) == 0 &&
                                   WavCheck(staged.TempPath()) && staged.Commit();
    if (m_.message) m_.message->escMessage = false;
    if (organizer_) organizer_->SceneSwitch(-1, {});
    e.SceneResetModal();
    e.UniversalBefehl("UB_UpdateWindow");
    e.UniversalBefehl("UB_MausZeiger");
    if (!written) {
        if (m_.message) {
            m_.message->answerTo = MessageBox::kNobody;
            m_.message->ShowMessage(e.Text("M_TITLE"), e.Text("M_EXPORT_FAILED"), e.Text("M_CLOSE"));
        }
        return;
    }
    shell_.songName = FileNamePart(path);
    shell_.exportFolder = FolderPart(path);
}

void kv_Arranger::SpeechTextSave(const std::string& path) {
    // Written under the temporary's name and put in place only when written: a
    // failed write keeps the old text.
    AtomicFile staged(path, SavePolicy::UserWork);
    if (staged.Open() && m_.voiceGenerator->SaveSpeachToFile(staged.TempPath()) && FileSize(staged.TempPath()) >= 0)
        staged.Commit();
}

}  // namespace kv::shell
