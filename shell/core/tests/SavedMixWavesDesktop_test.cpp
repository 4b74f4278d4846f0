// A song with an imported wave survives the loss of the wave when it was
// saved with its samples packed: the real program on a private X desktop
// imports a wave (Ctrl+I) that the song's clip plays, saves the song with the
// save dialog's "pack imported samples" box ticked, and a new user who has
// only the saved song (a new home, the wave nowhere) opens it (Ctrl+O) and
// exports it (Ctrl+E): the export sounds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "activex/filedialog/ChooserWindow.h"
#include "activex/filedialog/DialogLayout.h"
#include "common/WavFile.h"
#include "shell/state/kv_Mix.h"
#include "testing/FileBytes.h"
#include "testing/LoadedLibrary.h"
#include "testing/TempFolder.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kWave = "tone.wav";

// The song: one clip of the wave on track 1 for two bars, named as the
// sample pool names an imported wave (its file name), saved by the program's
// own bridge library in the program's mix container. Made off the desktop:
// the bridge here shows no song view.
bool WriteWaveSong(const fs::path& program, const fs::path& wave, const fs::path& mix) {
    const std::optional<std::string> display =
        std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
    ::unsetenv("DISPLAY");
    const fs::path engineData = mix.parent_path() / "song.engine";
    bool made = false;
    {
        kv::test::LoadedLibrary bridge((program / "libSoundgate.so").string());
        const std::string modules = (program / "modules").string();
        if (bridge.Call<int>("DoSoundgateInit", modules.c_str(), "ArrangerConstants_a.txt", "", 2168, 116, 1060, 646,
                             140.0 / 60.0, 48, 1, 1, 1) == 0) {
            made = bridge.Call<int>("ArrangerCreateNewClip", 0, 0.0f, 8.0, kWave, wave.c_str(), 1, -1, 0, 0, 0, 0,
                                    -1) == 0 &&
                   bridge.Call<int>("SaveMix", engineData.c_str(), 0) == 0;
            bridge.Call<int>("DoSoundgateCleanUp");
        }
    }
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
    const std::string data = kv::test::ReadFileText(engineData);
    fs::remove(engineData);
    if (!made || data.empty()) return false;
    std::ofstream(mix, std::ios::binary) << kv_Mix::BuildContainer("", "", "", "", "", data);
    return true;
}

// Where an extra control of a skin dialog element lies on the screen, as the
// chooser lays it out: the control's place from the element's specials
// ("left%top%width%height%alignment%..."), placed around the chooser's
// standard area, the chooser centred in the program's background window
// (the whole screen). The labels are taken at their standard widths: a click
// in the middle of a wide control stays on it if a label pushes it a little.
std::optional<Place> DialogControlPlace(const kv::skin::ZkElementRecord& dialog, const std::string& control,
                                        int32_t screenW, int32_t screenH) {
    using namespace kv::filedialog;
    std::vector<CntlDesc> entries;
    std::optional<std::size_t> wanted;
    for (int32_t i = 1; i <= dialog.SPECIAL.Count(); ++i) {
        const std::string& name = dialog.SPECIAL.GetName(i);
        const std::string& value = dialog.SPECIAL.GetValue(i);
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t cut; (cut = value.find('%', from)) != std::string::npos; from = cut + 1)
            parts.push_back(value.substr(from, cut - from));
        parts.push_back(value.substr(from));
        if (parts.size() != 8 || name.find('_') == std::string::npos) continue;
        CntlDesc d;
        d.type = ParseCntlType(name.substr(0, name.find('_')));
        const int l = std::stoi(parts[0]), t = std::stoi(parts[1]);
        d.rect = Rect{l, t, l + std::stoi(parts[2]), t + std::stoi(parts[3])};
        d.alignment = ParseCntlAlign(parts[4]);
        d.nameId = name;
        if (name == control) wanted = entries.size();
        entries.push_back(d);
    }
    if (!wanted) return std::nullopt;
    const StandardArea area = MakeStandardArea(false);
    const LayoutResult laid = LayOutExtraControls(AnchorsOf(area), entries, false);
    const int frameW = area.width + laid.extraWidth;
    const int frameH = ChooserWindow::kCaptionHeight + area.height + laid.extraHeight + ChooserWindow::kStatusHeight;
    const Rect& r = laid.placed[*wanted];
    return Place{(screenW - frameW) / 2 + r.left, (screenH - frameH) / 2 + ChooserWindow::kCaptionHeight + r.top,
                 r.right - r.left, r.bottom - r.top};
}

// X key symbols for the characters of a path; empty when one has none here.
std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            keys.emplace_back(1, c);
        else if (c == '/')
            keys.emplace_back("slash");
        else if (c == '-')
            keys.emplace_back("minus");
        else if (c == '.')
            keys.emplace_back("period");
        else
            return {};
    }
    return keys;
}

// Root mean square of both channels of a 16-bit wave in dBFS (-999: silent
// or unreadable).
double LevelOf(const fs::path& file) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 28;
    if (wav.Open(file.string(), limits) != WavStatus::Ok || wav.Frames() == 0) return -999;
    const uint64_t n = wav.Frames() * wav.Format().channels;
    double sum = 0;
    for (uint64_t i = 0; i < n; ++i) sum += double(wav.Samples()[i]) * wav.Samples()[i];
    return sum > 0 ? 10 * std::log10(sum / double(n) / (32768.0 * 32768.0)) : -999;
}

// Waits for a file that stopped growing; a failure names its last size.
::testing::AssertionResult Written(const fs::path& file) {
    uintmax_t size = 0;
    bool seen = false;
    return ProgramDesktop::WaitFor(
        file.filename().string() + " written whole",
        [&] {
            std::error_code ec;
            const uintmax_t now = fs::file_size(file, ec);
            const bool still = !ec && now == size && now > 44;
            size = ec ? 0 : now;
            seen = !ec;
            return still;
        },
        [&] { return seen ? std::to_string(size) + " bytes" : std::string("no file"); });
}

// Over the middle of MAIN, where the program's dialogs open.
struct DialogSpot {
    ProgramDesktop& run;
    int32_t x, y;
    uint32_t closed = 0;
    explicit DialogSpot(ProgramDesktop& r) : run(r) {
        const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
        x = run.MainX() + (main ? main->windowWidth / 2 : 0);
        y = run.MainY() + (main ? main->windowHeight / 2 : 0);
    }
    // What the middle shows, beside what it showed before the dialog.
    std::string Seen() const {
        return "the middle " + kv::test::PixelText(run.Desk().GetPixel(x, y)) + ", without a dialog " +
               kv::test::PixelText(closed);
    }
    // Ctrl+key, then waits until the dialog shows.
    ::testing::AssertionResult Open(const std::string& key) {
        run.Desk().MoveTo(x, run.MainY() + 10);
        if (auto r = run.WaitTakenIn("the pointer at MAIN's top"); !r) return r;
        closed = run.SettledPixel(x, y);
        run.CtrlKey(key);
        ::testing::AssertionResult shown = ProgramDesktop::WaitFor(
            "the dialog of Ctrl+" + key, [&] { return run.Desk().GetPixel(x, y) != closed; }, [&] { return Seen(); });
        if (!shown) return shown;
        // Keys typed before the dialog has drawn its fields would go to the
        // arranger.
        return run.WaitTakenIn("the dialog of Ctrl+" + key + " drawn");
    }
    ::testing::AssertionResult Gone() {
        return ProgramDesktop::WaitFor(
            "the dialog gone", [&] { return run.Desk().GetPixel(x, y) == closed; }, [&] { return Seen(); });
    }
};

TEST(SavedMixWavesDesktop, APackedSongSoundsWithItsWaveGone) {
    const fs::path program = ProgramDesktop::ProgramFolder();
    const kv::test::TempFolder keep("kv-savedmix");
    {
        ProgramDesktop run({.name = "savedmix"});
        KV_SKIP_UNLESS_RUNNING(run);
        for (const char* library : {"libkV_UniDialog.so", "libMixpack.so", "TonA.Wav"})
            if (!fs::exists(program / library)) GTEST_SKIP() << library << " is not built";
        // The wave the user imports, where the path can be typed.
        const fs::path wave = run.Home() / "waves" / kWave;
        fs::create_directories(wave.parent_path());
        fs::copy_file(program / "TonA.Wav", wave);
        const std::vector<std::string> waveKeys = KeysOf(wave.string());
        if (waveKeys.empty()) GTEST_SKIP() << wave << " cannot be typed";
        fs::create_directories(run.Data() / "Mix");
        ASSERT_TRUE(WriteWaveSong(program, wave, run.Data() / "Mix" / "start.mix"));
        const kv::skin::ZkElementRecord* saveDialog = run.Skin().Element("MA_UNIDLG_SAVEMIX");
        ASSERT_NE(saveDialog, nullptr);
        const std::optional<Place> packBox =
            DialogControlPlace(*saveDialog, "CHECKBOX_SM_IMPORTS", run.Width(), run.Height());
        ASSERT_TRUE(packBox) << "the save dialog has no pack box";

        ASSERT_TRUE(run.Start()) << "MAIN did not show";
        DialogSpot spot(run);

        // The wave into the sample pool: its path typed into the import dialog.
        ASSERT_TRUE(spot.Open("i")) << "Ctrl+I showed no dialog";
        for (const std::string& key : waveKeys) run.Desk().GetKey(key);
        run.Desk().GetKey("Return");
        ASSERT_TRUE(spot.Gone()) << "the import dialog stayed";
        EXPECT_TRUE(run.WaitTakenIn("the import"));

        // Saved as "packed" with the box ticked, as a user clicks it.
        ASSERT_TRUE(spot.Open("s")) << "Ctrl+S showed no dialog";
        run.Click(*packBox);
        EXPECT_TRUE(run.WaitTakenIn("the click on the pack box"));
        run.Type("packed");
        EXPECT_TRUE(run.WaitTakenIn("the typed name"));
        EXPECT_TRUE(run.Grab("save-dialog"));
        run.Desk().GetKey("Return");
        const fs::path packed = run.Data() / "Mix" / "packed.mix";
        ASSERT_TRUE(spot.Gone()) << "the save dialog stayed";
        ASSERT_TRUE(Written(packed)) << "the song was not saved";
        // The wave travels inside the song.
        EXPECT_GT(fs::file_size(packed), fs::file_size(wave)) << "the wave was not packed into the song";
        ASSERT_TRUE(run.Terminate()) << "the program did not end";
        fs::copy_file(packed, keep.Path() / "packed.mix");
    }

    // A new home holding only the saved song; the wave is gone with the old one.
    ProgramDesktop run({.name = "savedmix-reload"});
    KV_SKIP_UNLESS_RUNNING(run);
    fs::create_directories(run.Data() / "Mix");
    fs::copy_file(keep.Path() / "packed.mix", run.Data() / "Mix" / "packed.mix");
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    DialogSpot spot(run);
    ASSERT_TRUE(spot.Open("o")) << "Ctrl+O showed no dialog";
    run.Type("packed");
    run.Desk().GetKey("Return");
    ASSERT_TRUE(spot.Gone()) << "the open dialog stayed";
    // The packed wave comes out into the waves folder.
    EXPECT_TRUE(ProgramDesktop::WaitFor("the packed wave back in the waves folder",
                                        [&] { return fs::exists(run.Data() / "MIXWAVES" / kWave); }));
    // The song is in once its name shows.
    EXPECT_TRUE(run.WaitSongNameShown());

    ASSERT_TRUE(spot.Open("e")) << "Ctrl+E showed no dialog";
    run.Type("reloaded");
    run.Desk().GetKey("Return");
    const fs::path exported = run.Data() / "MIXWAVES" / "reloaded.wav";
    ASSERT_TRUE(spot.Gone()) << "the export dialog stayed";
    ASSERT_TRUE(Written(exported)) << "the song was not exported";
    EXPECT_TRUE(run.Grab("reloaded"));
    const double level = LevelOf(exported);
    std::cout << "reloaded song: " << level << " dBFS\n";
    // The tone's two bars in a longer song; silence is -999.
    EXPECT_GT(level, -40.0) << "the reloaded song is silent";
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
