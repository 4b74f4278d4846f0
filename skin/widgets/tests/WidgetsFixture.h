#pragma once
// Element tables filled by the test (fake step buttons, rulers, sample pool
// surfaces) on an engine over the headless layer and its manual clock, with a
// picture folder for the surfaces' pictures.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "skin/elements/tests/ElementsFixture.h"
#include "skin/elements/tests/GroupFixture.h"
#include "skin/engine/ZkSourceMaster.h"

namespace kv::skin::test {

struct WidgetsFixture : GroupFixture {
    std::vector<std::unique_ptr<ZkTransferBitmap>> pictures;

    void SetUp() override {
        GroupFixture::SetUp();
        std::filesystem::create_directories(scratch / "pics");
        engine->SourceMaster()->SetAppPath(scratch.string());
        engine->SourceMaster()->SetPicPath("pics");
    }
    // A picture record named name over a w x h file of one colour (0x00RRGGBB).
    void AddPicture(const std::string& name, uint32_t colour, int32_t w = 4, int32_t h = 3) {
        const std::string file = name + ".bmp";
        WriteBmp(scratch / "pics" / file, w, h, [colour](int32_t, int32_t) { return colour; });
        auto r = std::make_unique<ZkTransferBitmap>();
        r->name = name;
        r->Path = file;
        r->SubTyp = "Bitmap";
        engine->BitmapsByName.Add(name, r.get());
        pictures.push_back(std::move(r));
    }
    template <typename T>
    T& Widget(int32_t i) {
        return dynamic_cast<T&>(*engine->Elements[size_t(i)]);
    }
    // The ruler's step buttons "<prefix>01".."<prefix>nn", then the ruler with
    // takt01..taktnn naming them and the extra specials.
    int32_t AddRuler(const std::string& name, int32_t steps,
                     const std::vector<std::pair<std::string, std::string>>& extra = {{"BPM", "120"}},
                     const std::string& prefix = "TK_") {
        std::vector<std::pair<std::string, std::string>> specials;
        for (int32_t i = 1; i <= steps; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "%02d", int(i));
            Button(prefix + n);
            specials.emplace_back(std::string("takt") + n, prefix + n);
        }
        for (const auto& s : extra) specials.push_back(s);
        return AddElement(name, "TAKTLEISTE", "MAIN", "", specials);
    }
};

}  // namespace kv::skin::test
