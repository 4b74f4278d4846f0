// The animator items as the sample pool offers them: eight mixes in the
// pool's folders, each read back by the document into one clip of its kind
// with its settings and pictures.
#include "content/animator/AnimatorItems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

namespace kv::content {
namespace {

// Checks the item list itself, then, if the build names the module and the sample folder, opens
// each item's mix from disk and compares the clip with the item. The mixes must already be in the
// sample folder. One module serves all the documents: it gets its resource paths before
// RealizeParam, joins each document before the mix is opened, leaves it after the document is
// emptied, and is destroyed last.
TEST(AnimatorItems, ThreeBackgroundsAndFiveObjectsInThePoolsFolders) {
    const auto items = AnimatorItems();
    ASSERT_EQ(items.size(), 8u);
    // Names and folders are matched by position, so reordering the items fails the test too.
    const char* names[] = {"Sky", "Wall", "Flow", "Cube", "Spinner", "Stars", "Tubes", "Growth"};
    const char* folders[] = {"BACKGROUNDS/BG1", "BACKGROUNDS/BG2", "BACKGROUNDS/BG3", "OBJECTS/OB1",
                             "OBJECTS/OB2",     "OBJECTS/OB3",     "OBJECTS/OB4",     "OBJECTS/OB5"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, names[i]);
        EXPECT_EQ(items[i].folder, folders[i]);
    }
}

#if defined(KV_ANIMATOR_MODULE) && defined(KV_SAMPLE_FOLDER)
TEST(AnimatorItems, EachMixReadsBackAsItsClip) {
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    factory.Load(KV_ANIMATOR_MODULE);
    IModule* module = factory.CreateModule(KvId::AnimatorModule);
    ASSERT_NE(module, nullptr);
    // The resources are looked for in the folder beside the module file.
    const std::string resources = std::filesystem::path(KV_ANIMATOR_MODULE).parent_path() / "3DResources";
    const std::string pictures = resources + "/textures.erf";
    module->SetParam(KvId::ResourceFile, UniText(pictures.c_str()));
    module->SetParam(KvId::ObjectPathname, UniText(resources.c_str()));
    module->RealizeParam();
    for (const AnimatorItem& item : AnimatorItems()) {
        const std::string path = std::string(KV_SAMPLE_FOLDER) + "/" + item.folder + "/" + item.name + ".mix";
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        CDoc doc;
        doc.AddDisplayModule(module);
        void* clip = doc.OpenMiniMix(path.c_str());
        ASSERT_NE(clip, nullptr) << item.name;
        // Zeroed, so the comparison below has a defined value even if the call writes nothing.
        KVGUID type{};
        doc.GetObjGUID(clip, type);
        EXPECT_EQ(type, *item.type) << item.name;
        for (const ItemParam& p : item.params) {
            // The parameter's type picks the member of v to compare. Whole numbers are kept in
            // p.number too and are cast back; any type other than these two is compared as text.
            UNIPARAM v{};
            doc.GetObjParam(clip, *p.id, v);
            if (p.type == PT_INT) {
                EXPECT_EQ(v.iVal, int(p.number)) << item.name;
            } else if (p.type == PT_DOUBLE) {
                // Compared without tolerance: a double must come through the mix file unchanged.
                EXPECT_EQ(v.dVal, p.number) << item.name;
            } else {
                EXPECT_STREQ(v.szVal, p.text.c_str()) << item.name;
            }
        }
        for (const ItemTexture& t : item.textures) {
            void* prop = doc.GetPropertyObj(clip, *t.slot);
            ASSERT_NE(prop, nullptr) << item.name << " " << t.picture;
            EXPECT_STREQ(doc.GetPropertyFilePath(prop), t.picture.c_str()) << item.name;
        }
        // The clip goes first, then the rest of the document, and only then is the module
        // detached, ready for the next item's document.
        doc.DestroyArrangeObj(clip);
        // Emptying hands the module its texture properties back (the leak
        // checker of the test build sees any that stays).
        doc.EmptyAll();
        doc.RemoveDisplayModule(module);
    }
    factory.DestroyModule(module);
}
#endif

}  // namespace
}  // namespace kv::content
