/*
 * Saves a generator's pattern as a wave file in two steps joined by the name box. AskSampleName
 * stores the proposed path, folder and default name, and Answer later builds the target path from
 * them, so it does nothing without a proposal. The bridge renders into a temporary file, which is
 * checked and committed before the sample is listed.
 */
#include "shell/scenes/generators/SampleSave.h"

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "common/WavFile.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/ToolBox.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

bool IsRenderedSample(const std::string& path, uint64_t frames) {
    MappedWav wav;
    WavLimits limits;
    // A 16-bit stereo frame takes 4 bytes, so 75600 frames are 302400 bytes and the limit is
    // 302401. The exact length is decided by the frame count below.
    limits.maxDataBytes = frames * 4 + 1;
    if (wav.Open(path, limits) != WavStatus::Ok) return false;
    const WavFormat& f = wav.Format();
    return f.sampleRate == 44100 && f.channels == 2 && f.bitsPerSample == 16 && wav.Frames() == frames;
}

bool SampleSave::AskSampleName() {
    SkinEngine& e = *shell_.engine;
    std::string displayLine;
    const std::string folder = shell_.SaveFolder();
    proposed_ = SearchSavePath(folder, kind_.kind, displayLine);
    if (proposed_.empty()) {
        // Without a folder there is nothing the user could change.
        if (!folder.empty()) Tell("M_RECSAV_FULL");
        return false;
    }
    folder_ = folder;
    // The part after the last slash; without a slash, npos + 1 wraps to 0 and the whole path is
    // taken.
    defaultText_ = proposed_.substr(proposed_.rfind('/') + 1);
    box_.answerTo = kind_.answerTo;
    box_.ShowEdit(e.Text("M_SAMPLE_NAME"), e.Text("M_CHANGE_SAMPLE_NAME_1") + "\r\n" + e.Text("M_CHANGE_SAMPLE_NAME_2"),
                  defaultText_, e.Text("M_OK"), proposed_, e.Text("M_QUIT"));
    return true;
}

bool SampleSave::Answer(int32_t answer, const std::string& newFile) {
    failure_.clear();
    if (answer != 1 || proposed_.empty()) return false;
    std::string path = proposed_;
    if (!newFile.empty() && !ascii::EqualNoCase(newFile, defaultText_)) {
        // A typed name names a file of the save folder and nothing else.
        if (!IsPlainFileName(newFile)) {
            Tell("M_SAMPLE_NAME_INVALID", newFile);
            return false;
        }
        // No separator is added, so folder_ has to end with one.
        path = folder_ + newFile;
    }
    path = CheckFile4Ext(path);
    if (beforeRender) beforeRender();
    SkinEngine& e = *shell_.engine;
    // The hourglass while the bridge renders.
    e.UniversalBefehl("UB_MausUhr");
    AtomicFile file(path, SavePolicy::UserWork);
    bool saved = file.Open();
    if (saved) {
        const int32_t result = shell_.bridge->GeneratorExportClip(std::string(kind_.generator), file.TempPath());
        // The order matters: Commit comes last and is reached only after a good result and a
        // checked file, so a bad render never replaces an older sample.
        saved = result == 0 && IsRenderedSample(file.TempPath(), kind_.frames) && file.Commit();
    }
    e.UniversalBefehl("UB_MausZeiger");
    if (!saved) {
        file.Abandon();
        Tell("M_SAVE_SAMPLE_FAILED");
        return false;
    }
    // A file saved over keeps the record that lists it.
    savedIndex_ = shell_.relistSample ? shell_.relistSample(path).index : 0;
    // Index 0 means no record was found or no callback is set; only then is a new record inserted,
    // which avoids listing one file twice.
    if (savedIndex_ == 0) savedIndex_ = shell_.insertSample ? shell_.insertSample(path).index : 0;
    if (savedIndex_ == 0) {
        Tell("M_SAVE_SAMPLE_FAILED");
        return false;
    }
    proposed_ = path;
    return true;
}

void SampleSave::Tell(const char* key, const std::string& detail) {
    failure_ = key;
    SkinEngine& e = *shell_.engine;
    // The message must have no receiver, or its OK could arrive as an answer to the name box.
    box_.answerTo = MessageBox::kNobody;
    const std::string text = e.Text(key);
    box_.ShowMessage(e.Text("M_TITLE"), detail.empty() ? text : text + "\r\n" + detail, e.Text("M_OK"));
}

}  // namespace kv::shell
