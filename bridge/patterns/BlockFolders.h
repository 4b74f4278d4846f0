#pragma once
// The folders of the sample blocks, by block id. A folder always ends in a
// separator, so a block-relative file name can be appended as it is.

#include <map>
#include <string>

class BlockFolders {
public:
    // Stores the folder for the id (adding a trailing '/' when it does not end
    // in a separator, '/' or '\\'); replaces an earlier entry. An empty text
    // names no folder: it is refused (false) and the entry stays as it was.
    static bool Set(int blockId, const std::string& folder);
    // The folder of the id; an id without an entry gets an empty one.
    static const std::string& Get(int blockId);
    static bool Has(int blockId);
    // Whether no block has a folder (then no path can be made of one).
    static bool Empty();
    // The block's folder followed by the file name, or the file name alone.
    static std::string MakeBlockPath(int blockId, const std::string& fileName);
    static void Clear();

private:
    static std::map<int, std::string>& Map();
};
