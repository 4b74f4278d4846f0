/*
 * Keeps the table of element pictures, which callers address by an index from 1. AddSource fills
 * it: it looks the path up among the shared entries, then tries the graphics block if that is in
 * use, then the loose file. The getters read an entry by index and give empty values when nothing
 * is loaded. Paths, block switch and block pictures have to be set before AddSource, because later
 * changes do not alter entries already made. BlockPictures goes the other way and turns loaded
 * entries back into block pictures.
 */
#include "skin/engine/ZkSourceMaster.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "common/CaseFolding.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

void ZkSourceMaster::SetPicPath(const std::string& p) {
    // One leading separator is dropped, so "\pics" is kept as "pics".
    picPath_ = !p.empty() && IsSkinSeparator(p[0]) ? p.substr(1) : p;
}

bool ZkSourceMaster::CheckBlockDatei(const std::string& folder) {
    std::string f = folder;
    if (f.empty() || !IsSkinSeparator(f.back())) f += '\\';
    return ZkToolBox2::CheckFile(f + "data00.bin");
}

void ZkSourceMaster::BMPBlockbearbeitung(bool present, const std::string& folder) {
    blockPresent_ = present;
    blockFolder_ = folder;
    while (!blockFolder_.empty() && IsSkinSeparator(blockFolder_.back())) blockFolder_.pop_back();
}

int32_t ZkSourceMaster::AddSource(const std::string& path, bool exclusive) {
    // Every element of every scene asks for its pictures: found by a look-up,
    // not by comparing the path with each entry before.
    const std::string folded = cp1252::LowerCase(path);
    // An exclusive request skips the look-up, so its owner gets a picture that no other caller
    // shares.
    if (!exclusive)
        if (const auto found = byPath_.find(folded); found != byPath_.end()) return found->second;
    // Call this only after the push_back: the table's size is then the new entry's index from 1.
    const auto filed = [&] {
        const auto index = int32_t(sources_.size());
        if (!exclusive) byPath_.emplace(folded, index);
        return index;
    };
    // With "/app", "pics" and "a.bmp" this gives "/app\pics\a.bmp".
    const std::string full = ZkToolBox2::AddPaths(ZkToolBox2::AddPaths(appPath_, picPath_), path);
    if (blockPresent_)
        for (const GraphicsBlockPicture& p : blockPictures_) {
            if (!cp1252::EqualNoCase(p.key, path)) continue;
            auto picture = std::make_unique<gfx::PictureSurface>();
            // When the surface cannot be made, the search of the block ends and the loose file is
            // tried.
            if (!picture->Create(p.width, p.height)) break;
            // Block rows are packed while surface rows lie Pitch() bytes apart, hence the copy row
            // by row. A width of 5 gives 15 bytes a row, so row 2 starts at byte 30.
            const size_t row = size_t(p.width) * 3;
            for (int32_t y = 0; y < p.height; ++y)
                std::memcpy(picture->Pixels() + picture->Pitch() * y, p.pixels.data() + row * size_t(y), row);
            sources_.push_back(Source{path, exclusive, full, std::move(picture)});
            return filed();
        }
    const auto file = FindSkinFile(full);
    if (!file && !blockPresent_) return -1;
    // Without a file the entry waits for the graphics block, unloaded.
    Source src{path, exclusive, full, nullptr};
    if (file) {
        src.picture = std::make_unique<gfx::PictureSurface>();
        // A file that fails to load still gets an entry, without a picture: the caller receives a
        // valid index for which GetState is false.
        if (!src.picture->LoadFile(file->c_str())) src.picture.reset();
    }
    sources_.push_back(std::move(src));
    return filed();
}

const ZkSourceMaster::Source* ZkSourceMaster::GetSource(int32_t index) const {
    // Index 3 is sources_[2]. The pointer holds only until the table next grows or is cleared.
    return index >= 1 && size_t(index) <= sources_.size() ? &sources_[size_t(index) - 1] : nullptr;
}

const uint8_t* ZkSourceMaster::GetData(int32_t index) const {
    const Source* s = GetSource(index);
    return s && s->picture ? s->picture->Pixels() : nullptr;
}
bool ZkSourceMaster::GetState(int32_t index) const {
    const Source* s = GetSource(index);
    return s && s->picture && s->picture->IsValid();
}
int32_t ZkSourceMaster::GetPitch(int32_t index) const {
    return GetState(index) ? int32_t(GetSource(index)->picture->Pitch()) : 0;
}
int32_t ZkSourceMaster::GetWidth(int32_t index) const {
    return GetState(index) ? GetSource(index)->picture->Width() : 0;
}
int32_t ZkSourceMaster::GetHeight(int32_t index) const {
    return GetState(index) ? GetSource(index)->picture->Height() : 0;
}

gfx2d::SurfaceView ZkSourceMaster::GetPicture(int32_t index) const {
    return GetState(index) ? GetSource(index)->picture->View() : gfx2d::SurfaceView{};
}

bool ZkSourceMaster::PrintBmpListe(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Source& s : sources_)
        if (s.picture) out << s.file << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

void ZkSourceMaster::DeLoadAll() {
    // Indexes already handed out stay valid; the getters answer as for an unloaded entry.
    for (Source& s : sources_) s.picture.reset();
}

void ZkSourceMaster::UnloadAll() {
    // Table and look-up are emptied together, since an index left in byPath_ would point outside
    // the table.
    sources_.clear();
    byPath_.clear();
    blockPictures_.clear();
}

void ZkSourceMaster::SetBlockPictures(std::vector<GraphicsBlockPicture> pictures) {
    blockPictures_ = std::move(pictures);
}

std::vector<GraphicsBlockPicture> ZkSourceMaster::BlockPictures() const {
    std::vector<GraphicsBlockPicture> out;
    for (const Source& s : sources_) {
        if (s.exclusive || !s.picture || !s.picture->IsValid()) continue;
        // The copy below counts three bytes a pixel, which fits this format only.
        if (s.picture->View().format != gfx2d::PixelFormat::Bgr24) continue;
        if (std::any_of(out.begin(), out.end(),
                        [&](const GraphicsBlockPicture& p) { return cp1252::EqualNoCase(p.key, s.key); }))
            continue;
        GraphicsBlockPicture p;
        p.key = s.key;
        p.width = s.picture->Width();
        p.height = s.picture->Height();
        const size_t row = size_t(p.width) * 3;
        p.pixels.resize(row * size_t(p.height));
        for (int32_t y = 0; y < p.height; ++y)
            std::memcpy(p.pixels.data() + row * size_t(y), s.picture->Pixels() + s.picture->Pitch() * y, row);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace kv::skin
