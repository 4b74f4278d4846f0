#pragma once
// Export of the mix file cleaner, bound by name by the program.

#include <cstdint>

extern "C" {
// Writes target (default: the source's name with "_corr.mix") as the source
// mix without the objects nothing refers to; with logSwitch -1 also a dump
// log "<base>.txt" in logFolder (default: the source's folder). A source not
// starting with "/" lies in the program's folder. -1 when the corrected file
// is in place; 0 when an argument is refused or the source is damaged (the
// target is then as before).
int32_t fnCleanMixFile(const char* source, const char* target, const char* logFolder, int32_t logSwitch);
}
