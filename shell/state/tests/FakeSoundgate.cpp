// A bridge library with the life-cycle exports only: it counts the calls that
// reach it and starts with the result the test sets.
#include <cstring>

namespace {
int initResult = 0;
int calls = 0;
char last[64] = {};
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void FakeSetInitResult(int r) { initResult = r; }
__attribute__((visibility("default"))) int FakeCalls() { return calls; }
__attribute__((visibility("default"))) const char* FakeLast() { return last; }
__attribute__((visibility("default"))) int DoSoundgateInit(const char*, const char*, const char*, int, int, int, int,
                                                           double, int, int, int, int) {
    ++calls;
    std::strcpy(last, "init");
    return initResult;
}
__attribute__((visibility("default"))) int DoSoundgateCleanUp() {
    ++calls;
    std::strcpy(last, "cleanup");
    return 0;
}
__attribute__((visibility("default"))) int SendProxyCommand(const char* c, double) {
    ++calls;
    std::strncpy(last, c, sizeof last - 1);
    return 5;
}
__attribute__((visibility("default"))) int MainCanUndo() {
    ++calls;
    return 1;
}
}
