/*
 * Lays out and paints an HTML page with litehtml, which calls back into Container for fonts,
 * pictures, drawing and the page's title and base address. Load parses the page, and during that
 * the picture addresses are collected; each picture comes in later through SetImage, which lays
 * the page out again. Layout sets the width that rendering needs, and Draw paints the page at a
 * scroll offset through cairo and the font library. LinkAt uses the same layout to find the link
 * under a point.
 */
#include "shell/scenes/pool/archive/PageView.h"

#include <cairo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"
#include "platform/window/FontLibrary.h"
#include "shell/scenes/pool/archive/PageAddress.h"
#include "shell/scenes/pool/archive/PageStyles.h"

namespace kv::shell {

namespace {

// What a draw call of the layout draws on.
struct Canvas {
    // dst and cr address the same pixels: text is written through dst, everything else through
    // cairo.
    gfx2d::SurfaceView dst;
    cairo_t* cr = nullptr;
};

// The handle is the address of a local in Draw, so it is valid only while the document is being
// drawn.
Canvas& CanvasOf(litehtml::uint_ptr hdc) { return *reinterpret_cast<Canvas*>(hdc); }

gfx2d::Color ColorOf(const litehtml::web_color& c) {
    // Packs as 0xAARRGGBB; opaque red becomes 0xFFFF0000.
    return (uint32_t{c.alpha} << 24) | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

void SetSource(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// The first family of a CSS font list, without quotes; generic names keep
// the font library's own choice.
std::string FamilyOf(const char* faceName) {
    std::string list = faceName != nullptr ? faceName : "";
    std::string first = list.substr(0, list.find(','));
    // The quotes go before the blanks are trimmed: "'Courier New', monospace" gives Courier New.
    // Later families in the list are not tried.
    first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
    first.erase(std::remove(first.begin(), first.end(), '\''), first.end());
    const size_t a = first.find_first_not_of(" \t");
    const size_t b = first.find_last_not_of(" \t");
    first = a == std::string::npos ? std::string() : first.substr(a, b - a + 1);
    const std::string lower = ascii::LowerCase(first);
    if (lower.empty() || lower == "sans-serif") return "DejaVu Sans";
    if (lower == "serif") return "DejaVu Serif";
    if (lower == "monospace") return "DejaVu Sans Mono";
    return first;
}

// The shared master style sheet of every page.
litehtml::context& PageContext() {
    // Built on first use and never deleted, so no document can outlive the context it was created
    // with.
    static litehtml::context* context = [] {
        auto* c = new litehtml::context();
        c->load_master_stylesheet(kPageDefaults);
        return c;
    }();
    return *context;
}

}  // namespace

// The layout's host: it answers litehtml's questions about fonts, sizes and the window, and does
// its drawing. It writes the title, the base address and the picture list straight into the owning
// view.
struct PageView::Container final : litehtml::document_container {
    Container(PageView& owner, window::FontLibrary& fonts) : owner_(owner), fonts_(fonts) {}

    struct Font {
        window::FontSpec spec;
        int32_t pixels = 16;
        bool underline = false;
    };

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        Font f;
        // Points at 96 pixels per inch, the font library's unit.
        const int px = std::clamp(size, 1, 400);
        f.pixels = px;
        f.spec.family = FamilyOf(faceName);
        // 16 pixels become 12 points; 13 pixels are 9.75 and round to 10.
        f.spec.pointSize = std::max(1, static_cast<int>(std::lround(px * 72.0 / 96.0)));
        f.spec.bold = weight >= 600;
        f.spec.italic = italic == litehtml::fontStyleItalic;
        f.spec.underline = (decoration & litehtml::font_decoration_underline) != 0;
        f.spec.strikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
        if (fm != nullptr) {
            // The sample has a capital and a descender. With a measured height of 19 and an ascent
            // of 15, the descent is 4 and the x-height is taken as half the ascent, 7.
            const window::TextExtent e = fonts_.Measure(f.spec, "Xg");
            fm->height = std::max(e.height, 1);
            fm->ascent = fonts_.Ascender(f.spec);
            fm->descent = std::max(0, fm->height - fm->ascent);
            fm->x_height = fm->ascent / 2;
            // Blanks must be drawn too when there is a line under or through the text, or the line
            // would break between words.
            fm->draw_spaces = f.spec.underline || f.spec.strikeOut;
        }
        fonts.push_back(f);
        // The handle is the index plus one, so the first font is 1 and 0 means no font.
        return static_cast<litehtml::uint_ptr>(fonts.size());
    }
    // The entry stays until the next Load, since removing it would shift the handles of the fonts
    // after it.
    void delete_font(litehtml::uint_ptr) override {}
    // The pointer goes into a vector that create_font may reallocate, so it must not be kept
    // beyond the call.
    const Font* FontAt(litehtml::uint_ptr h) const {
        return h >= 1 && h <= fonts.size() ? &fonts[static_cast<size_t>(h - 1)] : nullptr;
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
        const Font* f = FontAt(hFont);
        return f != nullptr && text != nullptr ? fonts_.Measure(f->spec, text).width : 0;
    }
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override {
        const Font* f = FontAt(hFont);
        if (f == nullptr || text == nullptr) return;
        Canvas& c = CanvasOf(hdc);
        // The font library writes the pixels behind cairo's back: pending cairo drawing has to
        // land first, and afterwards cairo must be told that the pixels changed.
        cairo_surface_flush(cairo_get_target(c.cr));
        fonts_.Draw(c.dst, pos.x, pos.y, f->spec, text, ColorOf(color));
        cairo_surface_mark_dirty(cairo_get_target(c.cr));
    }
    int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        cairo_t* cr = CanvasOf(hdc).cr;
        SetSource(cr, marker.color);
        const double r = std::max(1, marker.pos.width) / 2.0;
        if (marker.marker_type == litehtml::list_style_type_square) {
            cairo_rectangle(cr, marker.pos.x, marker.pos.y, marker.pos.width, marker.pos.height);
        } else {
            // Starts a fresh path, so that the arc is not joined by a line to an earlier point.
            cairo_new_sub_path(cr);
            cairo_arc(cr, marker.pos.x + r, marker.pos.y + marker.pos.height / 2.0, r, 0, 2 * M_PI);
        }
        if (marker.marker_type == litehtml::list_style_type_circle) {
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
        if (src == nullptr || *src == '\0') return;
        // Only the address is noted here, nothing is fetched. A base passed by the layout goes
        // before the page's own; a picture used twice is listed once, and addresses beyond
        // kMostImages are dropped.
        const std::string address = ResolveAddress(baseurl != nullptr && *baseurl ? baseurl : owner_.base_, src);
        std::vector<std::string>& list = owner_.imageAddresses_;
        if (std::find(list.begin(), list.end(), address) != list.end()) return;
        if (list.size() < kMostImages) list.push_back(address);
    }
    const gfx2d::Surface* ImageOf(const std::string& src, const char* baseurl) const {
        if (src.empty()) return nullptr;
        // Resolves exactly as load_image does, so the key matches an address from the list when
        // the picture was stored under it.
        const auto it = images.find(ResolveAddress(baseurl != nullptr && *baseurl ? baseurl : owner_.base_, src));
        return it == images.end() ? nullptr : &it->second;
    }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override {
        // A picture that has not arrived counts as 0 by 0; the new layout in SetImage then makes
        // room for it.
        const gfx2d::Surface* s = src != nullptr ? ImageOf(src, baseurl) : nullptr;
        sz.width = s != nullptr ? s->Width() : 0;
        sz.height = s != nullptr ? s->Height() : 0;
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        cairo_t* cr = CanvasOf(hdc).cr;
        // The clip, translation and scale below would otherwise carry over into the next drawing
        // call; the restore at the end undoes them.
        cairo_save(cr);
        cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_clip(cr);
        if (bg.color.alpha != 0) {
            SetSource(cr, bg.color);
            cairo_paint(cr);
        }
        const gfx2d::Surface* picture = ImageOf(bg.image, bg.baseurl.c_str());
        // An empty box would give a scale of zero, which cairo cannot invert.
        if (picture != nullptr && bg.image_size.width > 0 && bg.image_size.height > 0) {
            const gfx2d::SurfaceView v = picture->View();
            // Cairo uses the picture's own bytes without copying them, so this surface must not
            // outlive the picture.
            cairo_surface_t* img = cairo_image_surface_create_for_data(v.data, CAIRO_FORMAT_ARGB32, v.width, v.height,
                                                                       static_cast<int>(v.pitch));
            // The picture covers its box exactly: its edges are stretched
            // out, never faded into what lies beside the box.
            cairo_rectangle(cr, bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
            cairo_clip(cr);
            cairo_translate(cr, bg.position_x, bg.position_y);
            // A picture 50 pixels wide in a box of 200 is scaled by 4.
            cairo_scale(cr, static_cast<double>(bg.image_size.width) / v.width,
                        static_cast<double>(bg.image_size.height) / v.height);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_surface_destroy(img);
        }
        cairo_restore(cr);
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
        cairo_t* cr = CanvasOf(hdc).cr;
        const auto side = [cr](const litehtml::border& s, double x, double y, double w, double h) {
            if (s.width <= 0 || s.style == litehtml::border_style_none || s.style == litehtml::border_style_hidden)
                return;
            SetSource(cr, s.color);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        };
        // The sides lie inside the box: with x 10, width 100 and a right border of 2, that border
        // starts at 108. Left and right come last and so cover the corners.
        side(b.top, p.x, p.y, p.width, b.top.width);
        side(b.bottom, p.x, p.y + p.height - b.bottom.width, p.width, b.bottom.width);
        side(b.left, p.x, p.y, b.left.width, p.height);
        side(b.right, p.x + p.width - b.right.width, p.y, b.right.width, p.height);
    }
    void set_caption(const litehtml::tchar_t* caption) override { owner_.title_ = caption != nullptr ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override {
        // A relative base is resolved against the current one; links and pictures resolved after
        // this use the new base.
        if (base != nullptr && *base) owner_.base_ = ResolveAddress(owner_.base_, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase) text = ascii::UpperCase(text);
        if (tt == litehtml::text_transform_lowercase) text = ascii::LowerCase(text);
    }
    // Style sheets of other addresses are not fetched: a page brings its own.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override {
        client.x = 0;
        client.y = 0;
        client.width = owner_.width_;
        client.height = owner_.height_;
    }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;  // the layout's own elements
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = owner_.width_;
        media.height = owner_.height_;
        media.device_width = owner_.width_;
        media.device_height = owner_.height_;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        // Matches the 96 pixels per inch used in the point conversions above.
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

    PageView& owner_;
    window::FontLibrary& fonts_;
    std::vector<Font> fonts;
    std::map<std::string, gfx2d::Surface> images;
    // Declared last and so destroyed first, while the fonts and pictures it may still refer to
    // exist.
    litehtml::document::ptr document;
};

PageView::PageView(window::FontLibrary& fonts) : fonts_(fonts), container_(std::make_unique<Container>(*this, fonts)) {}

// Defined here because Container is complete only in this file, and the unique_ptr needs that to
// delete it.
PageView::~PageView() = default;

void PageView::Load(const std::string& html, const std::string& base) {
    // The old document goes first, before the fonts its handles stand for are cleared.
    container_->document.reset();
    container_->fonts.clear();
    container_->images.clear();
    imageAddresses_.clear();
    title_.clear();
    // Must be set before parsing, because the callbacks made during it resolve addresses against
    // base_.
    base_ = base;
    container_->document = litehtml::document::createFromString(html.c_str(), container_.get(), &PageContext());
    if (width_ > 0 && container_->document) container_->document->render(width_);
}

void PageView::SetImage(const std::string& address, gfx2d::Surface picture) {
    // An empty picture or another pixel format is ignored, and the place on the page keeps its
    // size of zero.
    if (picture.Format() != gfx2d::PixelFormat::Bgra32 || picture.Width() <= 0) return;
    container_->images[address] = std::move(picture);
    if (width_ > 0 && container_->document) container_->document->render(width_);
}

void PageView::Layout(int32_t width, int32_t height) {
    // At least 1, so after the first Layout the width tests in Load and SetImage pass and they
    // render at once.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    if (container_->document) container_->document->render(width_);
}

int32_t PageView::Height() const { return container_->document ? container_->document->height() : 0; }

void PageView::Draw(const gfx2d::SurfaceView& dst, int32_t scrollY) {
    if (!dst.Valid() || dst.format != gfx2d::PixelFormat::Bgra32 || dst.pitch <= 0 || !container_->document) return;
    cairo_surface_t* target = cairo_image_surface_create_for_data(dst.data, CAIRO_FORMAT_ARGB32, dst.width, dst.height,
                                                                  static_cast<int>(dst.pitch));
    Canvas canvas{dst, cairo_create(target)};
    const litehtml::position clip(0, 0, dst.width, dst.height);
    // The page is shifted up by the scroll offset: with scrollY 300, page row 300 lands on row 0
    // of dst.
    container_->document->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, -scrollY, &clip);
    cairo_destroy(canvas.cr);
    // Whatever cairo still holds back has to reach dst's pixels before the caller uses them.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
}

std::string PageView::LinkAt(int32_t x, int32_t y) const {
    if (!container_->document || !container_->document->root()) return {};
    // The point is in page coordinates, so a window position needs the scroll offset added. The
    // hit is the innermost element, for instance a picture inside a link, hence the walk up
    // through the parents.
    for (litehtml::element::ptr e = container_->document->root()->get_element_by_point(x, y, x, y); e;
         e = e->parent()) {
        const char* tag = e->get_tagName();
        if (tag == nullptr || !ascii::EqualNoCase(tag, "a")) continue;
        const char* href = e->get_attr("href");
        // The nearest anchor decides: without an href it ends the search with an empty result.
        return href != nullptr && *href ? ResolveAddress(base_, href) : std::string();
    }
    return {};
}

}  // namespace kv::shell
