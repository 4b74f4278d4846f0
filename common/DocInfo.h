#pragma once
// The description of a mix (date, author, comment, application). The record
// owns nothing: its fields point at buffers of whoever filled it.

#include "common/KvGuid.h"

class CDocInfo {
public:
    char* date = nullptr;
    char* author = nullptr;
    char* comment = nullptr;
    KVGUID app{};
    char* appName = nullptr;
};

// Copies a stored text with its terminating zero into a caller's buffer. A
// field the caller left unset (null) is skipped, never written through.
void KvCopyInfoText(char* field, const char* text);
