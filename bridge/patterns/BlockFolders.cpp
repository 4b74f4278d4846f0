#include "bridge/patterns/BlockFolders.h"

std::map<int, std::string>& BlockFolders::Map() {
    static std::map<int, std::string> folders;
    return folders;
}

bool BlockFolders::Set(int blockId, const std::string& folder) {
    // With a separator added it would be the root folder, and every sound of
    // the block would be looked for there.
    if (folder.empty()) return false;
    std::string f = folder;
    // Old mixes name folders with backslashes; on this system a new separator is '/'.
    if (f.back() != '\\' && f.back() != '/') f += '/';
    Map()[blockId] = f;
    return true;
}

const std::string& BlockFolders::Get(int blockId) {
    // A look-up makes no entry: an empty folder would count as the block's
    // folder when paths are refreshed and cut the folder off its sounds.
    static const std::string none;
    const auto it = Map().find(blockId);
    return it == Map().end() ? none : it->second;
}

bool BlockFolders::Has(int blockId) { return Map().count(blockId) != 0; }

bool BlockFolders::Empty() { return Map().empty(); }

std::string BlockFolders::MakeBlockPath(int blockId, const std::string& fileName) { return Get(blockId) + fileName; }

void BlockFolders::Clear() { Map().clear(); }
