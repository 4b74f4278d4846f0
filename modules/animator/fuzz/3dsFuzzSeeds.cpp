#include "modules/animator/fuzz/3dsFuzzSeeds.h"

#include "content/animator/Models3ds.h"
#include "modules/animator/models/3dsWriter.h"

namespace kv::animator {

std::vector<std::vector<std::uint8_t>> ModelFuzzSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds{content::CubeModel(), content::SphereModel(4, 3),
                                                 content::SpinnerModel()};
    // One mesh: faces naming vertices it lacks, a group naming faces it
    // lacks, zero local axes and smoothing words for every face.
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    w.Begin(0x4000);
    w.String("bad");
    w.Begin(0x4100);
    w.Begin(0x4110);
    w.U16(3);
    for (int i = 0; i < 9; ++i) w.F32(float(i % 3));
    w.End();
    w.Begin(0x4160);
    for (int i = 0; i < 12; ++i) w.F32(0.0f);
    w.End();
    w.Begin(0x4120);
    w.U16(3);
    for (std::uint16_t v : {0, 1, 2, 6, 0, 1, 9, 7, 0xFFFF, 0, 2, 6}) w.U16(v);
    w.Begin(0x4130);
    w.String("");
    w.U16(3);
    w.U16(0);
    w.U16(1);
    w.U16(500);
    w.End();
    w.Begin(0x4150);
    w.U32(1);
    w.U32(1);
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    seeds.push_back(w.Bytes());
    return seeds;
}

}  // namespace kv::animator
