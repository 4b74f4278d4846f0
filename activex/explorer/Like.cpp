#include "activex/explorer/Like.h"

#include <cstddef>
#include <optional>

namespace kv::explorer {

namespace {

// Whether c is in the bracket list that starts after the '[' at pattern[at];
// nullopt when the list is not closed. end receives the index after ']'.
std::optional<bool> InList(std::string_view pattern, std::size_t at, char c, std::size_t& end) {
    std::size_t i = at + 1;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == '!') {
        negate = true;
        ++i;
    }
    bool found = false;
    for (; i < pattern.size() && pattern[i] != ']'; ++i) {
        const char lo = pattern[i];
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            const char hi = pattern[i + 2];
            if (static_cast<unsigned char>(c) >= static_cast<unsigned char>(lo) &&
                static_cast<unsigned char>(c) <= static_cast<unsigned char>(hi))
                found = true;
            i += 2;
        } else if (c == lo) {
            found = true;
        }
    }
    if (i >= pattern.size()) return std::nullopt;
    end = i + 1;
    return found != negate;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern) {
    std::size_t t = 0;
    std::size_t p = 0;
    // The last star seen and the text position it was tried at, to widen
    // the star's run by one when a later step fails.
    std::optional<std::size_t> starP;
    std::size_t starT = 0;
    while (t < text.size()) {
        bool step = false;
        std::size_t nextP = p + 1;
        if (p < pattern.size()) {
            const char pc = pattern[p];
            if (pc == '*') {
                starP = p;
                starT = t;
                ++p;
                continue;
            }
            if (pc == '?') {
                step = true;
            } else if (pc == '#') {
                step = text[t] >= '0' && text[t] <= '9';
            } else if (pc == '[') {
                const std::optional<bool> in = InList(pattern, p, text[t], nextP);
                if (!in) return false;
                step = *in;
            } else {
                step = pc == text[t];
            }
        }
        if (step) {
            ++t;
            p = nextP;
        } else if (starP) {
            p = *starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace kv::explorer
