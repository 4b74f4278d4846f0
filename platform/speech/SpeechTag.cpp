/*
 * Turns a control tag into a kind and a number by matching its prefix and reading the rest as a
 * decimal integer; range limits are left to the caller.
 */
#include <charconv>

#include "platform/speech/SpeechEngine.h"

namespace kv::speech {

std::optional<SpeechTag> ParseSpeechTag(std::string_view tag) {
    struct Name {
        std::string_view prefix;
        SpeechTag::Kind kind;
    };
    static constexpr Name kNames[] = {
        {"\\spd=", SpeechTag::Kind::Rate}, {"\\pit=", SpeechTag::Kind::Pitch}, {"\\vol=", SpeechTag::Kind::Volume}};
    for (const Name& name : kNames) {
        if (!tag.starts_with(name.prefix)) continue;
        const std::string_view number = tag.substr(name.prefix.size());
        int value = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole rest must be a number: "\spd=180" gives 180, while "\spd=", "\spd=12x" and a
        // value too large for int give nothing.
        if (number.empty() || ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
        return SpeechTag{name.kind, value};
    }
    return std::nullopt;
}

}  // namespace kv::speech
