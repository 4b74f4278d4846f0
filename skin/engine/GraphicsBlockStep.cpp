// The graphics block step of the engine: where the block of the skin level
// lives and writing it from the loaded pictures.
#include "skin/engine/GraphicsBlock.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

std::filesystem::path ZkAppMaster2::GraphicsBlockFile() const {
    if (!database_) return {};
    const std::string folder = ZkToolBox2::AddPaths(
        ApplicationPath, ZkToolBox2::AddPaths(database_->GetPicPath(), database_->GetGrafikstring()));
    return GraphicsBlockPath(platform_.graphicsBlockFolder, folder);
}

int32_t ZkAppMaster2::SaveGraphicsBlock() {
    const std::filesystem::path file = GraphicsBlockFile();
    if (file.empty() || !WriteGraphicsBlock(file, sourceMaster_.BlockPictures())) return 0;
    BlockFilePresent = true;
    return 1;
}

}  // namespace kv::skin
