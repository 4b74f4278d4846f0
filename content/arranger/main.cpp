// The arranger look generator: writes the arranger constants texts and their
// resource folder into a folder (the program's modules folder). Usage:
// kv_arranger_gen <folder>
#include <cstdio>
#include <string>

#include "content/arranger/ArrangerLook.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <modules folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!kv::content::WriteArrangerLook(argv[1], error)) {
        std::fprintf(stderr, "arranger look: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
