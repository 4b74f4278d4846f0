#pragma once
// Test modules: an engine module that lists and stores parameters and makes
// parts of the audio and drum types, and a display module that makes parts of
// the audio types only and lists no module parameters (as the arranger does).

#include "common/ModuleInterfaces.h"

IModule* NewFakeModule(bool display);
void DeleteFakeModule(IModule* module);
