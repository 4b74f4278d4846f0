#include "skin/engine/ZkSourceMaster.h"

#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {
namespace {
bool isSeparator(char c) { return c == '\\' || c == '/'; }
}  // namespace

void ZkSourceMaster::SetPicPath(const std::string& p) { picPath_ = !p.empty() && isSeparator(p[0]) ? p.substr(1) : p; }

bool ZkSourceMaster::CheckBlockDatei(const std::string& folder) {
    std::string f = folder;
    if (f.empty() || !isSeparator(f.back())) f += '\\';
    return ZkToolBox2::CheckFile(f + "data00.bin");
}

void ZkSourceMaster::BMPBlockbearbeitung(bool present, const std::string& folder) {
    blockPresent_ = present;
    blockFolder_ = folder;
    while (!blockFolder_.empty() && isSeparator(blockFolder_.back())) blockFolder_.pop_back();
}

}  // namespace kv::skin
