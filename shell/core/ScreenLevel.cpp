#include "shell/core/ScreenLevel.h"

#include <memory>

#include "kv/skin/skin_paths.h"
#include "kv/skin/text_rules.h"

namespace kv::shell {

namespace {

// The skin as the engine reads it on this screen, at a level or (0) at the
// one the screen picks; the read leaves its cache behind for the engine.
struct Probe {
    skin::ZkDataBaseMaster db;
    const skin::ZkSceneRecord* main = nullptr;
    Probe(const std::filesystem::path& folder, const std::string& ini, const std::string& mainScene,
          skin::ScreenSize screen, const std::filesystem::path& cacheRoot, int32_t level)
        : db(Environment(screen, cacheRoot)) {
        bool onlyRaw = false;
        db.ReadDataBase(folder.string(), ini, false, level, onlyRaw);
        if (const auto i = db.SceneNames().Find(mainScene)) main = &db.Scenes()[static_cast<std::size_t>(*i)];
    }
    static skin::DatabaseEnvironment Environment(skin::ScreenSize screen, const std::filesystem::path& cacheRoot) {
        skin::DatabaseEnvironment env;
        env.screenSize = [screen] { return screen; };
        env.cacheRoot = cacheRoot;
        env.showMessage = [](const std::string&) {};
        return env;
    }
};

}  // namespace

int32_t FittingLevelWidth(const std::filesystem::path& skinFolder, const std::string& ini, const std::string& mainScene,
                          skin::ScreenSize screen, const std::filesystem::path& cacheRoot) {
    // The common case costs one read, whose cache the engine then uses.
    const Probe picked(skinFolder, ini, mainScene, screen, cacheRoot, 0);
    if (picked.main == nullptr ||
        (picked.main->windowWidth <= screen.width && picked.main->windowHeight <= screen.height))
        return 0;
    const auto& levels = skin::ResolutionLevels();
    int chosen = 0;
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (levels[k].width == picked.db.Settings().LevelWidth) chosen = static_cast<int>(k) + 1;
    // The skin's own coordinates are those of the 1280 level.
    const Probe own(skinFolder, ini, mainScene, screen, cacheRoot, 1280);
    if (own.main == nullptr) return 0;
    const auto installed = [&](int level) {
        const std::string marker =
            skin::AddPaths(picked.db.GetPicPath(), levels[static_cast<std::size_t>(level - 1)].marker);
        const auto file = skin::ResolveInside(skinFolder, marker);
        return file && skin::IsFile(*file);
    };
    const auto fits = [&](int level) {
        const int32_t factor = levels[static_cast<std::size_t>(level - 1)].factor;
        const auto w = skin::ScaleCoordinate(own.main->windowWidth, factor);
        const auto h = skin::ScaleCoordinate(own.main->windowHeight, factor);
        return w && h && *w <= screen.width && *h <= screen.height;
    };
    for (int level = chosen - 1; level >= 1; --level)
        if (installed(level) && fits(level)) return levels[static_cast<std::size_t>(level - 1)].width;
    return 0;
}

}  // namespace kv::shell
