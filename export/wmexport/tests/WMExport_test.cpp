// The media export class as the scene opens it (by its library's name): its
// profiles, the conversion of a small joined AVI file into each video
// profile's file, aborting, and its time text.
#include "kv/wmexport/wmexport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "export/wmexport/ProfileTable.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MediaWriter.h"
#include "testing/TempFolder.h"

namespace {

using kv::wmexport::FormatTime;
using kv::wmexport::WithExtension;

// Ten frames at ten a second make the one second the length check expects; the sound written
// beside them lasts as long.
constexpr int kFrames = 10, kFps = 10, kWidth = 64, kHeight = 48;

// One second of a moving bar with a tone beside it, as the joining writes it.
bool WriteJoined(const std::string& path) {
    kv::media::OutputSettings s;
    s.path = path;
    s.container = "avi";
    s.video = kv::media::VideoSettings{kWidth, kHeight, kFps, "mjpeg", 0};
    s.audio = kv::media::AudioSettings{44100, 2, "pcm_s16le", 0};
    std::string error;
    auto w = kv::media::MediaWriter::Open(s, error);
    if (!w) return false;
    std::vector<std::uint8_t> picture(kWidth * kHeight * 3);
    for (int f = 0; f < kFrames; ++f) {
        // The bar is 6 pixels wide and moves one width a frame: in frame 2 it covers columns 12 to
        // 17. Only the middle byte of each pixel is set; the others stay 0.
        for (int i = 0; i < kWidth * kHeight; ++i) picture[3 * i + 1] = (i % kWidth) / 6 == f ? 255 : 20;
        if (w->WriteVideoFrame(picture, kWidth * 3) != kv::media::MediaStatus::Ok) return false;
    }
    std::vector<std::int16_t> pcm(2 * 44100);
    // Samples are interleaved, so i / 2 is a whole-number division that gives left and right the
    // same value. The step of 0.0627 radians at 44100 Hz is a tone of about 440 Hz.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i / 2 * 0.0627));
    // The file is finished only once the sound is in; a failure before that ends the chain.
    return w->WriteAudio(pcm) == kv::media::MediaStatus::Ok && w->Finish() == kv::media::MediaStatus::Ok;
}

// Opens the library at run time and reaches the class only through its exported factory and
// interface. Each test gets a new object with its profiles read, and a temporary folder of its
// own.
class WMExport : public ::testing::Test {
protected:
    void SetUp() override {
        lib_ = ::dlopen(KV_WMEXPORT_LIB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << ::dlerror();
        // The factory is looked up by its plain C name, and the cast must match its declared
        // signature, as dlsym knows no types.
        auto create = reinterpret_cast<IClsWMExport* (*)()>(::dlsym(lib_, "KV_WMExport_Create"));
        ASSERT_NE(create, nullptr);
        e_.reset(create());
        e_->InitEncoder();
    }
    void TearDown() override {
        // The object goes before the library: its destructor's code lives there and is gone after
        // dlclose. TearDown also runs when SetUp failed, hence the null check on the handle.
        e_.reset();
        if (lib_ != nullptr) ::dlclose(lib_);
    }
    struct Listed {
        std::string name, type, description;
    };
    std::vector<Listed> Profiles() {
        std::vector<Listed> out;
        // The count is the highest index, so the loop includes it; at -1 it does not run at all.
        for (std::int32_t i = 0; i <= e_->GetExportProfileCount(); ++i) {
            Listed l;
            e_->EnumAudioVideoProfiles(i, l.name, l.type, l.description);
            out.push_back(l);
        }
        return out;
    }
    kv::test::TempFolder temp{"kv_wmexport"};
    void* lib_ = nullptr;
    std::unique_ptr<IClsWMExport> e_;
};

TEST_F(WMExport, ListsThePicturesAndSoundProfilesThisFFmpegCanWrite) {
    const std::vector<Listed> listed = Profiles();
    ASSERT_FALSE(listed.empty());
    bool video = false;
    for (const Listed& l : listed) {
        EXPECT_TRUE(l.type == "VIDEO" || l.type == "AUDIO") << l.name;
        video = video || l.type == "VIDEO";
        // Looking a profile up by its listed name must lead back to the same entry.
        EXPECT_EQ(e_->GetProfileDescriptionbyName(l.name), l.description);
    }
    EXPECT_TRUE(video);
    // The description asks for the name as it is; the configuration does not.
    EXPECT_EQ(e_->GetProfileDescriptionbyName("webm vp9 + opus"), "Profile Not Found");
    EXPECT_EQ(e_->GetProfileDescriptionbyName(""), "Profile Not Found");
}

TEST_F(WMExport, EachVideoProfileWritesItsContainerWithEveryFrameAndTheSound) {
    const std::string input = temp.File("videoIntTemp.avi");
    ASSERT_TRUE(WriteJoined(input));
    int checked = 0;
    for (const Listed& l : Profiles()) {
        if (l.type != "VIDEO") continue;
        // ConfigEncoder takes its strings by reference and rewrites the output name, so each
        // profile starts from new copies. The name ends in .wmv whatever the profile, and its
        // folder has a dot, so the test shows that only the file's own extension is replaced.
        std::string in = input, out = temp.File("my.dir") + "/videoComTemp.wmv", name = l.name;
        // The folder has to exist before the conversion opens its output there.
        std::filesystem::create_directories(temp.File("my.dir"));
        ASSERT_TRUE(e_->ConfigEncoder(in, out, name)) << l.name;
        EXPECT_EQ(std::filesystem::path(out).parent_path(), std::filesystem::path(temp.File("my.dir")));
        e_->EncoderStart();
        ASSERT_TRUE(e_->Finished()) << l.name;
        // out now carries the profile's own extension, as ConfigEncoder left it.
        const auto info = kv::media::ProbeFile(out);
        ASSERT_TRUE(info) << l.name << " " << out;
        bool picture = false, sound = false;
        for (const auto& s : info->streams) {
            if (s.video) {
                picture = true;
                EXPECT_EQ(s.width, kWidth) << l.name;
                EXPECT_EQ(s.height, kHeight) << l.name;
            } else {
                sound = true;
            }
        }
        EXPECT_TRUE(picture && sound) << l.name;
        // The second the source lasts; a lossy sound adds its encoder's delay
        // and whole frames of padding (MP3: 1152 samples each), under 0.15 s.
        EXPECT_NEAR(info->seconds, 1.0, 0.15) << l.name;
        ++checked;
    }
    // Without this, a list with no video profile would pass with nothing converted.
    EXPECT_GT(checked, 0);
}

TEST_F(WMExport, TheOutputTakesTheProfilesExtensionAndAnUnknownProfileOrInputIsRefused) {
    const std::string input = temp.File("videoIntTemp.avi");
    ASSERT_TRUE(WriteJoined(input));
    const std::vector<Listed> listed = Profiles();
    ASSERT_FALSE(listed.empty());
    // The empty output name makes ConfigEncoder derive it from the input, so the stem must stay
    // the same and only the extension may differ.
    std::string in = input, out, name = listed.front().name;
    // Letter case does not matter here.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(e_->ConfigEncoder(in, out, name));
    EXPECT_EQ(std::filesystem::path(out).stem(), "videoIntTemp");
    EXPECT_NE(out, input);
    std::string unknown = "No Such Profile", missing = temp.File("gone.avi");
    out.clear();
    EXPECT_FALSE(e_->ConfigEncoder(in, out, unknown));
    // The valid name is put back so that the missing input is the only reason left to refuse.
    name = listed.front().name;
    EXPECT_FALSE(e_->ConfigEncoder(missing, out, name));
    // Abort before a start does nothing.
    e_->EncoderAbort();
    // Nothing was started, so there is no finished conversion to report.
    EXPECT_FALSE(e_->Finished());
}

TEST_F(WMExport, ThePumpAnsweringFalseEndsTheConversionUnfinished) {
    const std::string input = temp.File("videoIntTemp.avi");
    ASSERT_TRUE(WriteJoined(input));
    // name ends up as the last video profile listed.
    std::string in = input, out = temp.File("out.wmv"), name;
    for (const Listed& l : Profiles())
        if (l.type == "VIDEO") name = l.name;
    ASSERT_TRUE(e_->ConfigEncoder(in, out, name));
    int steps = 0;
    // The pump counts its calls through the context pointer and answers true twice, then false.
    // The count must stay at 3: no step may follow the refusal. steps outlives the run, as
    // EncoderStart returns only after the conversion has ended.
    e_->SetPump([](void* n) { return ++*static_cast<int*>(n) < 3; }, &steps);
    e_->EncoderStart();
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(e_->Finished());
}

TEST(WMExportNames, TimeTextAndExtensions) {
    EXPECT_EQ(FormatTime(3723456, true), "01:02:03:46");
    EXPECT_EQ(FormatTime(3723456, false), "62:03:46");
    EXPECT_EQ(FormatTime(0, true), "00:00:00:00");
    // 4 ms rounds down to no hundredths and 5 ms rounds up to one.
    EXPECT_EQ(FormatTime(4, false), "00:00:00");
    EXPECT_EQ(FormatTime(5, false), "00:00:01");
    // 6000000 ms are 100 minutes; the field grows to three digits instead of being cut or carried
    // into hours.
    EXPECT_EQ(FormatTime(6000000, false), "100:00:00");
    // The pairs cover a plain extension, a dot only in the folder, two extensions of which the
    // last is replaced, a hidden name that keeps its dot, and a bare name without a folder.
    const std::pair<const char*, const char*> paths[] = {
        {"/x/song.avi", "/x/song.mp4"},
        {"/x/my.dir/song", "/x/my.dir/song.mp4"},
        {"/x/my.dir/song.tar.avi", "/x/my.dir/song.tar.mp4"},
        {"/x/.hidden", "/x/.hidden.mp4"},
        {"song", "song.mp4"},
    };
    for (const auto& [given, made] : paths) EXPECT_EQ(WithExtension(given, ".mp4"), made) << given;
}

}  // namespace
