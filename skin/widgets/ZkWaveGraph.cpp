/*
 * Turns a wave file into pixels of the element's Passive picture and paints the result. The
 * specials supply path, colours and contrast, and CreateElement may then put a stored path over
 * the skin's. LoadGraphics and LoadSample both go through Draw, which restores the saved pixels
 * and then calls the coloured or the plain drawing function, as colourMode_ says. Paint only shows
 * what Draw left behind, so a path set through SetSamplepath becomes visible after the next Draw.
 */
#include "skin/widgets/ZkWaveGraph.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/CaseFolding.h"
#include "skin/elements/ElementServices.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSourceMaster.h"
#include "skin/engine/ZkToolBox2.h"
#include "skin/widgets/WaveDrawing.h"

namespace kv::skin {

namespace {
// "&H" or "0x" and six hex digits as the decimal text of the number; empty
// when it is no colour.
std::string ColourNumber(const std::string& value) {
    // The first two characters are the prefix and are skipped. from_chars must use up the whole
    // rest, so "&H0000FF" gives "255", and one stray letter gives the empty text.
    const std::string hex = ZkToolBox2::RGBHexen(value);
    if (hex.size() < 3) return {};
    std::uint32_t n = 0;
    const char* first = hex.data() + 2;
    const char* last = hex.data() + hex.size();
    const auto [end, ec] = std::from_chars(first, last, n, 16);
    // The upper bound, 16777215 in decimal, also keeps the text within the range std::stoi accepts
    // in Draw.
    if (ec != std::errc() || end != last || n > 0xFFFFFFu) return {};
    return std::to_string(n);
}

// A number text as the contrast's thousandths; nothing for other texts.
bool ReadContrast(const std::string& value, float& contrast) {
    // strtod stops at the first character that doesn't belong to a number, so "1500x" still gives
    // 1.5. Without a leading number the contrast keeps its former value.
    const char* begin = value.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) return false;
    contrast = float(v / 1000.0);
    return true;
}
}  // namespace

ZkWaveGraph::ZkWaveGraph() : MusicWidget(FormsOf(MusicWidgetKind::WaveGraph)) {}

void ZkWaveGraph::CreateElement(ZkElementContext& context) {
    // The interface object's folder wins over the context's, and the source master is asked only
    // when both are empty. The folder must be settled, with its closing slash, before a SAMPLEPATH
    // special is joined to it in TakeSpecial.
    appPath_ = context.applikationspfad;
    if (context.interfaceobject != nullptr && !context.interfaceobject->appPath.empty())
        appPath_ = context.interfaceobject->appPath;
    if (appPath_.empty() && context.sourcemaster != nullptr) appPath_ = context.sourcemaster->AppPath();
    if (!appPath_.empty() && appPath_.back() != '/') appPath_ += '/';
    MusicWidget::CreateElement(context);
    // A stored value replaces the skin's file, also when it is empty.
    if (!BPersistenz.empty() && Persistence() != nullptr)
        samplepath_ = Persistence()->GetPersistantValue(BName, ZkPersistanceMaster2::CPersistenz(BPersistenz));
}

void ZkWaveGraph::TakeSpecial(ZkElementContext&, const std::string& name, const std::string& value) {
    if (ascii::EqualNoCase(name, "COLORSET")) {
        // Other values leave the mode as it is; none switches it off.
        if (ascii::EqualNoCase(value, "true")) colourMode_ = true;
    } else if (ascii::EqualNoCase(name, "FORECOLOR")) {
        foreColor_ = ColourNumber(value);
    } else if (ascii::EqualNoCase(name, "ZEROCOLOR")) {
        zeroColor_ = ColourNumber(value);
    } else if (ascii::EqualNoCase(name, "BACKCOLOR")) {
        backColor_ = ColourNumber(value);
    } else if (ascii::EqualNoCase(name, "contrast")) {
        ReadContrast(value, contrast_);
    } else if (ascii::EqualNoCase(name, "SAMPLEPATH")) {
        // The skin writes "\" as the separator.
        std::string relative = value;
        for (char& c : relative)
            if (c == '\\') c = '/';
        samplepath_ = appPath_ + relative;
    }
}

void ZkWaveGraph::LoadGraphics(ZkSourceMaster* sourcemaster) {
    MusicWidget::LoadGraphics(sourcemaster);
    Draw();
}

void ZkWaveGraph::Draw() {
    ZkBitmap* picture = PassivePicture();
    if (picture == nullptr || !picture->loaded || picture->data == nullptr) return;
    // Each drawing starts from the picture as loaded, so a file that draws
    // nothing (none, or one that is gone) leaves the graph empty, not the
    // wave drawn before.
    const std::size_t bytes = std::size_t(std::max(picture->pitch, 0)) * std::size_t(std::max(picture->BMPheight, 0));
    // The first call finds clean_ empty and saves the pixels; later calls with the same byte count
    // put them back.
    if (clean_.size() != bytes)
        clean_.assign(picture->data, picture->data + bytes);
    else
        std::copy(clean_.begin(), clean_.end(), picture->data);
    const WaveDrawing drawing = WaveDrawingOf(appPath_);
    if (colourMode_) {
        // Colour mode needs all three colours. If one is missing the graph stays empty and does
        // not fall back to the plain drawing.
        if (foreColor_.empty() || zeroColor_.empty() || backColor_.empty() || !drawing.coloured) return;
        drawing.coloured(samplepath_.c_str(), picture->data, picture->BMPwidth, picture->BMPheight, picture->pitch,
                         std::stoi(foreColor_), std::stoi(zeroColor_), std::stoi(backColor_), contrast_);
        return;
    }
    if (drawing.plain)
        drawing.plain(samplepath_.c_str(), picture->data, picture->BMPwidth, picture->BMPheight, picture->pitch);
}

void ZkWaveGraph::LoadSample(const std::string& wavePath, ZkSourceMaster* sourcemaster) {
    samplepath_ = wavePath;
    ZkBitmap* picture = PassivePicture();
    // A sample may arrive before the picture was loaded, and Draw would return without its pixels.
    if (picture != nullptr && !picture->loaded) picture->LoadGraphics(sourcemaster, true);
    Draw();
    Paint();
}

void ZkWaveGraph::Paint() {
    if (ZkBitmap* picture = PassivePicture()) picture->Paint(Canvas::Of(Canvas()), *this, 0, 0, true);
}

}  // namespace kv::skin
