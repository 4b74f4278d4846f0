/*
 * Holds the sample items as one table, each row giving a folder, a title, a clip type, its
 * parameters and its pictures. Int, Dbl and Text build the parameters and tag them with the type
 * that tells a reader which field holds the value. Ids are kept by address, not copied, so they
 * have to outlive the list.
 */
#include "content/animator/AnimatorItems.h"

#include "common/KvIds.h"

namespace kv::content {
namespace {

// The int travels in the double field, which holds any 32-bit value exactly, and ValueOf in
// MakeItems.cpp casts it back.
ItemParam Int(const KVGUID& id, int v) { return {&id, PT_INT, double(v), {}}; }
ItemParam Dbl(const KVGUID& id, double v) { return {&id, PT_DOUBLE, v, {}}; }
ItemParam Text(const KVGUID& id, std::string v) { return {&id, PT_STRING, 0.0, std::move(v)}; }

// A pyramid rule naming itself on its three sides, grown on a triangle that
// faces the camera.
constexpr const char* kGrowth = "#(3,0,0,0,300,0,0,0,1000,0,0,0,1,1,1)*(1,1,0,0,3,-40,-30,0,40,-30,0,0,40,0)";

}  // namespace

std::vector<AnimatorItem> AnimatorItems() {
    using namespace KvId;
    // Picture names have to match the entries AnimatorPictures produces, and the .3ds names the
    // files make3ds writes. Empty lists are valid: Tubes sets no parameters, Flow and Spinner no
    // pictures.
    return {
        {"BACKGROUNDS/BG1",
         "Sky",
         &Skybox,
         {Int(LightUseSprite, 1), Int(CameraFunction, 1), Int(LightFunction, 1)},
         {{&Texture1, "SKY1_FRONT"},
          {&Texture2, "SKY1_LEFT"},
          {&Texture3, "SKY1_BACK"},
          {&Texture4, "SKY1_RIGHT"},
          {&Texture5, "SKY1_TOP"},
          {&Texture6, "SKY1_BOTTOM"},
          {&TextureSprite, "GLOW"}}},
        {"BACKGROUNDS/BG2", "Wall", &Skywall, {Int(SkywallLayerCnt, 2)}, {{&Texture1, "WALL1"}}},
        {"BACKGROUNDS/BG3", "Flow", &AniFluids, {Int(CameraFunction, 2), Int(LightFunction, 4)}, {}},
        {"OBJECTS/OB1",
         "Cube",
         &_3DSClip,
         {Text(Filename, "cube.3ds"), Dbl(ScaleFactor, 20.0)},
         {{&Texture1, "CHECKER"}}},
        {"OBJECTS/OB2",
         "Spinner",
         &_3DSClip,
         {Text(Filename, "spinner.3ds"), Dbl(ScaleFactor, 20.0), Dbl(_3DSSpeed, 4.0)},
         {}},
        {"OBJECTS/OB3", "Stars", &VezezeVazev, {Dbl(VezezeVazevSize, 10.0)}, {{&Texture1, "GLOW"}}},
        {"OBJECTS/OB4", "Tubes", &VimbarTunnel, {}, {{&Texture1, "FLESH"}}},
        {"OBJECTS/OB5",
         "Growth",
         &VimbarLSystem,
         {Text(FunctionNo, kGrowth), Int(VimbarLSysDepth, 4)},
         {{&Texture1, "METAL"}}},
    };
}

}  // namespace kv::content
