// libFuzzer target over the speech text file reader: any bytes are either
// refused or give values in the scrollers' range and a text within its
// limit, and what was read writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/speech/SpeechTextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<kv::speech::SpeechText> read = kv::speech::ParseSpeechText(bytes);
    if (!read) return 0;
    for (const int value : {read->speed, read->tune, read->volume}) {
        if (value < 0 || value > kv::speech::kMaxScrollerValue) std::abort();
    }
    if (read->text.size() > kv::speech::kMaxSpeechTextBytes) std::abort();
    const std::optional<kv::speech::SpeechText> again =
        kv::speech::ParseSpeechText(kv::speech::FormatSpeechText(*read));
    if (!again || again->speed != read->speed || again->tune != read->tune || again->volume != read->volume ||
        again->voice != read->voice || again->text != read->text) {
        std::abort();
    }
    return 0;
}
