// Impulse responses of every DSP stage at fixed settings against small
// golden files from a seeded run. Each response is made twice from the same
// seed first: a stage whose output depends on anything but its input, its
// settings and the generator fails before the golden is even read.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "effects/dsp/Chorus.h"
#include "effects/dsp/Distortion.h"
#include "effects/dsp/Echo.h"
#include "effects/dsp/MidSweep.h"
#include "effects/dsp/Random.h"
#include "effects/dsp/ReverbUnit.h"
#include "effects/tests/TestUtil.h"
#include "testing/TempFolder.h"

using namespace kv::dsp;

namespace {

// Shared by the integer and float impulses. It is a whole number, so the cast in IntImpulse loses
// nothing, and it is large enough for scaled-down integer echoes to keep several digits.
constexpr float kImpulse = 10000.0f;
// Float stages may differ in the last bits between optimisation levels.
constexpr double kFloatTolerance = 1e-3;

// The run must build its stage inside the function it passes, or the second call would start from
// the delay lines the first one left behind. The comparison is exact for floats too, since both
// runs use the same build; the tolerance is for the golden file alone. A NaN fails here as well,
// because it is not equal to itself. The failure is not fatal, so the golden check still follows.
template <typename T>
std::vector<T> Stable(const std::function<std::vector<T>()>& run) {
    kv::SeedRand(1);
    auto a = run();
    // Rewinds the generator. Without it the second run would draw the numbers that follow the
    // first run's, and a stage using random values would differ.
    kv::SeedRand(1);
    auto b = run();
    EXPECT_EQ(a, b) << "the same seed gave two different responses";
    return a;
}

// n must be at least 1, because the first element is written without a check.
std::vector<std::int32_t> IntImpulse(int n) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(n), 0);
    v[0] = static_cast<std::int32_t>(kImpulse);
    return v;
}

std::vector<float> FloatImpulse(int n) {
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    v[0] = kImpulse;
    return v;
}

}  // namespace

// Each flavour has a pattern and a golden file of its own. With pattern 5 the taps sit at 1, 3, 4
// and 6 times the delay, so at samples 300, 900, 1200 and 1800; the rest of the 8192 samples shows
// the repeats made by the feedback.
TEST(Golden, Echo) {
    for (Flavour f : {Flavour::Studio, Flavour::Rack}) {
        const auto out = Stable<std::int32_t>([f] {
            Echo e(f);
            e.SetPattern(f == Flavour::Studio ? 5 : 15);
            e.SetDelayTime(300);
            e.SetFeedback(700);
            e.SetFXVolume(800);
            auto v = IntImpulse(8192);
            e.Process(v.data(), v.data(), 8192);
            return v;
        });
        kv::test::CheckGolden(f == Flavour::Studio ? "echo_pattern5.i32" : "multitap_pattern15.i32", out);
    }
}

TEST(Golden, Chorus) {
    const auto out = Stable<std::int32_t>([] {
        Chorus c;
        c.SetVolume(800);
        c.SetSpeed(1000);
        auto v = IntImpulse(4096);
        // Starts at 1 to keep the impulse in v[0]. The remainder keeps the burst within
        // -1000..1000: i = 1 gives -903, and i = 21 gives 2037 % 2001 - 1000 = -964.
        for (std::size_t i = 1; i < 64; ++i) v[i] = static_cast<std::int32_t>(i * 97 % 2001) - 1000;  // a short burst
        c.Process(v.data(), v.data(), 4096);
        return v;
    });
    kv::test::CheckGolden("chorus.i32", out);
}

// Uses a loud sine in place of an impulse: distortion depends on the level, and a lone peak would
// try the curve at hardly more than one point.
TEST(Golden, Distortion) {
    for (Flavour f : {Flavour::Studio, Flavour::Rack}) {
        const auto out = Stable<std::int32_t>([f] {
            Distortion d(f);
            d.SetDrive(300);
            d.SetFilter(600);
            const auto sine = kv::test::Sine(1000.0, 20000.0, 2048);
            std::vector<std::int32_t> v(sine.begin(), sine.end());
            d.Process(v.data(), nullptr, v.data(), nullptr, 2048);
            return v;
        });
        kv::test::CheckGolden(f == Flavour::Studio ? "distortion.i32" : "exciter.i32", out);
    }
}

TEST(Golden, MidSweep) {
    for (Flavour f : {Flavour::Studio, Flavour::Rack}) {
        const auto out = Stable<float>([f] {
            MidSweep m(f);
            m.SetDepth(800);
            m.SetResonance(500);
            m.SetSpeed(1000);
            // Sync comes after the settings and before the first sample. The golden file was made
            // in this order, so moving the call may change the response.
            m.Sync();
            auto v = FloatImpulse(4096);
            m.Process(v.data(), v.data(), 4096);
            return v;
        });
        kv::test::CheckGolden(f == Flavour::Studio ? "midsweep.f32" : "sweep_rack.f32", out, kFloatTolerance);
    }
}

// Drives the early reflections and the diffusion tail separately, each on a network of its own, so
// neither response contains the other and a failure points at one of them.
TEST(Golden, EarlyReflectionsAndDiffusionOfTheDefaultNetwork) {
    const auto early = Stable<float>([] {
        cReverb<float> net(kSampleRate, DefaultReverbTables(), ReverbSettings{});
        // The right input is silent, so a swap of the channels or a change in what passes between
        // them alters the response.
        auto l = FloatImpulse(4096), r = std::vector<float>(4096, 0.0f);
        std::vector<float> ol(4096), orr(4096);
        net.Early().Process(l.data(), r.data(), ol.data(), orr.data(), 4096, false);
        // Right is appended to left, so one golden file holds both channels: right sample i is at
        // 4096 + i.
        ol.insert(ol.end(), orr.begin(), orr.end());
        return ol;
    });
    kv::test::CheckGolden("early_default.f32", early, kFloatTolerance);

    const auto tail = Stable<float>([] {
        cReverb<float> net(kSampleRate, DefaultReverbTables(), ReverbSettings{});
        // Set here so that the tail does not hang on the feedback from the default settings.
        net.Tail().SetFeedback(0.9f);
        auto x = FloatImpulse(8192);
        std::vector<float> ol(8192), orr(8192);
        net.Tail().Process(x.data(), ol.data(), orr.data(), 8192, false);
        ol.insert(ol.end(), orr.begin(), orr.end());
        return ol;
    });
    kv::test::CheckGolden("diffusion_default.f32", tail, kFloatTolerance);
}

TEST(Golden, ReverbUnitWithAColour) {
    const auto out = Stable<float>([] {
        ReverbUnit unit(DefaultReverbTables());
        unit.SetColour(1);
        unit.SetTime(700);
        unit.SetPreDelay(200);
        unit.SetFXVolume(600);
        // Cleared after the last setting, so nothing the setters left in the unit mixes with the
        // impulse response.
        unit.Clear();
        auto v = FloatImpulse(16384);
        unit.Process(v.data(), v.data(), 16384);
        return v;
    });
    kv::test::CheckGolden("reverb_colour1.f32", out, kFloatTolerance);
}

// The golden helper itself: the folder does not depend on the working folder,
// and a golden file is written only when asked for.
class GoldenFiles : public ::testing::Test {
protected:
    // Takes the update switch out of the environment, so these cases behave the same during an
    // update run. The value is copied before unsetenv, after which the pointer from getenv may no
    // longer be valid.
    void SetUp() override {
        if (const char* u = std::getenv("KV_UPDATE_GOLDEN")) saved_ = u;
        unsetenv("KV_UPDATE_GOLDEN");
        cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());  // no data/ folder below this one
    }
    // Leaves the temporary folder before folder_ is destroyed with the fixture, and puts the
    // update switch back for the cases that follow.
    void TearDown() override {
        std::filesystem::current_path(cwd_);
        if (saved_)
            setenv("KV_UPDATE_GOLDEN", saved_->c_str(), 1);
        else
            unsetenv("KV_UPDATE_GOLDEN");
    }
    std::filesystem::path cwd_;
    kv::test::TempFolder folder_{"kv-golden"};
    // Empty when the variable was not set at all, which TearDown must tell apart from a variable
    // set to an empty text.
    std::optional<std::string> saved_;
};

// Reads a golden file directly and hands its content to CheckGolden as if it were a run. That can
// match only if the helper opens the same file although the working folder has changed.
TEST_F(GoldenFiles, AreFoundFromAnyWorkingFolder) {
    const std::filesystem::path golden = std::filesystem::path(kv::test::GoldenDir()) / "chorus.i32";
    ASSERT_TRUE(golden.is_absolute()) << golden;
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    std::vector<std::int32_t> same(std::filesystem::file_size(golden) / sizeof(std::int32_t));
    std::ifstream(golden, std::ios::binary)
        .read(reinterpret_cast<char*>(same.data()), static_cast<std::streamsize>(same.size() * sizeof(std::int32_t)));
    kv::test::CheckGolden("chorus.i32", same);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "data"));
}

TEST_F(GoldenFiles, AreWrittenOnlyWithTheUpdateSwitch) {
    const std::vector<std::int32_t> run = {1, -2, 3};
    const std::filesystem::path file = folder_.Path() / "new.i32";
    // Unset, empty and "0" all mean no update. The run must then fail for the missing file and
    // must not create it.
    for (const char* update : {static_cast<const char*>(nullptr), "", "0"}) {
        if (update != nullptr) setenv("KV_UPDATE_GOLDEN", update, 1);
        EXPECT_NONFATAL_FAILURE(kv::test::CheckGoldenIn(folder_.Path().string(), "new.i32", run), "is missing");
        EXPECT_FALSE(std::filesystem::exists(file)) << (update ? update : "unset");
    }
    // An update run writes the golden and then checks the run against it.
    setenv("KV_UPDATE_GOLDEN", "1", 1);
    kv::test::CheckGoldenIn(folder_.Path().string(), "new.i32", run);
    EXPECT_EQ(std::filesystem::file_size(file), run.size() * sizeof(std::int32_t));
    unsetenv("KV_UPDATE_GOLDEN");
    kv::test::CheckGoldenIn(folder_.Path().string(), "new.i32", run);
    // A run that differs still fails against the golden written before.
    ::testing::TestPartResultArray failures;
    {
        // Collects the failure in an array so that its text can be examined. The enclosing braces
        // end the interception before the checks below; otherwise their own failures would land in
        // the array and go unnoticed.
        const ::testing::ScopedFakeTestPartResultReporter quiet(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        kv::test::CheckGoldenIn(folder_.Path().string(), "new.i32", std::vector<std::int32_t>{1, -2, 4});
    }
    // Fatal, because the next line takes entry 0, which must exist.
    ASSERT_GT(failures.size(), 0);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("4 vs golden 3"), std::string::npos);
    EXPECT_NONFATAL_FAILURE(
        kv::test::CheckGoldenIn(folder_.Path().string(), "new.i32", std::vector<std::int32_t>{1, -2}),
        "longer than the run");
}
