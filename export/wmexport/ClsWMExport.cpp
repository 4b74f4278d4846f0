// The media export class behind the factory of libKuvoWMExport.so: the
// profile table, the conversion of the joined AVI file into a profile's
// file, and its cancelling.
#include <filesystem>
#include <system_error>

#include "common/CaseFolding.h"
#include "export/wmexport/ProfileTable.h"
#include "kv/wmexport/wmexport.h"
#include "platform/media/Transcode.h"

namespace kv::wmexport {
namespace {

// The calls build on each other: InitEncoder reads the profiles, ConfigEncoder picks one and keeps
// the paths, EncoderStart converts on the caller's thread. While it runs, the transcoder calls
// Step, which runs the pump; aborting only sets a flag that Step reports back.
class ClsWMExport final : public IClsWMExport {
public:
    bool InitEncoder() override {
        profiles_ = AvailableProfiles();
        // configured_ points into the list just replaced, so it must not outlive the old one.
        configured_ = nullptr;
        return false;
    }
    // The size is made signed before the subtraction, so an empty list gives -1.
    std::int32_t GetExportProfileCount() override { return static_cast<std::int32_t>(profiles_.size()) - 1; }
    void EnumAudioVideoProfiles(std::int32_t index, std::string& name, std::string& type,
                                std::string& description) override {
        // An index out of range leaves the caller's strings as they were.
        if (index < 0 || static_cast<size_t>(index) >= profiles_.size()) return;
        const ExportProfile& p = profiles_[static_cast<size_t>(index)];
        name = p.name;
        type = p.type;
        description = p.description;
    }
    std::string GetProfileDescriptionbyName(const std::string& name) override {
        for (const ExportProfile& p : profiles_)
            if (p.name == name) return std::string(p.description);
        return "Profile Not Found";
    }
    bool ConfigEncoder(std::string& inputFile, std::string& outputFile, std::string& profileName) override {
        // Reading the profiles anew also drops any earlier configuration, so after a refusal
        // EncoderStart has nothing to run.
        InitEncoder();
        const ExportProfile* found = nullptr;
        for (const ExportProfile& p : profiles_)
            if (ascii::EqualNoCase(p.name, profileName)) found = &p;
        std::error_code ec;
        if (found == nullptr || !std::filesystem::is_regular_file(inputFile, ec)) return false;
        // The file is what its container is: its extension says so.
        outputFile = WithExtension(outputFile.empty() ? inputFile : outputFile, found->extension);
        // The output must not overwrite the file being read. This happens when an .avi input meets
        // the AVI profile and no output name: the made name is the input's own. The caller's
        // outputFile has been rewritten by then even though the call fails.
        if (outputFile == inputFile) return false;
        configured_ = found;
        input_ = inputFile;
        output_ = outputFile;
        return true;
    }
    void EncoderStart() override {
        // Cleared before the check below, so a start without a configuration does not show the
        // previous run's success.
        finished_ = false;
        if (configured_ == nullptr) return;
        running_ = true;
        aborted_ = false;
        media::TranscodeTarget target;
        target.path = output_;
        target.container = std::string(configured_->container);
        target.videoEncoder = std::string(configured_->videoEncoder);
        target.audioEncoder = std::string(configured_->audioEncoder);
        std::string error;
        const media::MediaStatus status = media::TranscodeFile(input_, target, error, &Step, this);
        running_ = false;
        // The flag is checked as well as the status, so an abort asked for in the last step still
        // counts as unfinished.
        finished_ = status == media::MediaStatus::Ok && !aborted_;
    }
    void EncoderAbort() override {
        if (running_) aborted_ = true;
    }
    void SetPump(bool (*pump)(void*), void* context) override {
        pump_ = pump;
        pumpContext_ = context;
    }
    bool Finished() const override { return finished_; }

private:
    static bool Step(void* self, double /*done*/) {
        auto* me = static_cast<ClsWMExport*>(self);
        // The pump can end the run in two ways, by answering false or by calling EncoderAbort
        // itself; the flag is read after it returns, so both take effect at this step.
        if (me->pump_ != nullptr && !me->pump_(me->pumpContext_)) me->aborted_ = true;
        return !me->aborted_;
    }

    std::vector<ExportProfile> profiles_;
    const ExportProfile* configured_ = nullptr;
    std::string input_, output_;
    bool running_ = false, aborted_ = false, finished_ = false;
    bool (*pump_)(void*) = nullptr;
    void* pumpContext_ = nullptr;
};

}  // namespace
}  // namespace kv::wmexport

// C linkage keeps the name unmangled, so dlsym can find it.
extern "C" KV_WMEXPORT_API IClsWMExport* KV_WMExport_Create() { return new kv::wmexport::ClsWMExport(); }
