#pragma once
// The frame of a small skin on disk for a test that brings its own scene:
// the application ini, the text table, the application file that names one
// scene MAIN, and the picture folder with the empty picture every skin
// carries. The test writes the scene itself (skin/main.xml) and its pictures.
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/BmpFile.h"

namespace kv::test {

struct OneSceneSkin {
    std::string app;    // the ini's section name, which the engine is started on
    std::string title;  // the application's title
    std::string raw;    // the raw database's file name below skin/
    int width = 0;      // MAIN's window
    int height = 0;
};

// Writes the frame below root; MAIN is read from skin/main.xml.
inline void WriteOneSceneSkinFrame(const std::filesystem::path& root, const OneSceneSkin& skin) {
    WriteBmp(root / "pics" / "grafiki" / "kuvo.bmp", 2, 2, [](int32_t, int32_t) { return 0u; });
    std::ofstream(root / "Kuvo_AM.ini") << "\"" << skin.app << "\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"kv\"\r\n";
    std::filesystem::create_directories(root / "skin");
    std::ofstream(root / "skin" / "texts.txt") << "T_NONE\r\nnothing\r\n";
    std::ofstream(root / "skin" / "kv1280.xml")
        << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SKIN>\n  <APPLICATION TITLE=\"" << skin.title
        << "\" TEXTPATH=\"skin\\texts.txt\" BPM=\"120\" RAWPATH=\"skin\\" << skin.raw
        << "\"/>\n  <SCENES>\n    <MAIN PATH=\"skin\\main.xml\">\n      <WINDOW LEFT=\"0\" TOP=\"0\" WIDTH=\""
        << skin.width << "\" HEIGHT=\"" << skin.height
        << "\" WINDOWNAME=\"Main\"/>\n    </MAIN>\n  </SCENES>\n</SKIN>\n";
}

}  // namespace kv::test
