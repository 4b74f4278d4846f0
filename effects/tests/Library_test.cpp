// The built library: every specified name is exported and nothing else of
// ours leaks, and a render works through dlopen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// All three parts of the contract hang on this list: the lookup by dlsym, the count of its entries
// and the count of exported symbols. A new export needs a line here and a new total in both places
// that say 47.
const char* const kExports[] = {"FX_SetBufferLen",
                                "FX_GetNewBufferLen",
                                "FX_Render",
                                "FX_Clear",
                                "Equalizer_SetGain",
                                "Equalizer_Enable",
                                "MultiTap_SetPattern",
                                "MultiTap_SetDelayTime",
                                "MultiTap_SetFeedback",
                                "MultiTap_SetFXVolume",
                                "MultiTap_Enable",
                                "FX_LoadPattern",
                                "MasterVerb_SetColor",
                                "MasterVerb_SetTime",
                                "MasterVerb_SetPredelay",
                                "MasterVerb_SetFXVolume",
                                "MasterVerb_Enable",
                                "Chorus_SetSpeed",
                                "Chorus_SetVolume",
                                "Chorus_SetVoices",
                                "Chorus_Enable",
                                "Sweep_SetDepth",
                                "Sweep_SetResonance",
                                "Sweep_SetSpeed",
                                "Sweep_Sync",
                                "Sweep_Enable",
                                "Exciter_SetFilter",
                                "Exciter_SetDrive",
                                "Exciter_Enable",
                                "Pitch_SetPitch",
                                "Pitch_Enable",
                                "Master_SetVolume",
                                "FX_SetStereoBufferLen",
                                "FX_GetNewStereoBufferLen",
                                "FX_RenderStereo",
                                "FX_ClearStereo",
                                "StereoEqualizer_SetGain",
                                "StereoEqualizer_Enable",
                                "StereoCompressor_SetDrive",
                                "StereoCompressor_SetSpeed",
                                "StereoCompressor_SetGain",
                                "StereoCompressor_Enable",
                                "StereoWide_SetSpread",
                                "StereoWide_Enable",
                                "StereoPitch_SetPitch",
                                "StereoPitch_Enable",
                                "StereoMaster_SetVolume"};

// Deleter that closes the library when the unique_ptr goes. unique_ptr does not call it for null,
// so a failed dlopen never leads to dlclose.
struct Closer {
    void operator()(void* h) const { dlclose(h); }
};

}  // namespace

TEST(Library, ExportsEverySpecifiedName) {
    // RTLD_NOW resolves the library's functions at load time, so an unresolved one fails here with
    // a message from dlerror and not later in a call. RTLD_LOCAL keeps its symbols from serving
    // other libraries.
    std::unique_ptr<void, Closer> lib(dlopen(EFFECTBAY_PATH, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(lib, nullptr) << dlerror();
    // Guards the list itself: a name dropped from it by mistake would otherwise just go unchecked.
    EXPECT_EQ(std::size(kExports), 47u);
    for (const char* name : kExports) EXPECT_NE(dlsym(lib.get(), name), nullptr) << name;
}

TEST(Library, OnlyTheEntryPointsAreExported) {
    // -D reads the dynamic symbol table, the one dlsym searches, and --defined-only leaves out the
    // symbols the library imports.
    const std::string cmd = std::string("nm -D --defined-only ") + EFFECTBAY_PATH;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    int ours = 0;
    while (fgets(line, sizeof line, p)) {
        // The symbol name is the last field of a line from nm, so it begins after the last space;
        // a line without a space is skipped.
        const char* name = std::strrchr(line, ' ');
        if (!name) continue;
        std::string n(name + 1);
        // Cuts the newline fgets keeps: in "FX_Render\n" the last other character is at 8, so the
        // text is erased from 9 on.
        n.erase(n.find_last_not_of("\n") + 1);
        EXPECT_EQ(n.find("kv"), std::string::npos) << n;  // no C++ symbol of ours leaks
        // Adds 1 for an exact match, so FX_RenderStereo does not count as FX_Render. Symbols
        // outside the list that do not contain kv are tolerated and not counted.
        for (const char* e : kExports) ours += n == e;
    }
    pclose(p);
    // Also catches an nm that could not run: popen still succeeds when the shell finds no such
    // command, and the count then stays 0.
    EXPECT_EQ(ours, 47);
}

TEST(Library, RendersThroughTheLoadedLibrary) {
    std::unique_ptr<void, Closer> lib(dlopen(EFFECTBAY_PATH, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(lib, nullptr) << dlerror();
    // dlsym returns an untyped pointer, so nothing checks these signatures against the library;
    // they must be changed together with the exports. The pointers are usable as long as lib is,
    // and it stays open to the end of the test.
    auto setLen = reinterpret_cast<int32_t (*)(const int32_t*)>(dlsym(lib.get(), "FX_SetStereoBufferLen"));
    auto render = reinterpret_cast<int32_t (*)(int16_t*, int16_t*)>(dlsym(lib.get(), "FX_RenderStereo"));
    auto setColor = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(lib.get(), "MasterVerb_SetColor"));
    ASSERT_TRUE(setLen && render && setColor);
    int32_t n = 8;
    ASSERT_EQ(setLen(&n), 1);
    int16_t s[8] = {1, 2, 3, 4, 5, 6, 7, 8}, d[8] = {};
    // With no stage switched on and the level at its default of 128, the samples pass unchanged: 8
    // * 128 >> 7 is 8. The last one is checked, which shows that the whole length was rendered.
    render(s, d);
    EXPECT_EQ(d[7], 8);
    EXPECT_EQ(setColor(2), 0);  // no pattern loaded
}
