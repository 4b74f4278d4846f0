// The library's one entry point.
#include "activex/filedialog/UniDialogControl.h"
#include "kv/unidialog/unidialog.h"

extern "C" KV_UniDialog* KV_UniDialog_Create() { return new kv::filedialog::UniDialogControl(); }
