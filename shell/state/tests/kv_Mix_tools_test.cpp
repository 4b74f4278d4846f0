// The container with the real wave embedding and cleaning libraries: waves
// embedded on saving come back into the waves folder on loading once their
// files are gone, and the song's clips follow them.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "MixFiles.h"
#include "shell/state/kv_Mix.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// The services below hold references to this test's variables, so those must outlive mix. Saving
// and loading share them, which lets the load see the list and the samples the save left behind.
TEST(MixWithTools, EmbeddedWavesSurviveTheirDeletion) {
    const kv::test::TempFolder tmp("kv-mixtools");
    const fs::path& dir = tmp.Path();
    for (const char* sub : {"work", "MIXWAVES", "user"}) fs::create_directories(dir / sub);
    std::string kick(5000, '\0'), snare(4096 * 2, '\0');
    // The factors 7 and 13 are odd, so both patterns pass through all 256 byte values before they
    // repeat. The sizes differ in kind too: 5000 is no multiple of 4096, 8192 is.
    for (size_t i = 0; i < kick.size(); ++i) kick[i] = static_cast<char>(i * 7);
    for (size_t i = 0; i < snare.size(); ++i) snare[i] = static_cast<char>(i * 13 + 1);
    const fs::path kickPath = dir / "user" / "kick.wav", snarePath = dir / "user" / "snare.wav";
    Spit(kickPath, kick);
    Spit(snarePath, snare);

    std::string sets[3];
    std::map<std::string, MixSample> database = {
        {"Kick", {1, kv_Mix::kUserWaves, "Kick", kickPath.string()}},
        {"Snare", {2, kv_Mix::kUserWaves, "Snare", snarePath.string()}},
    };
    std::deque<std::string> imports = {"Kick", "Snare"};
    std::vector<std::string> edits;
    // The song's chunk stream: the document's Loop chunk alone.
    const std::string engine("\x00\xA2\x06\x00\x00\x00", 6);
    MixServices s;
    s.saveMix = [&](const std::string& path, int32_t) { Spit(path, engine); };
    s.loadMix = [](const std::string&) {};
    // Hands out each name once, then an empty text. The queue is not refilled, so a second pass
    // would find no imports.
    s.nextImportSample = [&](std::string& name) {
        name = imports.empty() ? "" : imports.front();
        if (!imports.empty()) imports.pop_front();
    };
    s.replaceText = [&](const std::string& a, const std::string& b) { edits.push_back("text " + a + ">" + b); };
    s.replacePathForText = [&](const std::string& a, const std::string& b) { edits.push_back("path " + a + ">" + b); };
    // Sets are numbered 5 to 7 and kept at 0 to 2; another number would reach outside the array.
    s.getSet = [&](int32_t set) { return sets[set - 5]; };
    s.setSet = [&](int32_t set, const std::string& text) {
        sets[set - 5] = text;
        return true;
    };
    std::map<std::string, std::string> values;
    s.getValue = [&](int32_t, const std::string& key) { return values[key]; };
    // Rewrites the whole set with this one key, which is enough while a single key is in use.
    // getValue answers from values whatever the set number is, and setSet does not change them.
    s.setValue = [&](int32_t set, const std::string& key, const std::string& value) {
        values[key] = value;
        sets[set - 5] = key + "#\xB0_#" + value + "%\xB0_%";
    };
    s.findSample = [&](const std::string& name) {
        const auto it = database.find(name);
        return it == database.end() ? MixSample{} : it->second;
    };
    // The first new sample gets number 12, as two are already there, and the next 13. Its name
    // "kick" is a different key from "Kick", so the old entry stays.
    s.insertSample = [&](const std::string& path) {
        MixSample r{static_cast<int32_t>(10 + database.size()), kv_Mix::kUserWaves, fs::path(path).stem().string(),
                    path};
        database[r.displayName] = r;
        return r;
    };
    s.changePool = [] {};
    s.saveImports = [] { return true; };

    LateLibrary mixpack(KV_MIXPACK_LIBRARY), songscrub(KV_SONGSCRUB_LIBRARY);
    kv_Mix mix(s, (dir / "work").string(), (dir / "MIXWAVES").string(), mixpack, songscrub);
    const fs::path file = dir / "song.mix";
    ASSERT_EQ(mix.SaveFinalMix(file.string(), "A", "T", 1), MixStatus::Ok);
    EXPECT_EQ(values["ImportSamples"], "Kick$#$" + kickPath.string() + "$%$Snare$#$" + snarePath.string() + "$%$");

    // From here on only the copies embedded in the song can supply the bytes compared below.
    fs::remove(kickPath);
    fs::remove(snarePath);
    ASSERT_EQ(mix.ReadPersistenz(file.string(), false), MixStatus::Ok);
    const fs::path kickBack = dir / "MIXWAVES" / "kick.wav", snareBack = dir / "MIXWAVES" / "snare.wav";
    EXPECT_EQ(Slurp(kickBack), kick);
    EXPECT_EQ(Slurp(snareBack), snare);
    // For each wave the rename comes first, because the path edit looks for the clips under their
    // new name.
    const std::vector<std::string> expected = {"text Kick>kick", "path kick>" + kickBack.string(), "text Snare>snare",
                                               "path snare>" + snareBack.string()};
    EXPECT_EQ(edits, expected);
    EXPECT_EQ(values["ImportSamples"], "kick$#$" + kickBack.string() + "$%$snare$#$" + snareBack.string() + "$%$");
}

}  // namespace
}  // namespace kv::shell::test
