#include "shell/core/ScreenLevel.h"

#include <memory>

#include "kv/skin/skin_paths.h"
#include "kv/skin/text_rules.h"

namespace kv::shell {

int32_t FittingLevelWidth(const std::filesystem::path& skinFolder, const std::string& ini, const std::string& mainScene,
                          skin::ScreenSize screen, const std::filesystem::path& cacheRoot) {
    const auto& levels = skin::resolutionLevels();
    // Read at the 1280 level, whose coordinates are the skin's own (unscaled).
    skin::DatabaseEnvironment env;
    env.screenSize = [screen] { return screen; };
    env.cacheRoot = cacheRoot;
    env.showMessage = [](const std::string&) {};
    skin::ZkDataBaseMaster probe(env);
    bool onlyRaw = false;
    probe.ReadDataBase(skinFolder.string(), ini, false, 1280, onlyRaw);
    const auto scene = probe.sceneNames().find(mainScene);
    if (!scene) return 0;
    const skin::ZkSceneRecord& main = probe.scenes()[static_cast<std::size_t>(*scene)];
    const auto installed = [&](int level) {
        const std::string marker =
            skin::addPaths(probe.GetPicPath(), levels[static_cast<std::size_t>(level - 1)].marker);
        const auto file = skin::resolveInside(skinFolder, marker);
        return file && skin::isFile(*file);
    };
    const auto fits = [&](int level) {
        const int32_t factor = levels[static_cast<std::size_t>(level - 1)].factor;
        const auto w = skin::scaleCoordinate(main.windowWidth, factor);
        const auto h = skin::scaleCoordinate(main.windowHeight, factor);
        return w && h && *w <= screen.width && *h <= screen.height;
    };
    const int chosen = skin::chooseResolutionLevel(0, screen, installed);
    if (chosen < 1 || fits(chosen)) return 0;
    for (int level = chosen - 1; level >= 1; --level)
        if (installed(level) && fits(level)) return levels[static_cast<std::size_t>(level - 1)].width;
    return 0;
}

}  // namespace kv::shell
