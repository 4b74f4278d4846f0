/*
 * Loads and draws the pictures of skin elements and cuts windows to the shape of what is painted
 * on them. CreateBitmap copies a record, LoadGraphics fetches the pixels through the source
 * master, and only then do the paint methods draw, each through BlitToCanvas. For pictures holding
 * several phases, Paint first works out the row or column and leaves it in BMPTop or BMPLeft.
 * Shapes go from pixels to runs to a one-bit mask; the runs can be kept in a file, so that
 * UseMaskStanzen can apply a shape without scanning again.
 */
#include "skin/elements/ZkBitmap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"
#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "platform/gfx2d/Blit.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkElement.h"
#include "skin/engine/ZkSourceMaster.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {

constexpr char kMarker[] = "KuvoMask";
// A two-byte marker length, the eight marker letters and a four-byte run count, 14 bytes in all; a
// zero record follows, so the first run starts at byte 22.
constexpr size_t kHeaderBytes = 2 + 8 + 4;
constexpr size_t kRecordBytes = 8;
// Mask files larger than this come only from damage: a window of the largest
// allowed size has no more runs than pixels.
constexpr uintmax_t kMaxMaskFileBytes = kHeaderBytes + kRecordBytes * (uintmax_t(gfx2d::kMaxPixels) + 1);

// Half the int32 range, so that the sum or the difference of two clamped values still fits in an
// int32.
int32_t ClampToInt(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::max() / 2));
}

}  // namespace

// Cuts each row into stretches that are not the key colour, one row high, with Right and Bottom
// exclusive. Runs hold 16-bit numbers, so a picture wider or higher than 32767 gives none.
std::vector<MaskRect> ScanMaskRuns(const gfx2d::SurfaceView& pic, uint32_t transparency) {
    std::vector<MaskRect> runs;
    if (!pic.Valid() || pic.width > std::numeric_limits<int16_t>::max() ||
        pic.height > std::numeric_limits<int16_t>::max())
        return runs;
    const uint32_t key = transparency & 0xFFFFFF;
    const int32_t bpp = pic.Bpp();
    for (int32_t y = 0; y < pic.height; ++y) {
        const uint8_t* row = pic.GetRow(y);
        const auto colour = [&](int32_t x) {
            const uint8_t* p = row + ptrdiff_t(x) * bpp;
            return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;  // red + 256 green + 65536 blue
        };
        int32_t x = 0;
        while (x < pic.width) {
            while (x < pic.width && colour(x) == key) ++x;
            const int32_t start = x;
            while (x < pic.width && colour(x) != key) ++x;
            // In a row of five with the key at 0, 1 and 4, this stores 2 to 4 and then an empty
            // run 5 to 5; MaskOfRuns skips such empty ones.
            runs.push_back(MaskRect{int16_t(start), int16_t(x), int16_t(y), int16_t(y + 1)});
        }
    }
    return runs;
}

gfx2d::Mask1 MaskOfRuns(const std::vector<MaskRect>& runs, int32_t width, int32_t height) {
    gfx2d::Mask1 m(width, height);
    if (m.empty()) return m;
    for (const MaskRect& r : runs) {
        const int32_t top = std::max<int32_t>(r.Top, 0), bottom = std::min<int32_t>(r.Bottom, height);
        const int32_t left = std::max<int32_t>(r.Left, 0), right = std::min<int32_t>(r.Right, width);
        if (left >= right) continue;
        for (int32_t y = top; y < bottom; ++y) m.SetSpan(y, left, right);
    }
    return m;
}

bool WriteMaskFile(const std::string& path, const std::vector<MaskRect>& runs) {
    if (path.empty() || runs.size() > size_t(std::numeric_limits<int32_t>::max() - 1)) return false;
    std::vector<unsigned char> bytes(kHeaderBytes + kRecordBytes * (runs.size() + 1), 0);
    PutLeU16(bytes.data(), 8);
    std::copy(kMarker, kMarker + 8, bytes.begin() + 2);
    PutLeU32(bytes.data() + 10, uint32_t(runs.size()));
    unsigned char* p = bytes.data() + kHeaderBytes + kRecordBytes;  // record 0 stays zero
    for (const MaskRect& r : runs) {
        // ReadMaskFile takes the four numbers back in this same order, so the two must change
        // together.
        for (int16_t v : {r.Left, r.Right, r.Top, r.Bottom}) {
            PutLeU16(p, uint16_t(v));
            p += 2;
        }
    }
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Mask files are made again from their pictures when missing or damaged.
    return WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, SavePolicy::Cache);
}

std::optional<gfx2d::Mask1> ReadMaskFile(const std::string& path, int32_t width, int32_t height) {
    std::error_code ec;
    if (path.empty() || !gfx2d::SizeAllowed(width, height) || !fs::is_regular_file(path, ec)) return std::nullopt;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size < kHeaderBytes + kRecordBytes || size > kMaxMaskFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file may have changed since its size was taken; the bytes actually read decide, and at
    // least 22 of them keep the subtraction for held from going below zero.
    if (bytes.size() < kHeaderBytes + kRecordBytes) return std::nullopt;
    if (LeU16(bytes.data()) != 8) return std::nullopt;
    if (!cp1252::EqualNoCase(std::string(bytes.begin() + 2, bytes.begin() + 10), kMarker)) return std::nullopt;
    const int32_t count = LeI32(bytes.data() + 10);
    const size_t held = (bytes.size() - kHeaderBytes) / kRecordBytes - 1;  // records after record 0
    // A file of 38 bytes holds (38 - 14) / 8 - 1 = 2 runs; a larger count would read past the end,
    // a smaller one just leaves the rest unread.
    if (count < 0 || size_t(count) > held) return std::nullopt;
    std::vector<MaskRect> runs;
    runs.reserve(size_t(count));
    const unsigned char* p = bytes.data() + kHeaderBytes + kRecordBytes;
    for (int32_t i = 0; i < count; ++i, p += kRecordBytes)
        runs.push_back(MaskRect{LeI16(p), LeI16(p + 2), LeI16(p + 4), LeI16(p + 6)});
    gfx2d::Mask1 m = MaskOfRuns(runs, width, height);
    // A shape that covers nothing would hide the window: the file is damaged.
    if (m.empty() || m.Count() == 0) return std::nullopt;
    return m;
}

// ---------------------------------------------------------------- ZkBitmap

int32_t ZkBitmap::GetSourceType(const std::string& k) {
    // Case does not matter, and a word not in the table counts as a single bitmap, 0.
    static const std::pair<const char*, int32_t> table[] = {
        {"SingleBitmap", 0}, {"Bitmap", 0},   {"BMP", 0},        {"MultiBitmap", 1}, {"MBM", 1},
        {"MultiBmp", 1},     {"MBmp", 1},     {"SingleJpeg", 2}, {"Jpeg", 2},        {"Jpg", 2},
        {"MultiJpeg", 3},    {"MultiJpg", 3}, {"MJpeg", 3},      {"MJpg", 3}};
    for (const auto& [word, n] : table)
        if (cp1252::EqualNoCase(k, word)) return n;
    return 0;
}

void ZkBitmap::SetMultilineText(bool multiline) {
    // hasCaption_ is set and cleared together with text_, so it stands in for a null test.
    if (hasCaption_) text_->SetMultilineText(multiline);
}

void ZkBitmap::SetText(const std::string& text, const std::string& Textcolor) {
    if (hasCaption_) text_->SetText(text, Textcolor);
}

void ZkBitmap::CreateBitmap(const ZkTransferBitmap& b, ZkInterface* interfaceobject, bool ForceText) {
    interface_ = interfaceobject;
    BMPheight = b.height;
    BMPLeft = b.left;
    BMPName = b.name;
    BMPSourcePath = b.Path;
    BMPSourceType = GetSourceType(b.SubTyp);
    BMPTop = b.top;
    BMPwidth = b.width;
    loaded = false;  // the record's numbers are no memory of this process
    data = nullptr;
    pitch = 0;
    memTop = 0;
    memdc = 0;
    if (!b.text.empty() || ForceText) {
        text_ = std::make_unique<ZkText>();
        hasCaption_ = hasText = true;
        text_->CreateText(b, interfaceobject);
    }
}

void ZkBitmap::LoadGraphics(ZkSourceMaster* sourcemaster, bool exclusive) {
    if (BMPSourcePath.empty() || sourcemaster == nullptr) return;
    const int32_t i = sourcemaster->AddSource(BMPSourcePath, exclusive);
    if (i == -1) return;
    picture_ = sourcemaster->GetPicture(i);
    data = picture_.data;
    loaded = sourcemaster->GetState(i);
    pitch = sourcemaster->GetPitch(i);
    memdc = loaded ? i : 0;
    memTop = 0;
    // A size of 0 in the record means the picture's own size; a size given there stays.
    if (BMPwidth == 0) BMPwidth = sourcemaster->GetWidth(i);
    if (BMPheight == 0) BMPheight = sourcemaster->GetHeight(i);
}

// Copies a w by h piece from sx, sy without scaling, cut first to the picture and then to the
// canvas. The sums are made in 64 bits, so extreme positions cannot overflow.
void ZkBitmap::BlitToCanvas(const Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    const gfx2d::SurfaceView dst = canvas.Picture();
    if (!dst.Valid() || !picture_.Valid() || w <= 0 || h <= 0) return;
    // The part of the source rectangle inside the picture, and where it lands.
    const int64_t sl = std::max<int64_t>(sx, 0), st = std::max<int64_t>(sy, 0);
    const int64_t sr = std::min<int64_t>(int64_t(sx) + w, picture_.width);
    const int64_t sb = std::min<int64_t>(int64_t(sy) + h, picture_.height);
    if (sl >= sr || st >= sb) return;
    // What the source loses on the left or top moves the target by as much. With x 5, sx -3, w 10
    // and a picture 20 wide, sl is 0, sr 7 and dx 8; a canvas 12 wide then leaves 8 to 12, fed
    // from 0 to 4.
    const int64_t dx = int64_t(x) + (sl - sx), dy = int64_t(y) + (st - sy);
    const gfx2d::Rect to =
        gfx2d::Rect{ClampToInt(dx), ClampToInt(dy), ClampToInt(dx + (sr - sl)), ClampToInt(dy + (sb - st))}.Intersect(
            dst.GetBounds());
    if (to.empty()) return;
    const gfx2d::Rect from{int32_t(sl + (to.left - dx)), int32_t(st + (to.top - dy)), int32_t(sl + (to.right - dx)),
                           int32_t(st + (to.bottom - dy))};
    gfx2d::Blit(dst, gfx2d::Point{to.left, to.top}, picture_, from);
    canvas.Refresh(to);
}

void ZkBitmap::Paint(const Canvas& canvas, ZkElement& b, int32_t X_Offset, int32_t Y_Offset, bool paintText) {
    if (!loaded) return;
    if (IsMulti()) {
        if (cp1252::EqualNoCase(b.BSubTyp, "STRIP") || cp1252::ContainsNoCase(b.BSubTyp, "animated")) {
            if (b.Phases > 0) {
                // ActualPhase counts from 1, unlike the phases below. With 8 phases in a height of
                // 400, phase 3 gives (3 - 1) * 400 / 8, so the strip is read from row 100.
                phaseIndex_ = std::clamp(b.ActualPhase, 1, b.Phases);
                BMPTop = RoundHalfEven(double(phaseIndex_ - 1) * BMPheight / b.Phases);
            }
        } else if (b.HasScrollerPhases() && b.MBMPhases() > 0) {
            // The promille value is spread over n - 1 steps, so that 1000 reaches the last phase:
            // with 11 phases, 550 gives 10 * 550 = 5500 and phase 5, the half cut off.
            const int32_t n = b.MBMPhases();
            // a \ b: both rounded, the quotient cut toward zero; then kept to a row of the strip.
            const double scaled =
                std::clamp(std::nearbyint((n - 1) * double(b.GetScrollerByPromille())), 0.0, (n - 1) * 1000.0);
            int32_t phase = scaled >= 0 ? std::min(int32_t(scaled / 1000.0), n - 1) : 0;  // NaN: the first row
            const std::string orientation = b.ScrollerOrientation();
            // A turner reads its phases from top to bottom whatever its orientation; a vertical
            // scroller's phases lie side by side, hence BMPLeft there.
            if (cp1252::EqualNoCase(orientation, "horizontal") || cp1252::EqualNoCase(b.BSubTyp, "turner")) {
                phaseIndex_ = phase;
                BMPTop = RoundHalfEven(double(phase) * BMPheight / n);
            } else if (cp1252::EqualNoCase(orientation, "vertical")) {
                phaseIndex_ = phase;
                BMPLeft = RoundHalfEven(double(phase) * BMPwidth / n);
            } else if (cp1252::EqualNoCase(b.BSubTyp, "turntable")) {
                phase = RoundHalfEven(std::clamp(b.phasenOffset(), -1e9, 1e9) + phase);
                // Wraps once round the turn: with 8 phases, phase 6 and an offset of 3 give 9,
                // which becomes 1.
                if (phase > n - 1) phase -= n;
                if (phase < 0) phase += n;
                // An offset of more than one turn would still point outside the strip.
                phaseIndex_ = std::clamp(phase, 0, n - 1);
                BMPTop = RoundHalfEven(double(phaseIndex_) * BMPheight / n);
            }
        }
    }
    BlitToCanvas(canvas, ClampToInt(int64_t(b.BLeft) + X_Offset), ClampToInt(int64_t(b.BTop) + Y_Offset), b.BWidth,
                 b.BHeight, BMPLeft, ClampToInt(int64_t(BMPTop) + memTop));
    if (paintText && hasCaption_ && canvas.form) text_->Paint(canvas, b);
}

void ZkBitmap::PaintScrollhead(const Canvas& canvas, ZkElement& b, int32_t X_Offset, int32_t Y_Offset) {
    if (!loaded) return;
    const std::string o = b.ScrollerOrientation();
    if (!cp1252::EqualNoCase(o, "horizontal") && !cp1252::EqualNoCase(o, "vertical")) return;
    BlitToCanvas(canvas, ClampToInt(int64_t(b.BLeft) + X_Offset), ClampToInt(int64_t(b.BTop) + Y_Offset), BMPwidth,
                 BMPheight, BMPLeft, ClampToInt(int64_t(BMPTop) + memTop));
}

void ZkBitmap::PartialPaint(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height,
                            int32_t X_Offset, int32_t Y_Offset, std::optional<int32_t> SourceLeft,
                            std::optional<int32_t> SourceTop, bool textPaint) {
    if (!loaded) return;
    const int32_t sl = SourceLeft.value_or(BMPLeft), st = SourceTop.value_or(BMPTop);
    // A picture of several phases is not drawn in parts, but its caption still is.
    if (!IsMulti())
        BlitToCanvas(canvas, ClampToInt(int64_t(left) + X_Offset), ClampToInt(int64_t(top) + Y_Offset), width, height,
                     sl, ClampToInt(int64_t(st) + memTop));
    if (textPaint && hasCaption_ && canvas.form) text_->PartialPaint(canvas, left, top, width, height);
}

void ZkBitmap::UnloadAll() {
    if (hasCaption_) {
        text_->UnloadAll();
        text_.reset();
        hasCaption_ = hasText = false;
    }
    interface_ = nullptr;
}

void ZkBitmap::ApplyShape(const Canvas& canvas, gfx2d::Mask1 mask, bool killhandle) {
    if (!canvas) return;
    // With killhandle no copy is kept and an earlier one is dropped. The copy must be taken before
    // mask is moved away below.
    if (killhandle)
        region_.reset();
    else
        region_ = mask;
    canvas.layer->SetShape(canvas.id, std::move(mask));
}

void ZkBitmap::Stanzen(const Canvas& canvas, uint32_t transparency, bool killhandle, const std::string& maskpath) {
    const gfx2d::SurfaceView pic = canvas.Picture();
    if (!pic.Valid()) return;
    const std::vector<MaskRect> runs = ScanMaskRuns(pic, transparency);
    // The result is ignored: the shape comes from the runs either way, and without the file
    // UseMaskStanzen just returns false.
    if (!maskpath.empty()) WriteMaskFile(maskpath, runs);
    ApplyShape(canvas, MaskOfRuns(runs, pic.width, pic.height), killhandle);
}

// Returns false when the file cannot be used, with any earlier shape cleared; Stanzen can then cut
// the shape from the pixels and write the file again.
bool ZkBitmap::UseMaskStanzen(const Canvas& canvas, const std::string& maskpath, bool killhandle) {
    const gfx2d::SurfaceView pic = canvas.Picture();
    std::optional<gfx2d::Mask1> mask = ReadMaskFile(maskpath, pic.width, pic.height);
    if (!mask) {
        // No shape rather than a hidden window.
        if (canvas) canvas.layer->ClearShape(canvas.id);
        region_.reset();
        return false;
    }
    ApplyShape(canvas, std::move(*mask), killhandle);
    return true;
}

std::unique_ptr<ZkBitmap> CreateBitmapObject(const NameIndex<ZkTransferBitmap*>* bitmaps, const std::string& name,
                                             ZkInterface* interfaceobject) {
    // An empty name, no index or an unknown name gives null, which callers must test for;
    // otherwise the caller owns the new bitmap.
    if (name.empty() || bitmaps == nullptr) return nullptr;
    ZkTransferBitmap* record = bitmaps->Get(name);
    if (record == nullptr) return nullptr;
    auto b = std::make_unique<ZkBitmap>();
    b->CreateBitmap(*record, interfaceobject, false);
    return b;
}

}  // namespace kv::skin
