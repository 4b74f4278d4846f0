#pragma once
// The texts of the sounds met while one song's clips are read, one shared
// copy per sound for all its clips, across the tracks of the song. Only for
// the length of that reading: a sound's path may change after it.

#include <unordered_map>

#include "bridge/patterns/SharedText.h"

class SoundTexts {
public:
    // The sound's text, read through the document the first time only.
    template <class Read>
    SharedText Of(void* sound, Read&& read) {
        auto [it, fresh] = texts_.try_emplace(sound);
        if (fresh) it->second = read();
        return it->second;
    }

private:
    // Keyed by the document's handles, which are numbers counted up, not
    // addresses: the pointer map's hash would pile them onto few slots.
    std::unordered_map<void*, SharedText> texts_;
};
