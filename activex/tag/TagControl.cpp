/*
 * Draws a line of lettering from one BMP picture a letter and keeps the result as BGRA bytes for
 * the host. An edit checks its input, calls Remember to put the old state_ on the undo stack,
 * changes state_ and calls Render. Render has Canvas compose the whole drawing anew from state_,
 * the drawing size and the transparent colour, then repacks it into picture_. Export takes the
 * same Canvas output and scales it into a BMP file, while SaveTag and LoadTag carry state_ to and
 * from XML. The size setters draw nothing themselves, so Initialize must follow them.
 */
#include "activex/tag/TagControl.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "gfx/picturekit/BmpWriter.h"
#include "gfx/picturekit/Picture.h"

namespace kv::tag {

namespace fs = std::filesystem;

namespace {

// Bounds the drawing and the glyphs alike, so a product of two sides is at most 4096 * 4096 =
// 16,777,216 and the int32_t index and scaling sums in Canvas stay in range.
constexpr int32_t kMaxSide = 4096;

// Multiplies each channel by the colour's and divides by 255, with 127 added to round to nearest.
// White takes the colour exactly, black stays black, and grey 0x80 under 0x80 gives (16384 + 127)
// / 255 = 64, or 0x40.
std::uint32_t Tint(std::uint32_t pixel, std::uint32_t colour) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t a = (pixel >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
        out |= ((a * b + 127) / 255) << shift;
    }
    return out;
}

std::string Hex(std::uint32_t v) {
    // The mask limits the output to six digits, so with the terminator it needs seven of the eight
    // bytes.
    char b[8];
    std::snprintf(b, sizeof b, "%06X", v & 0xFFFFFF);
    return b;
}

}  // namespace

int32_t TagControl::ClampSide(float pixels) {
    // Written as a negated comparison so that NaN fails it too and becomes 0 along with zero,
    // negatives and fractions below one. Render takes 0 to mean there is no picture.
    if (!(pixels >= 1.0f)) return 0;
    return static_cast<int32_t>(std::min<float>(pixels, kMaxSide));
}

void TagControl::Initialize() { Render(); }

void TagControl::SetFrameColors(std::uint32_t inside, std::uint32_t outside, std::uint32_t grip) {
    frame_[0] = inside;
    frame_[1] = outside;
    frame_[2] = grip;
}

std::string TagControl::Text() const {
    std::string t;
    for (const Letter& l : state_.letters) t += l.letter;
    return t;
}

// Must run before state_ is touched, since it stores the state to return to. The 33rd step pushes
// out the oldest, and a new change drops what could be redone. Undo and Redo only move states
// between the two stacks, so their total never passes kUndoSteps and neither has to trim.
void TagControl::Remember() {
    undo_.push_back(state_);
    if (undo_.size() > kUndoSteps) undo_.pop_front();
    redo_.clear();
}

void TagControl::InsertLetter(const std::string& file, std::int32_t position, const std::string& letter) {
    // Refused input returns before Remember, so it leaves no empty undo step. The 64-bit
    // comparison makes a negative limit refuse every letter instead of wrapping to a huge one.
    if (static_cast<std::int64_t>(state_.letters.size()) >= maxLetters_ || letter.empty()) return;
    Remember();
    // With two letters, position 99 becomes 2 and appends, and -1 becomes 0 and goes first.
    const auto at =
        static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, std::int64_t(state_.letters.size())));
    state_.letters.insert(state_.letters.begin() + static_cast<std::ptrdiff_t>(at), Letter{letter, file});
    Render();
}

void TagControl::RemoveLetter(std::int32_t position) {
    // Also keeps the clamp below valid: with no letters, last would be -1, under its lower bound
    // of 0.
    if (state_.letters.empty()) return;
    Remember();
    const auto last = static_cast<std::int64_t>(state_.letters.size()) - 1;
    const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, last));
    state_.letters.erase(state_.letters.begin() + static_cast<std::ptrdiff_t>(at));
    Render();
}

void TagControl::ClearLetters() {
    if (state_.letters.empty()) return;
    Remember();
    state_.letters.clear();
    Render();
}

void TagControl::Distort(std::int16_t mode) {
    Remember();
    // Only 1 bends the drawing in Canvas; other values are kept and saved but drawn straight.
    state_.distortion = mode;
    Render();
}

void TagControl::SetColor(std::uint32_t colour) {
    Remember();
    state_.colour = colour & 0xFFFFFF;
    Render();
}

// Only the path enters the state. Canvas reads the file at each drawing, so undo brings a
// background back by reading it again, and a path that cannot be read leaves the transparent
// colour.
void TagControl::LoadBackground(const std::string& path) {
    Remember();
    state_.background = path;
    Render();
}

void TagControl::Undo() {
    if (undo_.empty()) return;
    redo_.push_back(state_);
    state_ = undo_.back();
    undo_.pop_back();
    Render();
}

void TagControl::Redo() {
    if (redo_.empty()) return;
    undo_.push_back(state_);
    state_ = redo_.back();
    redo_.pop_back();
    Render();
}

// The exact path is tried first, and the folder is scanned only when that fails. If several names
// differ only in case, the first one listed wins, and directory order is unspecified. Errors go to
// ec, where a folder that cannot be opened simply ends the search.
std::string TagControl::FindLetterFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    const std::string want = p.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (cp1252::EqualNoCase(it->path().filename().string(), want) && it->is_regular_file(ec))
            return it->path().string();
    }
    return {};
}

Glyph TagControl::ReadGlyph(const std::string& path, std::uint32_t key) {
    Glyph g;
    kv::gfx::Picture picture;
    if (path.empty() || !picture.Load(path.c_str(), kv::gfx::kLoadBmp)) return g;
    const int32_t depth = picture.GetDepth();
    const auto size = picture.GetSize();
    // Depth is in bytes a pixel here. Sizes are checked before anything is allocated, and a
    // refused picture leaves the width at 0, which callers test for.
    if ((depth != 3 && depth != 4) || size.x <= 0 || size.y <= 0 || size.x > kMaxSide || size.y > kMaxSide) return g;
    g.width = size.x;
    g.height = size.y;
    g.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    g.opaque.resize(g.pixels.size());
    for (int32_t y = 0; y < g.height; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (int32_t x = 0; x < g.width; ++x) {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * depth;
            // Bytes lie blue, green, red; a fourth byte is ignored, so c never exceeds 0xFFFFFF.
            const std::uint32_t c = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x);
            g.pixels[i] = c;
            g.opaque[i] = c != key;
        }
    }
    return g;
}

// Failed reads are cached as well, as zero-width glyphs, so a missing letter does not cost a
// folder scan at every drawing. The returned pointer stays good when more glyphs are added,
// because map entries do not move.
const Glyph* TagControl::GlyphOf(const std::string& file) {
    auto it = glyphs_.find(file);
    if (it == glyphs_.end()) it = glyphs_.emplace(file, ReadGlyph(FindLetterFile(file), transparent_)).first;
    return it->second.width > 0 ? &it->second : nullptr;
}

// Layers the drawing: transparent colour, stretched background, letters, then the bend. When
// covered is given, it receives 1 for each pixel a letter painted, at its place after bending.
std::vector<uint32_t> TagControl::Canvas(std::vector<uint8_t>* covered) {
    const int32_t w = drawWidth_, h = drawHeight_;
    const std::size_t area = static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0));
    std::vector<uint32_t> out(area, transparent_);
    std::vector<uint8_t> cov(area, 0);
    if (w > 0 && h > 0) {
        if (!state_.background.empty()) {
            // This key lies outside the 24-bit range of pixel values, so no background pixel is
            // keyed out.
            backgroundPicture_ = ReadGlyph(FindLetterFile(state_.background), 0xFFFFFFFF);
            const Glyph& bg = backgroundPicture_;
            if (bg.width > 0) {
                for (int32_t y = 0; y < h; ++y) {
                    for (int32_t x = 0; x < w; ++x)
                        out[static_cast<std::size_t>(y * w + x)] =
                            bg.pixels[static_cast<std::size_t>((y * bg.height / h) * bg.width + x * bg.width / w)];
                }
            }
        }
        // Kept without letters for the bend to start from; starting from out would leave the
        // straight letters showing behind the bent ones.
        const std::vector<uint32_t> base = out;
        // Letters side by side, each scaled to the drawing height.
        int32_t left = 0;
        for (const Letter& l : state_.letters) {
            if (left >= w) break;
            const Glyph* g = GlyphOf(l.file);
            // A letter without a picture takes no room, though it stays in the text and counts
            // towards the limit.
            if (g == nullptr) continue;
            // Keeps the proportions: a 4 x 8 glyph at height 16 becomes 8 columns wide. The
            // minimum of 1 keeps a very narrow glyph from vanishing and gw from being a zero
            // divisor below.
            const int32_t gw = std::max<int32_t>(1, g->width * h / g->height);
            for (int32_t x = 0; x < gw && left + x < w; ++x) {
                const int32_t sx = std::min(g->width - 1, x * g->width / gw);
                for (int32_t y = 0; y < h; ++y) {
                    const int32_t sy = std::min(g->height - 1, y * g->height / h);
                    const std::size_t si = static_cast<std::size_t>(sy * g->width + sx);
                    if (!g->opaque[si]) continue;
                    const std::size_t di = static_cast<std::size_t>(y * w + left + x);
                    out[di] = Tint(g->pixels[si], state_.colour);
                    cov[di] = 1;
                }
            }
            left += gw;
        }
        const int32_t used = std::min(left, w);
        // The parabola divides by used - 1, so a single column cannot be bent.
        if (state_.distortion == 1 && used > 1) {
            // Bent: each column of the lettering sinks along a parabola, the
            // middle by an eighth of the height, the ends not at all.
            const int32_t depth = h / 8;
            std::vector<uint32_t> bent = base;
            std::vector<uint8_t> bentCov(area, 0);
            for (int32_t x = 0; x < used; ++x) {
                // u runs from -1 at the first lettering column to 1 at the last. With height 16
                // and 16 columns, depth is 2; column 5 has u = -1/3, and 2 * (1 - 1/9) = 1.78
                // rounds to a shift of 2 rows. Below height 8 depth is 0 and nothing moves.
                const double u = 2.0 * x / (used - 1) - 1.0;
                const auto shift = static_cast<int32_t>(std::lround(depth * (1.0 - u * u)));
                // Rows that would sink past the bottom edge are cut off.
                for (int32_t y = 0; y + shift < h; ++y) {
                    const std::size_t from = static_cast<std::size_t>(y * w + x);
                    if (!cov[from]) continue;
                    const std::size_t to = static_cast<std::size_t>((y + shift) * w + x);
                    bent[to] = out[from];
                    bentCov[to] = 1;
                }
                for (int32_t y = 0; y < h; ++y) {
                    const std::size_t i = static_cast<std::size_t>(y * w + x);
                    if (!bentCov[i]) bent[i] = base[i];
                }
            }
            for (int32_t x = used; x < w; ++x) {
                for (int32_t y = 0; y < h; ++y) {
                    const std::size_t i = static_cast<std::size_t>(y * w + x);
                    bent[i] = out[i];
                    bentCov[i] = cov[i];
                }
            }
            out.swap(bent);
            cov.swap(bentCov);
        }
    }
    if (covered) covered->swap(cov);
    return out;
}

void TagControl::Render() {
    if (drawWidth_ <= 0 || drawHeight_ <= 0) {
        // An empty picture_ makes Picture return null and both picture sizes 0.
        picture_.clear();
        return;
    }
    const std::vector<uint32_t> canvas = Canvas(nullptr);
    picture_.resize(canvas.size() * 4);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        const std::uint32_t c = canvas[i];
        picture_[4 * i] = static_cast<std::uint8_t>(c);
        picture_[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        picture_[4 * i + 2] = static_cast<std::uint8_t>(c >> 16);
        // Where the transparent colour shows, the scene behind does.
        picture_[4 * i + 3] = c == transparent_ ? 0 : 0xFF;
    }
}

std::uint32_t TagControl::PixelAt(int32_t x, int32_t y) const {
    if (picture_.empty() || x < 0 || y < 0 || x >= drawWidth_ || y >= drawHeight_) return transparent_;
    const std::uint8_t* p = picture_.data() + 4 * static_cast<std::size_t>(y * drawWidth_ + x);
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

void TagControl::SaveTag(const std::string& path, const std::string& tagId) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("lettering");
    root.append_attribute("version") = kFileVersion;
    root.append_attribute("id") = tagId.c_str();
    root.append_attribute("colour") = Hex(state_.colour).c_str();
    root.append_attribute("distortion") = state_.distortion;
    root.append_attribute("background") = state_.background.c_str();
    for (const Letter& l : state_.letters) {
        pugi::xml_node n = root.append_child("letter");
        n.append_attribute("text") = l.letter.c_str();
        n.append_attribute("file") = l.file.c_str();
    }
    std::ostringstream text;
    doc.save(text, "  ");
    AtomicFile file(path, SavePolicy::UserWork);
    if (!file.Open() || !file.Write(text.str()) || !file.Commit()) return;
}

std::string TagControl::LoadTag(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return {};
    const pugi::xml_node root = doc.child("lettering");
    if (!root || root.attribute("version").as_int(0) != kFileVersion) return {};
    // Filled apart from state_, so a file refused halfway leaves the lettering and its undo
    // history as they were.
    State loaded;
    const std::string colour = root.attribute("colour").as_string("FFFFFF");
    char* end = nullptr;
    const unsigned long c = std::strtoul(colour.c_str(), &end, 16);
    // The whole attribute must be hexadecimal: 00FF80 passes, 12G stops at the G and refuses the
    // file. A missing attribute has already become white.
    if (colour.empty() || *end != '\0') return {};
    loaded.colour = static_cast<std::uint32_t>(c & 0xFFFFFF);
    loaded.distortion = static_cast<std::int16_t>(root.attribute("distortion").as_int(0));
    loaded.background = root.attribute("background").as_string("");
    for (pugi::xml_node n = root.child("letter"); n; n = n.next_sibling("letter")) {
        // Letters past the limit are dropped and the rest still load; those with empty text are
        // skipped, as InsertLetter would refuse them.
        if (static_cast<std::int64_t>(loaded.letters.size()) >= maxLetters_) break;
        const std::string letter = n.attribute("text").as_string("");
        if (letter.empty()) continue;
        loaded.letters.push_back(Letter{letter, n.attribute("file").as_string("")});
    }
    // Comes after the last check, so a successful load is one undo step and a refused one is none.
    Remember();
    state_ = std::move(loaded);
    Render();
    return Text();
}

bool TagControl::Export(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t width, std::int32_t height,
                        const std::string& path) {
    if (width <= 0 || height <= 0 || drawWidth_ <= 0 || drawHeight_ <= 0) return false;
    std::vector<uint8_t> covered;
    const std::vector<uint32_t> canvas = Canvas(&covered);
    const int32_t w = drawWidth_, h = drawHeight_;
    const std::string bytes = kv::gfx::EncodeBmp24(width, height, [&](int32_t x, int32_t y) {
        // Picks the nearest source pixel at or before the scaled position: from a 16-wide drawing
        // to 8, column 3 reads column 6.
        const int32_t sx = std::min(w - 1, x * w / width);
        const int32_t sy = std::min(h - 1, y * h / height);
        return canvas[static_cast<std::size_t>(sy * w + sx)];
    });
    if (bytes.empty()) return false;
    AtomicFile file(path, SavePolicy::UserWork);
    // Each step runs only if the one before it succeeded, so a failed write is never committed.
    return file.Open() && file.Write(bytes) && file.Commit();
}

}  // namespace kv::tag
