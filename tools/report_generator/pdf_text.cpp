// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/pdf_text.h"

#include <cmath>

namespace trelvo::reportgen {

namespace {

constexpr const char* fontFamily = "DejaVu Sans";

}  // namespace

// Turning off metric hinting and hint style keeps glyph advances unrounded, so that measured sizes
// follow the font size rather than being snapped to whole device units.
Text::Text(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
    cairo_font_options_destroy(options);
    // The layout caches results from its context, so it has to be told that the context's font
    // options changed before it measures anything.
    pango_layout_context_changed(layout_);
}
// Copying is deleted, so each layout reference is released once, by its one owner.
Text::~Text() { g_object_unref(layout_); }

std::pair<double, double> Text::measure(const std::string& text, double size, bool bold,
                                        double wrapWidth) {
    // A fresh font description is set on every call, so no size or weight carries over from the
    // previous text.
    PangoFontDescription* font = pango_font_description_from_string(fontFamily);
    // An absolute size is in device units, which are points on a PDF surface; a size of 10 becomes
    // 10 × PANGO_SCALE Pango units.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    // A wrap width of zero or less sets the layout width to -1, which turns wrapping off; 120
    // points becomes 120 × PANGO_SCALE.
    pango_layout_set_width(layout_, wrapWidth > 0 ? static_cast<int>(wrapWidth * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);
    // Reset to left on every call, so an alignment that draw set for an earlier wrapped text does
    // not leak into this measurement.
    pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout_, text.c_str(), -1);
    int w = 0, h = 0;
    pango_layout_get_size(layout_, &w, &h);
    return {static_cast<double>(w) / PANGO_SCALE, static_cast<double>(h) / PANGO_SCALE};
}

double Text::draw(const std::string& text, double x, double y, double size, Align align,
                  Colour colour, bool bold, double wrapWidth) {
    // Measuring first also loads the text and font into layout_, which is the layout that is shown
    // below.
    const auto [w, h] = measure(text, size, bold, wrapWidth);
    // Wrapped text is a block of the wrap width, each line aligned within it.
    const double blockWidth = wrapWidth > 0 ? wrapWidth : w;
    // For example, centred at x = 100 with a block 40 wide, the block starts at 60; right-aligned,
    // it starts at 60 too, since the block ends at x.
    const double left = align == Align::left     ? x
                        : align == Align::centre ? x - blockWidth / 2
                                                 : x - blockWidth;
    // Without a wrap width the block is exactly as wide as the text, so the left alignment that
    // measure set is enough.
    if (wrapWidth > 0) {
        pango_layout_set_alignment(layout_, align == Align::left     ? PANGO_ALIGN_LEFT
                                            : align == Align::centre ? PANGO_ALIGN_CENTER
                                                                     : PANGO_ALIGN_RIGHT);
    }
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    // pango_cairo_show_layout puts the layout's top-left corner at the current point, so y is the
    // top of the text.
    cairo_move_to(cr_, left, y);
    pango_cairo_show_layout(cr_, layout_);
    return h;
}

void Text::drawUpwards(const std::string& text, double x, double y, double size) {
    const auto [w, h] = measure(text, size);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    // A quarter turn against the clock, so the text reads from bottom to top.
    cairo_rotate(cr_, -M_PI / 2);
    cairo_set_source_rgb(cr_, black.r, black.g, black.b);
    // Starting half the width and half the height back in the rotated frame centres the text on
    // the translated origin (x, y).
    cairo_move_to(cr_, -w / 2, -h / 2);
    // The layout must take up the rotated matrix before it is shown, or it would be set for the
    // unrotated one.
    pango_cairo_update_layout(cr_, layout_);
    pango_cairo_show_layout(cr_, layout_);
    cairo_restore(cr_);
    // After the restore, the layout is updated again so that later measure and draw calls use the
    // unrotated matrix.
    pango_cairo_update_layout(cr_, layout_);
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

namespace {

// Width and colour are set on each call because the cairo context's state is shared by every
// drawing.
void rule(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    setColour(cr, c);
    cairo_stroke(cr);
}

}  // namespace

void hline(cairo_t* cr, double x0, double x1, double y, double width, Colour c) {
    rule(cr, x0, y, x1, y, width, c);
}

void vline(cairo_t* cr, double x, double y0, double y1, double width, Colour c) {
    rule(cr, x, y0, x, y1, width, c);
}

}  // namespace trelvo::reportgen
