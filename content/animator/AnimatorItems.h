#pragma once
// The animator items of the sample pool: three backgrounds and five objects,
// each one clip with its settings and pictures, saved as a mix of its own in
// the pool's folder for its category. Plain data, so the plan is tested
// without the module.
#include <string>
#include <vector>

#include "common/KvGuid.h"
#include "common/UniParam.h"

namespace kv::content {

struct ItemParam {
    const KVGUID* id;
    PARAMTYPE type;
    double number = 0.0;  // ints are stored here too
    std::string text;
};

struct ItemTexture {
    const KVGUID* slot;
    std::string picture;  // an entry of the module's resource file
};

struct AnimatorItem {
    std::string folder;  // below the sample folder: "BACKGROUNDS/BG1"
    std::string name;    // the file's title: "Sky" -> Sky.mix
    const KVGUID* type;
    std::vector<ItemParam> params;
    std::vector<ItemTexture> textures;
};

// Sky, Wall, Flow, Cube, Spinner, Stars, Tubes, Growth.
std::vector<AnimatorItem> AnimatorItems();

}  // namespace kv::content
