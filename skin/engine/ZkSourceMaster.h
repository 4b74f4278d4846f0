#pragma once
// The source master of the element pictures: where they are and whether the
// graphics block stands in for the loose files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/picturekit/PictureSurface.h"
#include "skin/engine/GraphicsBlock.h"

namespace kv::skin {

class ZkInterface;

class ZkSourceMaster {
public:
    void SetInterface(ZkInterface* i) { interface_ = i; }
    void SetAppPath(const std::string& p) { appPath_ = p; }
    void SetPicPath(const std::string& p);
    const std::string& AppPath() const { return appPath_; }
    const std::string& PicPath() const { return picPath_; }
    bool NoLoadBreakEvents = false;
    // True when the graphics block "data00.bin" is in the folder.
    bool CheckBlockDatei(const std::string& folder);
    // Keeps the switch and the folder. The block's picture format belongs to
    // the image loader, which reads it when the pictures are loaded.
    void BMPBlockbearbeitung(bool present, const std::string& folder);
    bool BlockPresent() const { return blockPresent_; }
    const std::string& BlockFolder() const { return blockFolder_; }

    // The index (from 1) of the table entry holding the picture at the
    // application folder + picture path + path. A path loaded before gives its
    // entry again unless exclusive, which always makes a new entry that is not
    // found by path later. -1 (no entry) when the file is missing and no
    // graphics block is in use. Pictures are kept 24-bit, top row first.
    int32_t AddSource(const std::string& path, bool exclusive);
    int32_t SourceCount() const { return int32_t(sources_.size()); }
    // The entry's pixels, loaded state, bytes per row and size; 0 (false,
    // null) for an index outside the table.
    const uint8_t* GetData(int32_t index) const;
    bool GetState(int32_t index) const;
    int32_t GetPitch(int32_t index) const;
    int32_t GetWidth(int32_t index) const;
    int32_t GetHeight(int32_t index) const;
    // The entry's pixels as a view (empty outside the table or unloaded).
    // Only an exclusive entry's owner may write into them.
    gfx2d::SurfaceView GetPicture(int32_t index) const;
    // Writes the files of the loaded pictures, one a line (CRLF), replacing the file.
    bool PrintBmpListe(const std::filesystem::path& path) const;
    // Frees every picture; the entries stay, unloaded.
    void DeLoadAll();
    void UnloadAll();

    // The pictures of the graphics block read at start-up: with the block in
    // use, AddSource takes a picture from it by its skin path (case ignored)
    // before it looks for the loose file.
    void SetBlockPictures(std::vector<GraphicsBlockPicture> pictures);
    // The loaded pictures that are found by path, for writing the block.
    std::vector<GraphicsBlockPicture> BlockPictures() const;

private:
    ZkInterface* interface_ = nullptr;
    std::string appPath_, picPath_, blockFolder_;
    bool blockPresent_ = false;
    struct Source {
        std::string key;  // the skin path
        bool exclusive;   // never found by its path
        std::string file;
        std::unique_ptr<gfx::PictureSurface> picture;
    };
    std::vector<Source> sources_;
    // The first entry found by path (exclusive ones are not), by the path
    // folded to lower case: an entry's index from 1.
    std::unordered_map<std::string, int32_t> byPath_;
    std::vector<GraphicsBlockPicture> blockPictures_;
    const Source* GetSource(int32_t index) const;
};

}  // namespace kv::skin
