// Samples into and out of the editor: a sample of the database dropped on
// the editor (or restored) becomes the edited sample or the vocoder's
// carrier; the edited sample, with its effects, is saved under a name the
// user confirms into the effect folder and listed among the user's sounds.
#include <filesystem>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "common/WavFile.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/editor/EditorNumbers.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/WaveDisplay.h"
#include "shell/state/allSamples.h"

namespace kv::shell {
namespace {

namespace fs = std::filesystem;

// The display's texts of the FXBOX scene.
constexpr size_t kEditorDisplay = 2;

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the file is a whole wave of the working format with that many frames.
bool IsSavedSample(const std::string& path, int32_t frames) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = static_cast<uint64_t>(frames) * 4 + 1;
    if (frames <= 0 || wav.Open(path, limits) != WavStatus::Ok) return false;
    const WavFormat& f = wav.Format();
    return f.sampleRate == 44100 && f.channels == 2 && f.bitsPerSample == 16 &&
           wav.Frames() == static_cast<uint64_t>(frames);
}

}  // namespace

void kv_SampleEditor::Report(const char* key, const std::string& detail) {
    lastFailure_ = key;
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    box->answerTo = MessageBox::kNobody;
    const std::string text = e.Text(key);
    box->ShowMessage(e.Text("M_TITLE"), detail.empty() ? text : text + "\r\n" + detail, e.Text("M_OK"));
}

std::string kv_SampleEditor::UnpackedFile(int32_t slot, const char* fileName) {
    allSamples* samples = modules_.samplePool ? modules_.samplePool->Samples() : nullptr;
    if (!samples || shell_.downloadFolder.empty()) return {};
    std::error_code ec;
    fs::create_directories(shell_.downloadFolder, ec);
    const std::string target = shell_.downloadFolder + "/" + fileName;
    // A display may still map the file of the last unpack: the new one is
    // written beside it and renamed into place, never rewritten in place.
    const std::string fresh = target + ".new";
    if (samples->DecompressSample(slot, fresh) != 1 || !fs::exists(fresh, ec)) {
        fs::remove(fresh, ec);
        return {};
    }
    fs::rename(fresh, target, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return {};
    }
    return target;
}

void kv_SampleEditor::TakeDropEvent(int32_t, int32_t y, const std::string& name, int32_t slot) {
    if (!resolved_) return;
    allSamples* samples = modules_.samplePool ? modules_.samplePool->Samples() : nullptr;
    if (!samples || slot <= 0 || static_cast<size_t>(slot) >= samples->RecordTable.size()) return;
    const SampleRecord& record = samples->RecordTable[static_cast<size_t>(slot)];
    if (record.recordNo == 0) return;
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;

    // The vocoder page's scene: a drop below its top edge is a carrier.
    bool carrier = y == -1;
    if (!carrier && SameName(actualSubScene, "VOCODER") && organizer_) {
        const int32_t top = e.GetCenterY() + e.SceneRect(organizer_->GetSceneIndex("MAIN")).top +
                            e.SceneRect(organizer_->GetSceneIndex("VOCODER")).top;
        carrier = top < y;
    }
    std::string file = record.path;
    if (file.empty()) {
        // Let go of the file the last unpack left, then unpack afresh.
        if (carrier)
            b.VocoderSetSound("");
        else if (WaveDisplay* w = Wave())
            w->UserFunction("CloseAndEmptyButHoldGrafix");
        file = UnpackedFile(slot, carrier ? "zrkEditTemp2.wav" : "zrkEditTemp1.wav");
        if (file.empty()) {
            Report("M_SAMPLE_LOAD_FAILED", name);
            return;
        }
    }
    if (carrier) {
        b.VocoderSetSound(file);
        if (WaveDisplay* w = vocoderCarrierWave_) {
            w->LoadMix(file);
            w->UserFunction("CloseAndEmptyButHoldGrafix");
        }
        const int32_t text = Element("FX_NAME_TEXT");
        e.SetText(text, name, "", "");
        e.RefreshElement(text);
        vocoderSampleName = name;
        return;
    }
    LoadMain(file, name);
}

void kv_SampleEditor::LoadMain(const std::string& file, const std::string& name) {
    SkinEngine& e = *shell_.engine;
    // The player may not read the buffer while the control writes it.
    StopFirst();
    WaveDisplay* w = Wave();
    if (!w) return;
    w->UserFunction("CloseAndEmptyButHoldGrafix");
    const int32_t rate = w->LoadMix(file) == 1 ? w->UserFunction("GetFrequency") : 0;
    if (rate <= 0) {
        // What was shown and kept stays: the names, the stored last sample.
        Report("M_SAMPLE_LOAD_FAILED", name);
        e.UniversalBefehl("UB_MausZeiger");
        return;
    }
    streamStart = -1;
    shell_.bridge->EditorSet(EditorWhole::SampleRate, rate);
    UpDateScrollerFromEditor();
    const int32_t nameText = e.ElementIndex("MA_DISPLAY_NAME");
    e.SetText(nameText, name, "", "");
    e.RefreshElement(nameText);
    shell_.displayTexts[kEditorDisplay].name = name;
    const double frames = w->UserFunction("GetLengthSamples");
    const std::string time = TimeToString(RoundEven(frames / rate * 1000.0));
    const int32_t timeText = e.ElementIndex("MA_DISPLAY_TIME");
    e.SetText(timeText, time, "", "");
    e.RefreshElement(timeText);
    shell_.displayTexts[kEditorDisplay].time = time;
    e.SetPersistantValue(2, "fxSamName", name);
    StreamEditSample();
    e.UniversalBefehl("UB_MausZeiger");
}

void kv_SampleEditor::AskSampleName() {
    MessageBox* box = modules_.message;
    if (!box || shell_.UserDataFolder.empty()) return;
    SkinEngine& e = *shell_.engine;
    const std::string folder = shell_.UserDataFolder + "/EFFECSAV/";
    std::string displayLine;
    savePath = SearchSavePath(folder, "effect", displayLine);
    if (savePath.empty()) {
        Report("M_RECSAV_FULL");
        return;
    }
    saveFolder = folder;
    box->answerTo = 6;
    box->ShowEdit(e.Text("M_SAMPLE_NAME"), e.Text("M_CHANGE_SAMPLE_NAME_1") + "\r\n" + e.Text("M_CHANGE_SAMPLE_NAME_2"),
                  FileNameOf(savePath), e.Text("M_OK"), savePath, e.Text("M_QUIT"));
}

void kv_SampleEditor::DLT001_SampleName_Answer(int32_t answer, const std::string& newName) {
    lastFailure_.clear();
    if (answer != 1 || savePath.empty()) return;
    std::string path = savePath;
    if (!newName.empty() && !ascii::EqualNoCase(newName, FileNameOf(savePath))) {
        // A typed name names a file of the effect folder and nothing else.
        if (!IsPlainFileName(newName)) {
            Report("M_SAMPLE_NAME_INVALID", newName);
            return;
        }
        path = CheckFile4Ext(saveFolder + newName);
    }
    SkinEngine& e = *shell_.engine;
    e.UniversalBefehl("UB_MausUhr");
    const bool saved = SaveEditedSample(path);
    e.UniversalBefehl("UB_MausZeiger");
    if (!saved) {
        Report("M_SAVE_SAMPLE_FAILED");
        return;
    }
    savePath = path;
    const std::string shown = FileNameOf(path);
    shell_.displayTexts[kEditorDisplay].name = shown;
    const int32_t nameText = e.ElementIndex("MA_DISPLAY_NAME");
    e.SetText(nameText, shown, "", "");
    e.RefreshElement(nameText);
    // A sample saved over one of the user's own stays one record of the pool.
    if (allSamples* samples = modules_.samplePool ? modules_.samplePool->Samples() : nullptr) {
        for (const SampleRecord& r : samples->RecordTable)
            if (r.recordNo != 0 && r.path == path) {
                samples->Refresh();
                return;
            }
    }
    if (!shell_.insertSample || shell_.insertSample(path).index == 0) Report("M_SAVE_SAMPLE_FAILED");
}

bool kv_SampleEditor::SaveEditedSample(const std::string& path) {
    // The buffer holds what was streamed last: the edits since go in first.
    if (!StreamEditSample()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    AtomicFile file(path, SavePolicy::UserWork);
    if (!file.Open()) return false;
    // The file of that name is replaced only by a whole new sample.
    if (shell_.bridge->EditSaveSample(file.TempPath()) == 0 && IsSavedSample(file.TempPath(), streamLength) &&
        file.Commit())
        return true;
    file.Abandon();
    return false;
}

}  // namespace kv::shell
