/*
 * Lets the export module run in a test without a skin, a renderer or a real encoder. Commands go
 * through VideoRig to the module, which reads fields and lists from VideoEngine, renders and joins
 * through VideoBridge and encodes through FakeEncoder. FakeProgress runs the export inside
 * ShowModal, so it is over when the command returns. The fakes log their calls and take their
 * results from public members, which a test sets before it sends the command.
 */
#pragma once
// The video export module over the recording skin engine (text fields and
// lists of its own), a bridge that writes the files an export would, a
// compressor list, a media export class and a progress box of the test's.
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/ProgressForm.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/video/kv_VideoExport.h"
#include "testing/TempFolder.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {

using Lines = std::vector<std::string>;

// Keeps lists and selections by element name, so tests needn't know indices. Asking for a list
// that was never filled creates an empty one.
class VideoEngine : public RecordingEngine {
public:
    std::map<std::string, Lines> lists;
    std::map<std::string, int32_t> selected;
    // One less than the five compressors offered, so the list can be scrolled by exactly one entry
    // at the start.
    int32_t visible = 4;
    int32_t List_AddElement(int32_t list, const std::string& text) override {
        lists[NameOf(list)].push_back(text);
        return 1;
    }
    // Later entries move up by one, so whoever empties a list has to delete from the end or always
    // entry 0. An index out of range returns 0 and changes nothing.
    int32_t List_DeleteElement(int32_t list, int32_t entry) override {
        Lines& l = lists[NameOf(list)];
        if (entry < 0 || static_cast<size_t>(entry) >= l.size()) return 0;
        l.erase(l.begin() + entry);
        return 1;
    }
    std::string List_GetElement(int32_t list, int32_t entry) override {
        const Lines& l = lists[NameOf(list)];
        return entry >= 0 && static_cast<size_t>(entry) < l.size() ? l[static_cast<size_t>(entry)] : "";
    }
    int32_t List_GetListCount(int32_t list) override { return static_cast<int32_t>(lists[NameOf(list)].size()); }
    int32_t List_GetElementsVisible(int32_t) override { return visible; }
    // Stays 0 whatever List_SetTopElement was given; a scroll can be seen only in the log.
    int32_t List_GetTopElement(int32_t) override { return 0; }
    int32_t List_SetTopElement(int32_t list, int32_t entry) override {
        Log("Top " + NameOf(list) + " " + std::to_string(entry));
        return 1;
    }
    // -1 stands for no selection, as long as the test sets none.
    int32_t List_GetSelectedIndex(int32_t list) override {
        const auto it = selected.find(NameOf(list));
        return it == selected.end() ? -1 : it->second;
    }
};

// Writes what the bridge would: a file per render and per joining, with the
// results the test sets.
class VideoBridge : public RecordingBridge {
public:
    std::map<std::string, int32_t> renderResults;  // by compressor; others 0
    // Any other value makes the joining fail before it writes a file.
    int32_t interleaveResult = 0;
    // Three frames leave room for a Cancel after the second, with the render not yet through.
    int32_t frames = 3;
    // Shared by the render and the joining. A true result stops the render's frame loop; the
    // joining ignores it.
    ExportProgress progress;
    // Counts calls that begin with the prefix, not those that merely contain it.
    size_t Only(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    int32_t SetExportProgress(ExportProgress p) override {
        progress = std::move(p);
        return 0;
    }
    int32_t DoLive3DExport(const std::string& path, double start, double end, int32_t width, int32_t height,
                           int32_t fps, const std::string& codec) override;
    int32_t ExportInterleaved(const std::string& path, const std::string& video) override;
};

// Holds its own copy of the names, so a change to the rig's compressors reaches only enumerators
// made afterwards.
class FakeEnumerator : public Iaufzahlen {
public:
    explicit FakeEnumerator(Lines names) : names_(std::move(names)) {}
    std::int32_t Initialize() override { return 0; }
    // Only category 1 has entries. Any other reports none but still succeeds, so a caller has to
    // go by the count and not by the result.
    std::int32_t EnumerateFilters(std::int32_t category, std::int32_t* count) override {
        *count = category == 1 ? static_cast<int32_t>(names_.size()) : 0;
        return 0;
    }
    std::int32_t GetFilter(std::int32_t index, std::string& name) override {
        name = names_.at(static_cast<size_t>(index));
        return 0;
    }
    std::int32_t Unload() override { return 0; }

private:
    Lines names_;
};

// The type decides whether the export offers the profile: "VIDEO" is listed, "AUDIO" is not. The
// extension includes its dot.
struct Profile {
    std::string name, type, description, extension;
};

// Encodes by copying text, in the order ConfigEncoder, then EncoderStart. EncoderStart returns
// nothing, so Finished is the only way to learn whether a file was written.
class FakeEncoder : public IClsWMExport {
public:
    std::vector<Profile> profiles;
    // Refers to the rig's log rather than owning one, because the encoder itself belongs to the
    // module.
    Lines& log;
    // Set to false, the encoding ends without a file and without Finished, as a failure would.
    bool writes = true;
    std::function<void()> duringEncoding;
    explicit FakeEncoder(Lines& l) : log(l) {}
    // Returns false even though the encoder works; the tests expect the export to carry on
    // regardless.
    bool InitEncoder() override {
        log.push_back("InitEncoder");
        return false;
    }
    // Gives the highest index, not the number: four profiles return 3, so a loop over them has to
    // include this value.
    std::int32_t GetExportProfileCount() override { return static_cast<int32_t>(profiles.size()) - 1; }
    void EnumAudioVideoProfiles(std::int32_t i, std::string& name, std::string& type, std::string& d) override {
        const Profile& p = profiles.at(static_cast<size_t>(i));
        name = p.name;
        type = p.type;
        d = p.description;
    }
    // An unknown name yields a text and not an empty string, so a caller can't test for emptiness.
    std::string GetProfileDescriptionbyName(const std::string& name) override {
        for (const Profile& p : profiles)
            if (p.name == name) return p.description;
        return "Profile Not Found";
    }
    bool ConfigEncoder(std::string& in, std::string& out, std::string& name) override;
    void EncoderStart() override;
    // Only sets a flag; EncoderStart looks at it after its pump step and then writes nothing.
    void EncoderAbort() override {
        log.push_back("EncoderAbort");
        aborted_ = true;
    }
    void SetPump(bool (*pump)(void*), void* context) override {
        pump_ = pump;
        context_ = context;
    }
    bool Finished() const override { return finished_; }

private:
    std::string in_, out_;
    bool (*pump_)(void*) = nullptr;
    void* context_ = nullptr;
    bool aborted_ = false, finished_ = false;
};

// Runs the idle step at once; Cancel is pressed after the frame the test names.
class FakeProgress : public ProgressWindow {
public:
    Lines log;
    // Clears a Cancel left from an earlier run, so a test has to press it after the export has
    // begun.
    void Starten(const std::string& title) override {
        CancelClick = false;
        log.push_back("Starten " + title);
    }
    void SetProzent(double f) override { fractions.push_back(f); }
    void Beenden() override { log.push_back("Beenden"); }
    // Calls the step once and returns when it is done, so no waiting or event loop is needed.
    void ShowModal(const std::function<void()>& idle) override {
        log.push_back("ShowModal");
        idle();
    }
    std::vector<double> fractions;
};

// Shell, organizerRef and modules are declared before the module because it keeps references to
// them and they have to outlive it.
struct VideoRig {
    VideoEngine engine;
    VideoBridge bridge;
    ShellState shell;
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<kv_VideoExport> video;
    // Separate folders, so a test can check that the temporaries are gone and, independently, that
    // nothing but the target was left.
    kv::test::TempFolder cache{"kv_video_cache"}, videos{"kv_video_out"};
    Lines encoderLog;
    FakeEncoder* encoder = nullptr;  // owned by the module once made
    FakeProgress progress;
    // Includes names the list must not offer. "MPEG-4 v2 Compressor" is one of them, yet the media
    // export still falls back on it for its own render.
    Lines compressors = {"Cinepak Compressor",
                         "MJPEG Compressor",
                         "Video 1 Compressor",
                         "DV Video Encoder",
                         "MPEG-4 v2 Compressor",
                         "FLAC",
                         "indeo 5"};
    // The sound-only profile sits between the two with a picture, so an index in the shown list
    // differs from the index here: WebM is entry 1 there and 2 here.
    std::vector<Profile> profiles = {
        {"MP4 H.264 + AAC", "VIDEO", "H.264 video and AAC sound in MP4", ".mp4"},
        {"MPEG Layer-3", "AUDIO", "MP3 sound", ".mp3"},
        {"WebM VP9 + Opus", "VIDEO", "VP9 video and Opus sound in WebM", ".webm"},
        {"MP4 H.264 + AAC", "VIDEO", "the same name again", ".mp4"},
    };

    // With second set to false, SecondInit is left out and only FirstInit has run.
    explicit VideoRig(bool second = true);
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return video->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    // Types into a field and leaves it.
    void Type(const std::string& field, const std::string& text) {
        // The text has to be in the engine first, because TakeValues reads the field from there.
        engine.editTexts[field] = text;
        video->TakeValues(engine.ElementIndex(field));
    }
    Lines Messages() const;
};

}  // namespace kv::shell::test
