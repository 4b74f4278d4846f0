// Writes the animator items of the sample pool, each a mix of one clip made
// by the animator module and saved by the document, as the program saves:
//   make_animator_items <module library> <sample folder>
//     -> <sample folder>/BACKGROUNDS/BG1/Sky.mix ... OBJECTS/OB5/Growth.mix
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/KvException.h"
#include "common/KvIds.h"
#include "content/animator/AnimatorItems.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "make_animator_items: %s\n", why.c_str());
    return 1;
}

UNIPARAM ValueOf(const kv::content::ItemParam& p) {
    switch (p.type) {
        case PT_INT:
            return UniInt(static_cast<std::int32_t>(p.number));
        case PT_DOUBLE:
            return UniDouble(p.number);
        default:
            return UniText(p.text.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_animator_items <module library> <sample folder>\n");
        return 2;
    }
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    try {
        factory.Load(argv[1]);
    } catch (_CKvException& e) {
        return Fail(std::string("cannot load ") + argv[1] + ": " + (e.GetErrorText() ? e.GetErrorText() : ""));
    }
    IModule* module = factory.CreateModule(KvId::AnimatorModule);
    if (module == nullptr) return Fail("the library makes no animator module");
    // The pictures and models beside the library, so the clips are made as
    // the program makes them: textures found by name, models read.
    const std::string resources = (fs::path(argv[1]).parent_path() / "3DResources").string();
    const std::string pictures = resources + "/textures.erf";
    module->SetParam(KvId::ResourceFile, UniText(pictures.c_str()));
    module->SetParam(KvId::ObjectPathname, UniText(resources.c_str()));
    module->RealizeParam();
    int failed = 0;
    for (const kv::content::AnimatorItem& item : kv::content::AnimatorItems()) {
        const fs::path dir = fs::path(argv[2]) / item.folder;
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            failed = Fail("cannot make " + dir.string());
            break;
        }
        CDoc doc;
        doc.AddDisplayModule(module);
        void* clip = doc.CreateArrangeObj(*item.type);
        for (const auto& p : item.params) doc.SetObjParam(clip, *p.id, ValueOf(p));
        std::vector<void*> props;
        for (const auto& t : item.textures) {
            void* prop = doc.CreatePropertyObj(KvId::Texture, t.picture.c_str());
            doc.SetPropertyObj(clip, *t.slot, prop);
            props.push_back(prop);
        }
        doc.RealizeParam(clip);
        const std::string target = (dir / (item.name + ".mix")).string();
        try {
            doc.SaveDocument(target.c_str(), 0);
        } catch (_CKvException&) {
            failed = Fail("cannot write " + target);
        }
        doc.DestroyArrangeObj(clip);
        for (void* prop : props) doc.DestroyPropertyObj(prop);
        doc.EmptyAll();
        doc.RemoveDisplayModule(module);
        if (failed != 0) break;
    }
    factory.DestroyModule(module);
    return failed;
}
