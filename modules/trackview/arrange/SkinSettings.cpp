/*
 * Fills, loads, resolves and prints the settings of one arranger view, all driven by a single
 * table, kKeys, that ties each text key to a field and its default. SetDefaults, Load and Dump
 * walk the same table, so an entry added there is picked up by all three. Load parses the text,
 * copies values into the fields, repairs the two sizes that the scale and the track spacing rest
 * on, then collects the clip colours. The derived world sizes are a separate step: they follow the
 * pixel sizes only when ComputeDerived runs.
 */
#include "modules/trackview/arrange/SkinSettings.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include "common/CaseFolding.h"

namespace kv::trackview {
namespace {

namespace fs = std::filesystem;

// The accessor takes the settings object as an argument, so one constant table serves every
// instance. A function is used because a pointer to data member cannot name an array element such
// as backGroundC[0].
struct FloatField {
    float& (*ref)(CSkinSettings&);
    float def;
};
// A type of its own because the variant alternative also selects the conversion: Load reads this
// one as a hex colour and Dump prints it in hex.
struct ColourField {
    int32_t& (*ref)(CSkinSettings&);
    int32_t def;
};
struct FlagField {
    bool& (*ref)(CSkinSettings&);
    bool def;
};
// The default is a string literal; assigning it in SetDefaults copies it into the std::string
// field.
struct TextField {
    std::string& (*ref)(CSkinSettings&);
    const char* def;
};

// One key of the text. A kept key is read straight into its field, so that a
// missing key or a value without a number keeps the default; every other key
// takes the typed read's result (the empty value of its type when missing).
struct KeyDef {
    // Used both for the lookup in the text and as the label that Dump prints.
    const char* key;
    std::variant<FloatField, ColourField, FlagField, TextField> field;
    bool kept;
};

// The lambda captures nothing, so it converts to the plain function pointer in the field struct.
// The closing false or true is KeyDef::kept; the KV_K variants further down differ from these only
// in that.
#define KV_F(key, member, def)                                                           \
    {                                                                                    \
        key, FloatField{[](CSkinSettings& s) -> float& { return s.member; }, def}, false \
    }
#define KV_C(key, member, def)                                                              \
    {                                                                                       \
        key, ColourField{[](CSkinSettings& s) -> int32_t& { return s.member; }, def}, false \
    }
#define KV_B(key, member, def)                                                         \
    {                                                                                  \
        key, FlagField{[](CSkinSettings& s) -> bool& { return s.member; }, def}, false \
    }
#define KV_T(key, member, def)                                                                \
    {                                                                                         \
        key, TextField{[](CSkinSettings& s) -> std::string& { return s.member; }, def}, false \
    }
#define KV_KF(key, member, def)                                                         \
    {                                                                                   \
        key, FloatField{[](CSkinSettings& s) -> float& { return s.member; }, def}, true \
    }
#define KV_KC(key, member, def)                                                            \
    {                                                                                      \
        key, ColourField{[](CSkinSettings& s) -> int32_t& { return s.member; }, def}, true \
    }
#define KV_KB(key, member, def)                                                       \
    {                                                                                 \
        key, FlagField{[](CSkinSettings& s) -> bool& { return s.member; }, def}, true \
    }
#define KV_KT(key, member, def)                                                              \
    {                                                                                        \
        key, TextField{[](CSkinSettings& s) -> std::string& { return s.member; }, def}, true \
    }

// In the order the keys are read: the background picture takes the resource
// folder as it was read just before.
const KeyDef kKeys[] = {
    KV_T("RessourcesFolder", ressourcesFolder, "ArrangerRessources\\"),
    KV_F("Mix_SpaceLeftPixel", spaceLeftPixel, 5.0f),
    KV_F("Mix_SpaceTopPixel", spaceTopPixel, 5.0f),
    KV_F("Mix_LengthTicks", lengthTicks, 4000.0f),
    KV_F("Mix_Crosses_Size", crossesSize, 0.5f),
    KV_C("Mix_Crosses_ColourRgb", crossesColourRgb, 0x0000CD),
    KV_F("Mix_Crosses_ColourAlpha", crossesColourAlpha, 0.75f),
    KV_KT("Screen_Marker_Picture", markerPicture, "vimba5logo2.bmp"),
    KV_KC("Screen_Marker_Colour", markerColour, 0xFFFFFF),
    KV_KF("Screen_Marker_Alpha", markerAlpha, 0.25f),
    KV_KB("Screen_Marker_ShowLines", markerShowLines, true),
    KV_KC("Screen_Marker_LinesColour", markerLinesColour, 0xFFFFFF),
    KV_KF("Screen_Marker_LinesAlpha", markerLinesAlpha, 1.0f),
    KV_T("Mix_Crosses_Texture_01", crossesTexture[0], "kreuz_01.bmp"),
    KV_T("Mix_Crosses_Texture_02", crossesTexture[1], "kreuz_02.bmp"),
    KV_T("Mix_Crosses_Texture_03", crossesTexture[2], "kreuz_03.bmp"),
    KV_T("Mix_Crosses_Texture_04", crossesTexture[3], "kreuz_04.bmp"),
    KV_T("Mix_Crosses_Texture_05", crossesTexture[4], "kreuz_05.bmp"),
    KV_T("Mix_Crosses_Texture_06", crossesTexture[5], "kreuz_06.bmp"),
    KV_T("Mix_Crosses_Texture_07", crossesTexture[6], "kreuz_07.bmp"),
    KV_T("Mix_Crosses_Texture_08", crossesTexture[7], "kreuz_08.bmp"),
    KV_T("Mix_Crosses_Texture_09", crossesTexture[8], "kreuz_09.bmp"),
    KV_F("Mix_Track_HeightPixel", trackHeightPixel, 37.0f),
    KV_F("Mix_Track_BarLengthPixel", barLengthPixel, 60.0f),
    KV_B("Mix_Track_ShowNumber", trackShowNumber, false),
    KV_T("Mix_Track_Font", trackFont, "stndard_10.fnt"),
    KV_F("Mix_Track_Clip_BorderWidth", clipBorderWidth, 0.5f),
    KV_F("Mix_Track_Clip_Bigger4Grab", clipBigger4Grab, 1.5f),
    KV_F("Mix_Track_Clip_TextDistanceLeft", clipTextDistanceLeft, 0.5f),
    KV_F("Mix_Track_Clip_TextDistanceTop", clipTextDistanceTop, 0.0f),
    KV_F("Mix_Track_Clip_MinDistance", clipMinDistance, 0.75f),
    KV_F("Mix_Track_Clip_MarkFrameDistance", clipMarkFrameDistance, 0.2f),
    KV_F("Mix_Track_Clip_GlowBorderX", clipGlowBorderX, 0.5f),
    KV_F("Mix_Track_Clip_GlowBorderY", clipGlowBorderY, 2.5f),
    KV_F("Mix_Track_Clip_GlowAlpha", clipGlowAlpha, 0.75f),
    KV_F("Mix_Track_Clip_MinLength", clipMinLength, 0.75f),
    KV_F("Mix_Track_Clip_HeightPixel", clipHeightPixel, 21.0f),
    KV_F("Mix_Track_Clip_FontHeightPixel", clipFontHeightPixel, 15.75f),
    KV_F("Mix_Track_Clip_RollOverFactorMid", clipRollOverFactorMid, 1.5f),
    KV_F("Mix_Track_Clip_RollOverFactorGlow", clipRollOverFactorGlow, 1.5f),
    KV_F("Mix_Track_Clip_MidAlpha", clipMidAlpha, 0.75f),
    KV_C("Mix_Track_Clip_MarkFrameRgb", clipMarkFrameRgb, 0xFFFFFF),
    KV_F("Mix_Track_Clip_MarkFrameAlpha", clipMarkFrameAlpha, 0.5f),
    KV_F("Mix_Track_Clip_GlowingTimeSecs", clipGlowingTimeSecs, 1.5f),
    KV_KB("Mix_Track_Clip_AlwaysRenderGlow", clipAlwaysRenderGlow, false),
    KV_T("Mix_Track_Clip_Texture_MarkFrame", clipTextureMarkFrame, "Frame3.bmp"),
    KV_T("Mix_Track_Clip_Texture_Left", clipTextureLeft, "diode_vorne_01.bmp"),
    KV_T("Mix_Track_Clip_Texture_Back", clipTextureBack, "RoundMetal.bmp"),
    KV_T("Mix_Track_Clip_Texture_Front", clipTextureFront, "farbverlauf_samples_01.bmp"),
    KV_T("Mix_Track_Clip_Texture_Rght", clipTextureRight, "diode_hinten_01.bmp"),
    KV_T("Mix_Track_Clip_Font", clipFont, "stndard_10.fnt"),
    KV_F("Mix_Track_Clip_FontTopAlpha", clipFontTopAlpha, 1.0f),
    KV_F("Mix_Track_Clip_FontBottomAlpha", clipFontBottomAlpha, 0.0f),
    KV_T("Screen_PlayLine_Texture_Wave", playLineWaveTexture, "wav3.bmp"),
    // The text gives this one no default; without a constants text the play
    // line is drawn opaque.
    KV_F("Screen_PlayLine_ColourAlpha", playLineColourAlpha, 1.0f),
    KV_B("Screen_PlayLine_BlendedAdded", playLineBlendedAdded, false),
    KV_F("Screen_PlayLine_WaveWidth", playLineWaveWidth, 12.0f),
    KV_F("Screen_PlayLine_Pos", playLinePos, 20.0f),
    KV_F("Screen_PlayLine_PosAsPartOfScreen", playLinePosAsPartOfScreen, 0.5f),
    KV_B("Screen_PlayLine_AnotherLineOnTop", playLineAnotherLineOnTop, true),
    KV_C("Screen_PlayLine_AnotherLineColourRgb", playLineAnotherLineColourRgb, 0xFFFFFF),
    KV_F("Screen_PlayLine_AnotherLineAlpha", playLineAnotherLineAlpha, 0.5f),
    KV_F("Screen_PlayLine_AnotherLineWidth", playLineAnotherLineWidth, 0.5f),
    KV_T("Screen_PlayLine_Texture_BackAlphaBmp", playLineBackAlphaBmp, "PlayLine_BackAlpha.bmp"),
    KV_C("Screen_PlayLine_BackColourRgb", playLineBackColourRgb, 0xFFFFFF),
    KV_F("Screen_PlayLine_BackWidth", playLineBackWidth, 16.0f),
    KV_B("Screen_PlayLine_BackJustOnTracks", playLineBackJustOnTracks, false),
    KV_B("Screen_PlayLine_WaveExactlyInClips", playLineWaveExactlyInClips, true),
    KV_F("Screen_FadeOutSize", fadeOutSize, 0.1f),
    KV_C("Screen_FadeOutToRgb", fadeOutToRgb, 0xFF0000),
    KV_F("Screen_ScrollBorder", scrollBorder, 0.1f),
    KV_F("Screen_QuickTippDelaySecs", quickTipDelaySecs, 1.0f),
    KV_T("Screen_FadeOutTex", fadeOutTex, "randverlauf.bmp"),
    KV_T("Screen_BackGround_Texture_BackPic", backPic, "SwimmingPool.bmp"),
    KV_F("Screen_BackGround_BackPicRepeatsX", backPicRepeatsX, 2.0f),
    KV_F("Screen_BackGround_BackPicRepeatsY", backPicRepeatsY, 2.0f),
    KV_F("Screen_BackGround_c1", backGroundC[0], 0.15f),
    KV_F("Screen_BackGround_c2", backGroundC[1], 1.0f),
    KV_F("Screen_BackGround_c3", backGroundC[2], 0.15f),
    KV_F("Screen_BackGround_c4", backGroundC[3], 3.0f),
    KV_F("Screen_BackGround_c5", backGroundC[4], 1.0f),
    KV_F("Screen_BackGround_c6", backGroundC[5], 1.1f),
    KV_F("Screen_BackGround_BackAnimSpeed", backAnimSpeed, 0.25f),
    KV_F("Camera_Friction", cameraFriction, 0.75f),
    KV_F("Camera_Acceleration", cameraAcceleration, 0.2f),
};

#undef KV_F
#undef KV_C
#undef KV_B
#undef KV_T
#undef KV_KF
#undef KV_KC
#undef KV_KB
#undef KV_KT

constexpr const char* kClipColoursSection = "Mix_Track_Clip_Colours";
// Must stay equal to the key of the backPic entry in kKeys. Load looks it up a second time, and a
// name the text lacks would give an empty string there, leaving backPic as the bare folder.
constexpr const char* kBackPicKey = "Screen_BackGround_Texture_BackPic";

// Both tests are needed: infinity is greater than 0, and 0 and -5 are finite. ScanFloat can
// deliver such values, since from_chars accepts the words "inf" and "nan".
bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }

// The path as it is when it exists; else each name along it that is missing
// is replaced by the one entry of its folder equal to it ignoring case (the
// texts were written for a file system that ignores case).
fs::path FindIgnoringCase(const fs::path& path) {
    // The error_code overloads are used throughout so that a folder that cannot be read counts as
    // no match instead of throwing.
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    // Empty for a relative path, the root for an absolute one. The result grows from here name by
    // name, so each name is tested below the already corrected folders: with
    // "ArrangerRessources/frame3.bmp" on disk, "arrangerressources/Frame3.bmp" has its folder
    // corrected first and its file name looked up inside that.
    fs::path found = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        fs::path next = found / part;
        // "." and ".." are taken as they stand because a directory_iterator does not report them.
        // An exact name wins here before any scan, so an entry differing only in case cannot
        // displace it.
        if (part == "." || part == ".." || fs::exists(next, ec)) {
            found = std::move(next);
            continue;
        }
        bool matched = false;
        // An empty path cannot be listed, so the scan reads "." instead; found itself stays empty,
        // which keeps the result relative without a leading "./".
        const fs::path folder = found.empty() ? fs::path(".") : found;
        // The constructor and increment both report through ec, and either failure ends the loop.
        // Directory order is unspecified, so if two entries differ only in case, whichever is
        // listed first is taken.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            if (ascii::EqualNoCase(entry, part.string())) {
                next = found / entry;
                matched = true;
                break;
            }
        }
        // The caller gets the path it asked for, not a half-corrected one, so a later failure to
        // open it shows the original name.
        if (!matched) return path;
        found = std::move(next);
    }
    return found;
}

}  // namespace

// An empty text is created so that Text() has an object to refer to before any Load. The defaults
// must come first: the member initialisers leave barLengthPixel at 0, which ComputeDerived
// refuses.
CSkinSettings::CSkinSettings() : text_(std::make_unique<CSkinText>()) {
    SetDefaults(false);
    ComputeDerived();
}

// Touches just the fields named in kKeys. The clip colours, the notes, the loaded text with its
// folder, beatsPerBar and transitionRunning stay as they are.
void CSkinSettings::SetDefaults(bool recompute) {
    for (const KeyDef& k : kKeys) {
        // The generic lambda fits every alternative because each has a ref and a def; a new field
        // type needs the same two members.
        std::visit([this](const auto& f) { f.ref(*this) = f.def; }, k.field);
    }
    if (recompute) ComputeDerived();
}

// Does not reset to the defaults first, so on a second Load a kept key missing from the new text
// retains what the field held before. Notes, like the clip colours, accumulate over calls.
bool CSkinSettings::Load(const std::string& path, bool recompute) {
    // Parsed into a fresh object so that a failed read leaves the current text and settings
    // untouched.
    auto parsed = std::make_unique<CSkinText>();
    if (!parsed->Load(path, std::string())) return false;
    // Destroys the previous text, so references obtained earlier from Text() are invalid after a
    // successful Load.
    text_ = std::move(parsed);
    // Base folder for the relative names in ResolvePath. It is empty when path is a bare file
    // name, and relative names then start at the working directory.
    textFolder_ = fs::path(path).parent_path().string();
    const CSkinText& text = *text_;

    // The chain has no final else: a new variant alternative would get its default through
    // SetDefaults but be passed over here and in Dump until a branch is added to both.
    for (const KeyDef& k : kKeys) {
        if (const auto* f = std::get_if<FloatField>(&k.field)) {
            // The two-argument read leaves the field alone when it finds nothing usable, while the
            // one-argument read returns a value that is assigned regardless. A text without
            // Mix_Crosses_Size therefore sets crossesSize to 0, not to 0.5.
            if (k.kept)
                text.GetFloat(k.key, f->ref(*this));
            else
                f->ref(*this) = text.GetFloat(k.key);
        } else if (const auto* c = std::get_if<ColourField>(&k.field)) {
            if (k.kept)
                text.GetHexColour(k.key, c->ref(*this));
            else
                c->ref(*this) = text.GetColour(k.key);
        } else if (const auto* b = std::get_if<FlagField>(&k.field)) {
            if (k.kept)
                text.GetFlag(k.key, b->ref(*this));
            else
                b->ref(*this) = text.GetBool(k.key);
        } else if (const auto* t = std::get_if<TextField>(&k.field)) {
            if (k.kept)
                text.GetText(k.key, t->ref(*this));
            else
                t->ref(*this) = text.GetString(k.key);
        }
    }
    // Replaces the bare name the loop stored, and must follow it because ressourcesFolder is read
    // there. From here on backPic already carries the folder, so it belongs in ResolvePath;
    // ResourcePath would put the folder in front twice.
    backPic = ressourcesFolder + text.GetString(kBackPicKey);

    // Every world size is divided by the bar length, and the track height
    // spaces the whole stack: a missing, zero or negative value there would
    // collapse or invert the view, so those two keep their defaults.
    if (!PositiveFinite(barLengthPixel)) {
        // The 60 here, like the 37 below, is repeated from kKeys in both the message and the
        // assignment, so a changed default has to be changed in all three places.
        Note("Mix_Track_BarLengthPixel is missing or not a positive number; the default 60 stays");
        barLengthPixel = 60.0f;
    }
    // Checked separately because ComputeDerived tests the bar length alone and would accept a
    // track height of 0.
    if (!PositiveFinite(trackHeightPixel)) {
        Note("Mix_Track_HeightPixel is missing or not a positive number; the default 37 stays");
        trackHeightPixel = 37.0f;
    }

    // A clip colour's index is its position in the list; the entry's name appears only in the
    // note. Since the list is appended to, a second text loaded after one with three colours
    // starts at index 3.
    if (const CSkinText* colours = text.FindSection(kClipColoursSection)) {
        for (const auto& entry : colours->Keys()) {
            // An entry without a hex number is black, so that the entries
            // after it keep their indices.
            int32_t colour = 0;
            // The value must begin with "#" or a lower-case "0x": "#FF8000" gives 0xFF8000,
            // whereas a bare "FF8000" is noted and becomes black.
            if (!ScanHexColour(entry.second, colour)) {
                Note("clip colour '" + entry.first + "' holds no hex number; black is used");
                colour = 0;
            }
            clipColours.push_back(colour);
        }
    }
    // Without recompute the derived sizes still belong to the earlier pixel sizes until
    // ComputeDerived is called.
    if (recompute) ComputeDerived();
    return true;
}

// SetDefaults and Load can ignore the answer because both leave barLengthPixel positive. Code that
// writes the field directly should look at it.
bool CSkinSettings::ComputeDerived() {
    if (!PositiveFinite(barLengthPixel)) return false;
    // World units per pixel. With the defaults this is 4 / 60, about 0.0667, so a 37 pixel track
    // is about 2.467 units high and a 21 pixel clip 1.4.
    const float s = beatsPerBar / barLengthPixel;
    trackHeight = s * trackHeightPixel;
    clipHeight = s * clipHeightPixel;
    clipFontHeight = s * clipFontHeightPixel;
    leftSpace = s * spaceLeftPixel;
    topSpace = s * spaceTopPixel;
    return true;
}

std::string CSkinSettings::ResolvePath(const std::string& name) const {
    std::string text = name;
    // Done before the path is built, since on systems where a backslash is an ordinary character
    // "ArrangerRessources\Frame3.bmp" would otherwise count as one single name.
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    fs::path path(text);
    if (path.is_relative() && !textFolder_.empty()) path = fs::path(textFolder_) / path;
    return FindIgnoringCase(path).string();
}

// The two strings are joined without a separator, so ressourcesFolder has to end in its own slash
// or backslash, as the default does.
std::string CSkinSettings::ResourcePath(const std::string& name) const { return ResolvePath(ressourcesFolder + name); }

std::string CSkinSettings::Dump() const {
    std::string out;
    char buffer[64];
    // The accessors in kKeys take a non-const reference; the cast lets this const method share
    // them, and the fields are only read through it.
    auto& self = const_cast<CSkinSettings&>(*this);
    for (const KeyDef& k : kKeys) {
        out += k.key;
        out += " = ";
        if (const auto* f = std::get_if<FloatField>(&k.field)) {
            std::snprintf(buffer, sizeof buffer, "%g", double(f->ref(self)));
            out += buffer;
        } else if (const auto* c = std::get_if<ColourField>(&k.field)) {
            // Six digits is a minimum width: 0x0000CD keeps its leading zeros, while a negative
            // value prints all eight digits. The cast supplies the unsigned type that %X expects.
            std::snprintf(buffer, sizeof buffer, "0x%06X", unsigned(c->ref(self)));
            out += buffer;
        } else if (const auto* b = std::get_if<FlagField>(&k.field)) {
            out += b->ref(self) ? "true" : "false";
        } else if (const auto* t = std::get_if<TextField>(&k.field)) {
            // Appended directly rather than through buffer, because a text value can be longer
            // than its 64 bytes.
            out += t->ref(self);
        }
        out += '\n';
    }
    for (size_t i = 0; i < clipColours.size(); ++i) {
        // Fits the buffer even at the extremes: the 22-character section name, a 20-digit index
        // and eight hex digits come to 59 bytes with the punctuation, line end and terminator.
        std::snprintf(buffer, sizeof buffer, "%s[%zu] = 0x%06X\n", kClipColoursSection, i, unsigned(clipColours[i]));
        out += buffer;
    }
    // Prints the stored values without recomputing them, so sizes that lag behind the pixel sizes
    // show up as such. %g gives six significant digits, so the default trackHeight reads 2.46667.
    const std::pair<const char*, float> derived[] = {{"trackHeight", trackHeight},
                                                     {"clipHeight", clipHeight},
                                                     {"clipFontHeight", clipFontHeight},
                                                     {"leftSpace", leftSpace},
                                                     {"topSpace", topSpace}};
    for (const auto& [name, value] : derived) {
        std::snprintf(buffer, sizeof buffer, "%s = %g\n", name, double(value));
        out += buffer;
    }
    return out;
}

void CSkinSettings::Note(std::string text) {
    // Printed before the move, since the string's content is unspecified afterwards.
    std::fprintf(stderr, "arranger constants: %s\n", text.c_str());
    notes_.push_back(std::move(text));
}

}  // namespace kv::trackview
