// The four preset lists of the master section, the preset strings, and the
// mixer state written into and read from the sets a mix carries. Numbers are
// written with '.' whatever the locale and read with '.' or ','; anything
// read from a mix or the settings is checked before use.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "shell/scenes/mixer/kv_Mixer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// Each value is followed by this text, the last one included, so a ten-value string carries ten
// separators and ends with one. ParseEqString steps over it by its length of 3.
constexpr const char* kSeparator = "$%$";
// Numbers of the persistent sets: per-track switches, volume, pan and colour go to set 6, while
// the tracks' echo, chorus and reverb amounts go to set 5 with the master effects.
constexpr int32_t kTrackSet = 6, kMasterSet = 5;

// Curves for EQ entries 0 to 2, in the order FillPresetLists names them. Each must hold ten
// values, since ClearEQ stores one and ReadEQString parses it straight away.
constexpr const char* kEqDefaults[3] = {
    "0$%$225$%$375$%$450$%$500$%$500$%$500$%$500$%$500$%$500$%$",
    "500$%$500$%$500$%$500$%$500$%$500$%$450$%$375$%$225$%$0$%$",
    "0$%$225$%$375$%$450$%$500$%$500$%$450$%$375$%$225$%$0$%$",
};
// Default of every EQ entry from index 3 up: all ten bands at 500, the middle of 0..1000.
constexpr const char* kEqFlat = "500$%$500$%$500$%$500$%$500$%$500$%$500$%$500$%$500$%$500$%$";

}  // namespace

// A finite decimal ("437.5", "437,5", "-3"), clamped to 0..1000; false for
// anything else (letters, exponents, "inf", empty).
bool ParseMixerNumber(const std::string& text, double& value) {
    // The text is rebuilt with '.' as its separator because std::from_chars accepts no comma.
    // "437,5" becomes "437.5".
    std::string s;
    bool digit = false, separator = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            s += c;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            s += '.';
        } else if (c == '-' && i == 0) {
            s += c;
        } else {
            // A second separator or a '-' past the first character also lands here, so "1.234,5"
            // is refused rather than read as a grouped number.
            return false;
        }
    }
    // Catches the empty text and texts such as "-" or ".", which pass the loop without one digit.
    if (!digit) return false;
    double v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A run of digits too large for a double comes back as an error, so it is refused and not
    // clamped to 1000.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    // The result is written only on success, so callers can keep the value they had. "-3" gives 0
    // and "1200" gives 1000.
    value = std::clamp(v, 0.0, 1000.0);
    return true;
}

// The shortest text that reads back as the same double, with '.'.
std::string FormatMixerNumber(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // std::to_chars writes no terminating zero, so the string is built from the range it filled.
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Ten values, each followed by "$%$"; false (the entry counts as empty) for
// any other shape.
bool ParseEqString(const std::string& text, std::array<double, 10>& values) {
    // Start of the value being read. With "0$%$225$%$" the first separator is at 1, which moves
    // the start to 4; the next is at 7, which moves it to 10.
    size_t at = 0;
    for (double& v : values) {
        const size_t sep = text.find(kSeparator, at);
        // Values parsed before a failure stay in the array, so callers pass a scratch array and
        // use it only when the result is true.
        if (sep == std::string::npos || !ParseMixerNumber(text.substr(at, sep - at), v)) return false;
        at = sep + 3;
    }
    // Text left after the tenth separator, such as an eleventh value, makes the whole string
    // invalid.
    return at == text.size();
}

// "tttt ffff vvvv n" (fields = 4) or "ssss vvvv" (fields = 2); false (the
// entry counts as empty) when it is short or off that shape.
bool ParseEffectString(const std::string& text, int32_t fields, std::array<int32_t, 4>& values) {
    // 16 is three groups of four digits, three spaces and one digit; 9 is two groups and one
    // space. This check keeps every index below inside the text; characters beyond that length are
    // ignored.
    const size_t need = fields == 4 ? 16 : 9;
    if (text.size() < need) return false;
    // Reads a fixed-width number digit by digit: "0450" runs through 0, 4, 45 and 450. Four digits
    // cannot exceed 9999, so the sum cannot overflow.
    auto digits = [&](size_t from, size_t count, int32_t& out) {
        out = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    if (!digits(0, 4, values[0]) || text[4] != ' ' || !digits(5, 4, values[1])) return false;
    // With two fields the last two values are left as the caller set them.
    if (fields == 2) return true;
    return text[9] == ' ' && digits(10, 4, values[2]) && text[14] == ' ' && digits(15, 1, values[3]);
}

// Each list gets its built-in names first and then five user names. The order matters because the
// list index is also the offset of the stored entry: LoadEffectPresets lays out the effect entries
// the same way, so echo index 10 is the first user preset.
void kv_Mixer::FillPresetLists() {
    SkinEngine& e = *shell_.engine;
    const std::string user = e.Text("T_USER");
    struct List {
        int32_t combo;
        const char* prefix;
        int32_t builtIn;
    };
    const List lists[] = {{el_.COMBOBOX_EQ_I, nullptr, 3},
                          {el_.COMBOBOX_CHORUS_I, "T_C_PRESET", 5},
                          {el_.COMBOBOX_ECHO_I, "T_E_PRESET", 10},
                          {el_.COMBOBOX_REVERB_I, "T_R_PRESET", 10}};
    for (const List& l : lists) {
        // The three EQ names have keys of their own, so that list has no prefix; the others number
        // their keys from 1.
        if (l.prefix) {
            for (int32_t i = 1; i <= l.builtIn; ++i)
                e.ComboBox2_AddElement(l.combo, e.Text(l.prefix + std::to_string(i)));
        } else {
            for (const char* key : {"T_HI_PASS", "T_LO_PASS", "T_BAND_PASS"})
                e.ComboBox2_AddElement(l.combo, e.Text(key));
        }
        for (int32_t u = 1; u <= 5; ++u) e.ComboBox2_AddElement(l.combo, user + " " + std::to_string(u));
        e.ComboBox2_SetSelectedIndex(l.combo, 0);
    }
    for (const List& l : lists) e.ComboBox2_SetText(l.combo, e.ComboBox2_GetItemText(l.combo, 0), "");
}

// Joins the band values, not the scroller positions, which are whole numbers, so fractions
// survive. The text is returned even when the index is out of range; only the storing is skipped.
std::string kv_Mixer::WriteEQString(int32_t listIndex) {
    std::string s;
    for (const MixerEqBand& band : eqBands_) s += FormatMixerNumber(band.value) + kSeparator;
    if (listIndex >= 0 && listIndex < kEqEntries) shell_.mxPresets[size_t(listIndex)] = s;
    return s;
}

// Gives the entry's text without storing anything, so a save can read an entry that is still empty
// or malformed and get its default. An index outside the list gives an empty string.
std::string kv_Mixer::EqEntry(int32_t listIndex) const {
    if (listIndex < 0 || listIndex >= kEqEntries) return {};
    std::array<double, 10> values{};
    const std::string& s = shell_.mxPresets[size_t(listIndex)];
    // An entry not stored yet holds its default, which is what it shows.
    if (!ParseEqString(s, values)) return listIndex < 3 ? kEqDefaults[listIndex] : kEqFlat;
    return s;
}

// Loads an entry into the band values, the faders and the sound together. An index outside the
// list changes nothing.
void kv_Mixer::ReadEQString(int32_t listIndex) {
    if (listIndex < 0 || listIndex >= kEqEntries) return;
    std::array<double, 10> values{};
    // An empty or malformed entry gets its default.
    if (!ParseEqString(shell_.mxPresets[size_t(listIndex)], values)) {
        // ClearEQ stores a default and calls back into this method. That second call finds a valid
        // string, so the recursion stops there.
        ClearEQ(listIndex);
        return;
    }
    for (int32_t f = 1; f <= kEqBands; ++f) {
        MixerEqBand& band = eqBands_[size_t(f - 1)];
        // The band keeps the exact value while the fader gets a whole number and the bridge a
        // fraction: 437.5 is kept as 437.5, shown as 437 and sent as 0.4375.
        band.value = values[size_t(f - 1)];
        shell_.engine->SetScrollerValueSilent(el_.EQ_I[size_t(f - 1)], static_cast<int32_t>(band.value), true);
        shell_.bridge->MEQSetFader(f - 1, band.value / 1000);
    }
}

// Puts the default into the entry and reloads it, so the faders and the sound follow. The earlier
// content of the entry is lost.
void kv_Mixer::ClearEQ(int32_t listIndex) {
    if (listIndex < 0 || listIndex >= kEqEntries) return;
    shell_.mxPresets[size_t(listIndex)] = listIndex < 3 ? kEqDefaults[listIndex] : kEqFlat;
    ReadEQString(listIndex);
}

std::string kv_Mixer::WriteString(int32_t element, int32_t listIndex) {
    SkinEngine& e = *shell_.engine;
    // The fields have fixed places, so a value may take no more than four characters. The clamp
    // ensures this: 5 becomes "0005" and 1000 just fits.
    auto value = [&](int32_t scroller) { return std::clamp(e.GetScrollerValue(scroller), 0, 1000); };
    char text[64];
    int32_t entry = 0, count = 0;
    // Element index 0 stands for no element here. Without the test, a call with 0 would match a
    // combo box whose own index is 0.
    if (element != 0 && element == el_.COMBOBOX_ECHO_I) {
        std::snprintf(text, sizeof text, "%04d %04d %04d %d", value(el_.ECHO_TIME_I), value(el_.ECHO_FEEDBACK_I),
                      value(el_.ECHO_VOLUME_I), std::clamp(echoType_, 0, 9));
        entry = kEchoBase + listIndex;
        count = kEchoEntries;
    } else if (element != 0 && element == el_.COMBOBOX_REVERB_I) {
        std::snprintf(text, sizeof text, "%04d %04d %04d %d", value(el_.REVERB_PREDELAY_I), value(el_.REVERB_TIME_I),
                      value(el_.REVERB_VOLUME_I), std::clamp(reverbType_, 0, 9));
        entry = kReverbBase + listIndex;
        count = kReverbEntries;
    } else if (element != 0 && element == el_.COMBOBOX_CHORUS_I) {
        std::snprintf(text, sizeof text, "%04d %04d", value(el_.CHORUS_SPEED_I), value(el_.CHORUS_VOLUME_I));
        entry = kChorusBase + listIndex;
        count = kChorusEntries;
    } else {
        return {};
    }
    // An index past its list would write into another effect's entries.
    if (listIndex < 0 || listIndex >= count) return {};
    // Reached only once the list index has been checked, as the sum of base and index alone would
    // not show which effect it belongs to.
    shell_.effectPresets[size_t(entry)] = text;
    return text;
}

// Uses the plain scroller call, where ReadEQString uses the silent one and informs the bridge
// itself.
void kv_Mixer::SetLoud(int32_t element, double value) { shell_.engine->SetScrollerValue(element, value); }

// A type outside 0..4 presses no button. A preset may hold any digit up to 9, so the check also
// keeps the array index in range.
void kv_Mixer::SelectType(const std::array<int32_t, 5>& buttons, int32_t type) {
    if (type >= 0 && type <= 4) shell_.engine->SetButtonState(buttons[size_t(type)], "active", true);
}

// Loads a stored preset into the controls of the effect whose combo box is given. The table lets
// the three effects share one path; an unknown element or an index outside the list changes
// nothing.
void kv_Mixer::ReadString(int32_t element, int32_t listIndex) {
    struct Effect {
        int32_t combo, base, count, fields;
        int32_t scrollers[3];
        // Null for the chorus, which has no type buttons; the type member below is null with it.
        const std::array<int32_t, 5>* types;
        int32_t* type;
    };
    const Effect effects[] = {
        {el_.COMBOBOX_ECHO_I,
         kEchoBase,
         kEchoEntries,
         4,
         {el_.ECHO_TIME_I, el_.ECHO_FEEDBACK_I, el_.ECHO_VOLUME_I},
         &el_.ECHO_TYPE_I,
         &echoType_},
        {el_.COMBOBOX_REVERB_I,
         kReverbBase,
         kReverbEntries,
         4,
         {el_.REVERB_PREDELAY_I, el_.REVERB_TIME_I, el_.REVERB_VOLUME_I},
         &el_.REVERB_TYPE_I,
         &reverbType_},
        {el_.COMBOBOX_CHORUS_I,
         kChorusBase,
         kChorusEntries,
         2,
         {el_.CHORUS_SPEED_I, el_.CHORUS_VOLUME_I, 0},
         nullptr,
         nullptr},
    };
    for (const Effect& fx : effects) {
        if (element == 0 || element != fx.combo) continue;
        if (listIndex < 0 || listIndex >= fx.count) return;
        std::array<int32_t, 4> values{};
        // Number of scrollers, not of text fields: in the four-field form the last field is the
        // type, which goes to the buttons.
        const int32_t fields = fx.fields == 4 ? 3 : 2;
        if (ParseEffectString(shell_.effectPresets[size_t(fx.base + listIndex)], fx.fields, values)) {
            // Four digits allow up to 9999, so each value is capped at the scroller's 1000.
            for (int32_t i = 0; i < fields; ++i) SetLoud(fx.scrollers[i], std::min(values[size_t(i)], 1000));
            if (fx.type) {
                *fx.type = values[3];
                SelectType(*fx.types, *fx.type);
            }
        } else {
            // An empty or malformed entry puts the scrollers at the middle and selects type 0.
            // Unlike the EQ, nothing is written back to the entry.
            for (int32_t i = 0; i < fields; ++i) SetLoud(fx.scrollers[i], 500);
            if (fx.type) {
                *fx.type = 0;
                SelectType(*fx.types, 0);
            }
        }
        return;
    }
}

// Writes the mixer's track state into the persistent sets; SetMixerTrack is the way back. Both
// build their keys from the same suffix, so a key changed in one must change in the other.
void kv_Mixer::GetMixerTrack() {
    SkinEngine& e = *shell_.engine;
    for (int32_t i = 1; i <= kTracks; ++i) {
        const MixerTrack& r = Track(i);
        const std::string ii = Numbered("", i);
        e.SetPersistantValue(kTrackSet, "mxMute" + ii, r.mute);
        e.SetPersistantValue(kTrackSet, "mxMuteOld" + ii, r.muteOld);
        e.SetPersistantValue(kTrackSet, "mxSolo" + ii, r.solo);
        e.SetPersistantValue(kTrackSet, "mxVol" + ii, FormatMixerNumber(r.vol));
        e.SetPersistantValue(kTrackSet, "mxPan" + ii, FormatMixerNumber(r.pan));
        // SetMixerTrack does not read this key back; it works the colour out again from the
        // track's state.
        e.SetPersistantValue(kTrackSet, "mxColor" + ii, ColourOf(r));
        e.SetPersistantValue(kMasterSet, "mxEcho" + ii, FormatMixerNumber(r.echo));
        e.SetPersistantValue(kMasterSet, "mxChor" + ii, FormatMixerNumber(r.chor));
        e.SetPersistantValue(kMasterSet, "mxRev" + ii, FormatMixerNumber(r.rev));
    }
}

// Reads the track state back from the sets. A missing or unreadable value leaves that field of the
// track as it was.
void kv_Mixer::SetMixerTrack() {
    SkinEngine& e = *shell_.engine;
    for (int32_t i = 1; i <= kTracks; ++i) {
        MixerTrack& r = MutableTrack(i);
        const std::string ii = Numbered("", i);
        // A state is "active" or not; any other stored text reads as passive.
        auto state = [&](const char* key, int32_t set, std::string& field) {
            const std::string v = e.GetPersistantValue(key + ii, set);
            if (!v.empty()) field = IsActive(v) ? "active" : "passive";
        };
        auto number = [&](const char* key, int32_t set, double& field) {
            double v = 0;
            if (ParseMixerNumber(e.GetPersistantValue(key + ii, set), v)) field = v;
        };
        state("mxMute", kTrackSet, r.mute);
        state("mxMuteOld", kTrackSet, r.muteOld);
        state("mxSolo", kTrackSet, r.solo);
        number("mxVol", kTrackSet, r.vol);
        number("mxPan", kTrackSet, r.pan);
        // A mix without the mixer's level or pan for the track (the start
        // mix, one made elsewhere) keeps what the strip shows, and the song
        // plays that: the engine's own value is never read back (a new
        // song's tracks would play at full level, where two loops clip).
        auto shown = [&](const char* key, double field, auto set) {
            // The bridge counts tracks from 0 and takes fractions, so track 1 with 750 is sent as
            // track 0 with 0.75. The key is absent here, so the field still holds its earlier
            // value.
            if (e.GetPersistantValue(key + ii, kTrackSet).empty()) set(i - 1, field / 1000);
        };
        shown("mxVol", r.vol, [&](int32_t t, double v) { shell_.bridge->SetTrackVol(t, v); });
        shown("mxPan", r.pan, [&](int32_t t, double v) { shell_.bridge->SetTrackPan(t, v); });
        number("mxEcho", kMasterSet, r.echo);
        number("mxChor", kMasterSet, r.chor);
        number("mxRev", kMasterSet, r.rev);
        // The name's colour follows the state just read.
        r.color = ColourOf(r);
    }
    // Runs after the loop so that every track has its new state first. The first argument is the
    // track offset, so the strips start again from the first track.
    ScrollTracks(0, true, false);
}

// Stores the master section: selected list entries, switches, scroller values and effect types.
// SetMixerFX reads the same keys.
void kv_Mixer::GetMixerFX() {
    SkinEngine& e = *shell_.engine;
    auto put = [&](const char* key, const std::string& value) { e.SetPersistantValue(kMasterSet, key, value); };
    auto state = [&](const char* key, int32_t button) { put(key, e.GetButtonState(button)); };
    auto scroller = [&](const char* key, int32_t element) { put(key, std::to_string(e.GetScrollerValue(element))); };
    put("mxEQPre", std::to_string(eqListIndex));
    put("mxChorPre", std::to_string(cListIndex));
    put("mxEchoPre", std::to_string(eListIndex));
    put("mxRevPre", std::to_string(rListIndex));
    state("mxEQOn", el_.EQ_ON_I);
    state("mxChorOn", el_.CHORUS_ON_I);
    state("mxEchoOn", el_.ECHO_ON_I);
    state("mxRevOn", el_.REVERB_ON_I);
    state("mxCompOn", el_.COMPRESSOR_ON_I);
    state("mxStereoOn", el_.STEREOWIDE_ON_I);
    // The selected entry as it was last stored (by a change of the list, a
    // clear or a load), not the faders: a save must not overwrite the preset.
    put("mxEQFader", EqEntry(eqListIndex));
    // Only the linked button is stored. The individual one is its opposite, and SetMixerFX selects
    // it when this state is not active.
    state("mxEQLink", el_.LINKEDFADERS_I);
    scroller("mxChorSpeed", el_.CHORUS_SPEED_I);
    scroller("mxChorVol", el_.CHORUS_VOLUME_I);
    scroller("mxEchoTime", el_.ECHO_TIME_I);
    scroller("mxEchoFeed", el_.ECHO_FEEDBACK_I);
    scroller("mxEchoVol", el_.ECHO_VOLUME_I);
    put("mxEchoType", std::to_string(echoType_));
    scroller("mxRevDelay", el_.REVERB_PREDELAY_I);
    scroller("mxRevTime", el_.REVERB_TIME_I);
    scroller("mxRevVol", el_.REVERB_VOLUME_I);
    put("mxRevType", std::to_string(reverbType_));
    scroller("mxCompDrive", el_.COMPRESSOR_DRIVE_I);
    scroller("mxCompGain", el_.COMPRESSOR_GAIN_I);
    scroller("mxStereoInt", el_.STEREOWIDE_INTENSITY_I);
}

// Restores one list's selection from its key and keeps three things in step: the index member, the
// combo box's selection and its text.
void kv_Mixer::ApplyList(int32_t combo, int32_t& member, const std::string& key, int32_t count) {
    SkinEngine& e = *shell_.engine;
    double v = 0;
    int32_t index = 0;
    // Anything but a whole index of the list selects its first entry.
    if (ParseMixerNumber(e.GetPersistantValue(key, kMasterSet), v) && v == std::floor(v) && v < count)
        index = static_cast<int32_t>(v);
    member = index;
    // The member already holds the new index, so a ComboBoxEvent raised here could write the old
    // controls over the entry just selected. The silent call is therefore needed.
    e.ComboBox2_SetSelectedIndexSilent(combo, index);
    e.ComboBox2_SetText(combo, e.ComboBox2_GetItemText(combo, index), "");
}

void kv_Mixer::SetMixerFX() {
    SkinEngine& e = *shell_.engine;
    auto get = [&](const char* key) { return e.GetPersistantValue(key, kMasterSet); };
    // The lists come first because the EQ string below is stored under eqListIndex, which this
    // call sets.
    ApplyList(el_.COMBOBOX_EQ_I, eqListIndex, "mxEQPre", kEqEntries);
    ApplyList(el_.COMBOBOX_CHORUS_I, cListIndex, "mxChorPre", kChorusEntries);
    ApplyList(el_.COMBOBOX_ECHO_I, eListIndex, "mxEchoPre", kEchoEntries);
    ApplyList(el_.COMBOBOX_REVERB_I, rListIndex, "mxRevPre", kReverbEntries);

    std::array<double, 10> bands{};
    if (const std::string faders = get("mxEQFader"); ParseEqString(faders, bands)) {
        // The curve from the mix replaces the selected entry, and ReadEQString then takes it to
        // the faders and the sound. If the string is missing or malformed, the entry and the bands
        // stay as they are.
        shell_.mxPresets[size_t(eqListIndex)] = faders;
        ReadEQString(eqListIndex);
    }
    e.SetButtonState(IsActive(get("mxEQLink")) ? el_.LINKEDFADERS_I : el_.INDIVIDUALFADERS_I, "active", true);

    auto scroller = [&](const char* key, int32_t element) {
        double v = 0;
        // An unreadable value leaves the scroller where it is.
        if (ParseMixerNumber(get(key), v)) SetLoud(element, v);
    };
    auto type = [&](const char* key, int32_t& member, const std::array<int32_t, 5>& buttons) {
        double v = 0;
        if (!ParseMixerNumber(get(key), v)) return;
        // A fraction is rounded to a whole type. The member can end up above 4, in which case
        // SelectType leaves the buttons alone.
        member = static_cast<int32_t>(std::nearbyint(v));
        SelectType(buttons, member);
    };
    // The effect values come from their own keys and not through ReadString, so settings changed
    // after a preset was chosen return as they were, and the preset entries stay untouched.
    scroller("mxChorSpeed", el_.CHORUS_SPEED_I);
    scroller("mxChorVol", el_.CHORUS_VOLUME_I);
    scroller("mxEchoTime", el_.ECHO_TIME_I);
    scroller("mxEchoFeed", el_.ECHO_FEEDBACK_I);
    scroller("mxEchoVol", el_.ECHO_VOLUME_I);
    type("mxEchoType", echoType_, el_.ECHO_TYPE_I);
    scroller("mxRevDelay", el_.REVERB_PREDELAY_I);
    scroller("mxRevTime", el_.REVERB_TIME_I);
    scroller("mxRevVol", el_.REVERB_VOLUME_I);
    type("mxRevType", reverbType_, el_.REVERB_TYPE_I);
    scroller("mxCompDrive", el_.COMPRESSOR_DRIVE_I);
    scroller("mxCompGain", el_.COMPRESSOR_GAIN_I);
    scroller("mxStereoInt", el_.STEREOWIDE_INTENSITY_I);

    // The on switches are set last, when the effects' values and types are already in place.
    const std::pair<const char*, int32_t> buttons[] = {
        {"mxEQOn", el_.EQ_ON_I},      {"mxChorOn", el_.CHORUS_ON_I},     {"mxEchoOn", el_.ECHO_ON_I},
        {"mxRevOn", el_.REVERB_ON_I}, {"mxCompOn", el_.COMPRESSOR_ON_I}, {"mxStereoOn", el_.STEREOWIDE_ON_I}};
    // An absent key leaves its button as it is; any other text that is not active switches the
    // effect off.
    for (const auto& [key, button] : buttons)
        if (const std::string v = get(key); !v.empty())
            e.SetButtonState(button, IsActive(v) ? "active" : "passive", true);
}

}  // namespace kv::shell
