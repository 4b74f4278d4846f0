// The content generator: writes what the program starts on into its program
// folder. Usage: kv_content_gen <program folder> [--gallery <folder>]
//   [--levels <n,n,...>]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/AppValues.h"
#include "content/assets/Assets.h"
#include "content/assets/ScratchLoop.h"
#include "content/language/LanguageFiles.h"
#include "content/skin/MainDialogs.h"
#include "content/skin/Paint.h"
#include "content/skin/Scene.h"
#include "content/skin/Writer.h"
#ifdef KV_GALLERY_DRUMKITS
#include "content/samples/Archive.h"
#include "content/samples/Render.h"
#endif

// Reads the options, then writes the skin, the sounds and other start files, the language files
// and, if a gallery folder was given, the gallery. A failed step prints a message and ends the
// run; what was written before it stays in place. The exit code is 2 for a bad command line, 1 for
// a failed step and 0 at the end.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder> [--gallery <folder>] [--levels 1,2,...]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    std::string gallery;
    std::vector<int> levels;
    // Options come in pairs with their values, hence the step of 2; the bound on i + 1 keeps the
    // value's index inside argv.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--gallery") {
            gallery = argv[i + 1];
        } else if (opt == "--levels") {
            std::stringstream list(argv[i + 1]);
            // The value 1,2,5 gives the numbers 1, 2 and 5; without the option the list goes to
            // WriteSkin empty.
            for (std::string item; std::getline(list, item, ',');) levels.push_back(std::atoi(item.c_str()));
        } else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    using namespace kv::content;
    std::string error;
    if (!WriteSkin(out, AllScenes(), EnglishTexts(), DefaultIdentity(), levels, error)) {
        std::fprintf(stderr, "content: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path dir = out;
    const std::string font = BitmapFontFile(DejaVuSansPath(), 12);
    const std::string mix = EmptyMix();
    // An empty string stands for failure here, and is caught before either file is written. If
    // both are empty the message names the font.
    if (font.empty() || mix.empty()) {
        std::fprintf(stderr, "content: %s\n",
                     font.empty() ? "cannot draw the bitmap font" : "cannot write the empty mix");
        return 1;
    }
    // The chain stops at the first write that returns false, so the files after it are not
    // written; one message covers the whole group.
    if (!WriteStereoWav(dir / "metro.wav", MetronomeClick()) || !WriteStereoWav(dir / "TonA.Wav", TuningTone()) ||
        !WriteStereoWav(dir / kLogoSoundFile, LogoSound()) || !WriteIfChanged(dir / "Peakview.fnt", font) ||
        !WriteIfChanged(dir / "effectbay.pat", ReverbPattern()) || !WriteIfChanged(dir / "start.mix", mix) ||
        !WriteIfChanged(dir / kFirstRunSettingsFile, FirstRunSettings()) ||
        !WriteIfChanged(dir / kHelpFile, HelpPage()) || !WriteIfChanged(dir / kRainbowFile, RainbowTable()) ||
        !WriteIfChanged(dir / kOfflinePageFile, OfflinePage(kArchiveServer))) {
        std::fprintf(stderr, "content: cannot write the sounds, font, pattern, mix, colours or pages into %s\n",
                     out.c_str());
        return 1;
    }
    if (!WriteLanguageFiles(dir)) {
        std::fprintf(stderr, "content: cannot write the language chooser's files into %s\n", out.c_str());
        return 1;
    }
    // A copy, so that the intro is turned off for the gallery alone; texts and levels are the same
    // as for the program's skin.
    SkinIdentity galleryIdentity = DefaultIdentity();
    galleryIdentity.intro = false;
    if (!gallery.empty() && !WriteSkin(gallery, GalleryScenes(), EnglishTexts(), galleryIdentity, levels, error)) {
        std::fprintf(stderr, "content: %s\n", error.c_str());
        return 1;
    }
    if (!gallery.empty() && !WriteIfChanged(std::filesystem::path(gallery) / kGalleryListFile, GalleryListText())) {
        std::fprintf(stderr, "content: cannot write the gallery's list file into %s\n", gallery.c_str());
        return 1;
    }
    if (!gallery.empty()) {
        // Without KV_GALLERY_DRUMKITS the hits stay as constructed, and the loop is made from
        // those.
        kv::content::LoopHits hits;
#ifdef KV_GALLERY_DRUMKITS
        const auto kits = kv::content::samples::LoadDrumHits(KV_GALLERY_DRUMKITS, 1);
        // Gives the first hit of a category, or an empty vector when the category is absent or has
        // no hits, so front is not called on an empty list.
        auto first = [&kits](int kind) {
            const auto it = kits.byCategory.find(kind);
            return it != kits.byCategory.end() && !it->second.empty() ? it->second.front().samples
                                                                      : std::vector<float>{};
        };
        hits.kick = first(kv::content::samples::kKick);
        hits.snare = first(kv::content::samples::kSnare);
        hits.hihat = first(kv::content::samples::kHiHat);
#endif
        if (!WriteMonoWav(std::filesystem::path(gallery) / kScratchLoopFile, ScratchStartLoop(hits))) {
            std::fprintf(stderr, "content: cannot write the gallery's scratch loop into %s\n", gallery.c_str());
            return 1;
        }
    }
    return 0;
}
