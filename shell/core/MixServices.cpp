/*
 * Fills the callback slots through which a mix reaches the bridge, the skin engine's persistence
 * sets and the samples. MixServicesFor makes the first set, whose findSample finds nothing and
 * whose insertSample answers from the path alone. UseSampleDatabase later replaces those sample
 * slots and wraps loadMix, so it needs a set that is already filled. The callbacks keep references
 * to the bridge, the engine and the database pointer, which must outlive them.
 */
#include "shell/core/MixServices.h"

#include <algorithm>

#include "common/WavFile.h"
#include "shell/state/allSamples.h"

namespace kv::shell {

MixServices MixServicesFor(kv_Soundgate& bridge, SkinEngine& engine) {
    MixServices s;
    s.saveMix = [&bridge](const std::string& path, int32_t newMix) { bridge.R_SaveMix(path, newMix); };
    s.loadMix = [&bridge](const std::string& path) { return bridge.R_LoadMix(path) == 0; };
    s.nextImportSample = [&bridge](std::string& name) {
        std::string text = name;
        bridge.R_GetImportSample(text);
        name = text;
    };
    s.replaceText = [&bridge](const std::string& a, const std::string& b) { bridge.R_ReplaceText(a, b); };
    s.replacePathForText = [&bridge](const std::string& a, const std::string& b) { bridge.R_ReplacePathForText(a, b); };
    s.getSet = [&engine](int32_t set) { return engine.GetPersistanceString(set); };
    s.setSet = [&engine](int32_t set, const std::string& text) { return engine.SetPersistanceString(set, text); };
    s.getValue = [&engine](int32_t set, const std::string& key) { return engine.GetPersistantValue(key, set); };
    s.setValue = [&engine](int32_t set, const std::string& key, const std::string& value) {
        engine.SetPersistantValue(set, key, value);
    };
    s.findSample = [](const std::string&) { return MixSample{}; };
    s.insertSample = [](const std::string& path) {
        const size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Just the last ending goes: kick.v2.wav becomes kick.v2, while a name that is nothing but
        // .wav stays whole.
        if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
        return MixSample{1, kv_Mix::kUserWaves, name, path};
    };
    return s;
}

ShellState::InsertedSample StandInInsertSample(const std::string& path) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = uint64_t{1} << 31;
    if (wav.Open(path, limits) != WavStatus::Ok || wav.Frames() == 0) return {};
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    // The length is in beats: 151200 frames * 4 / 75600 gives 8.
    return {1, name, path, static_cast<double>(wav.Frames()) * 4.0 / 75600.0, 0};
}

// The lambdas capture the caller's pointer variable by reference, so a database set later is seen
// at the next call. Pass a lasting variable; a temporary would leave them dangling.
void UseSampleDatabase(MixServices& services, allSamples* const& database,
                       std::function<void(const std::vector<std::string>&)> setSampleFolders) {
    auto record = [&database](int32_t index) {
        // Slot 0 stands for no sample: a table of 10 entries answers for 1 to 9, and other indexes
        // give an empty MixSample.
        if (database == nullptr || index <= 0 || static_cast<size_t>(index) >= database->RecordTable.size())
            return MixSample{};
        const SampleRecord& r = database->RecordTable[static_cast<size_t>(index)];
        return MixSample{index, r.category, r.displayName, r.path};
    };
    services.findSample = [&database, record](const std::string& name) {
        return database ? record(database->Find(name)) : MixSample{};
    };
    // The pool is shown anew once, after the last wave of a loaded mix.
    services.insertSample = [&database, record](const std::string& path) {
        return database ? record(database->InsertSample(path, false)) : MixSample{};
    };
    services.changePool = [&database] {
        if (database) database->Refresh();
    };
    // load copies the present loadMix before the slot is overwritten; calling services.loadMix
    // inside would make the wrapper call itself without end. An empty slot counts as a successful
    // load.
    if (setSampleFolders)
        services.loadMix = [&database, setSampleFolders, load = services.loadMix](const std::string& path) {
            setSampleFolders(database ? UserSampleFolders(*database) : std::vector<std::string>{});
            return !load || load(path);
        };
}

std::vector<std::string> UserSampleFolders(const allSamples& database) {
    std::vector<std::string> folders;
    for (int32_t slot = 1; slot <= database.recordCount && static_cast<size_t>(slot) < database.RecordTable.size();
         ++slot) {
        const SampleRecord& r = database.RecordTable[static_cast<size_t>(slot)];
        if (r.recordNo == 0 || r.category != allSamples::kUserCategory || r.path.empty()) continue;
        const size_t slash = r.path.find_last_of('/');
        // A bare file name has no folder, and a file directly under the root would leave an empty
        // one; both are passed over.
        if (slash == std::string::npos || slash == 0) continue;
        std::string folder = r.path.substr(0, slash);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    }
    return folders;
}

}  // namespace kv::shell
