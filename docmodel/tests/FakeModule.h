#pragma once
// Test modules: an engine module that lists and stores parameters and makes
// parts of the audio and drum types, and a display module that makes parts of
// the audio types only and lists no module parameters (as the arranger does).

#include "common/ModuleInterfaces.h"
#include "docmodel/Doc.h"

IModule* NewFakeModule(bool display);
void DeleteFakeModule(IModule* module);

// A document with one test module of each kind made in process (no module
// file loaded), the engine as its clock; the programs that drive the document
// without the module factory (the benchmarks, the fuzz target) start from it.
struct InProcessSong {
    IModule* display = NewFakeModule(true);
    IModule* engine = NewFakeModule(false);
    CDoc doc;
    InProcessSong() {
        doc.AddDisplayModule(display);
        doc.AddEngineModule(engine);
        doc.SetMasterClock(engine);
    }
    ~InProcessSong() {
        doc.EmptyAll();
        doc.RemoveDisplayModule(display);
        doc.RemoveEngineModule(engine);
        DeleteFakeModule(display);
        DeleteFakeModule(engine);
    }
    InProcessSong(const InProcessSong&) = delete;
    InProcessSong& operator=(const InProcessSong&) = delete;
};
