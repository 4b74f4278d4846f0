/*
 * Copies one text into a caller's buffer, which must hold strlen(text) + 1 bytes; a null text
 * becomes an empty one.
 */
#include "common/DocInfo.h"

#include <cstring>

void KvCopyInfoText(char* out, const char* text) {
    if (out == nullptr) return;
    if (text == nullptr) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, text, std::strlen(text) + 1);
}
