// libFuzzer target over the sample database's records as read from the
// shipped database or the saved sample list: read into the table, indexed,
// written out as the saved list and read back. The reader must never crash
// nor read beyond its text, whatever the lines hold. Built by
// scripts/fuzz-sample-database; the seeds in shell/state/fuzz/corpus are
// replayed by the normal tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/state/allSamples.h"
#include "testing/shell/PortRecorders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kv::shell;
    test::RecordingEngine engine;
    test::RecordingBridge bridge;
    allSamples db(engine, bridge);
    db.ReadDatabaseText(std::string(reinterpret_cast<const char*>(data), size));
    db.BuildIndexes();
    allSamples again(engine, bridge);
    again.ReadDatabaseText(db.UserListText());
    again.BuildIndexes();
    return 0;
}
