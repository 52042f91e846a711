// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <utility>

namespace trelvo::reportgen {

// Colours on the page.
struct Colour {
    double r, g, b;
};
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour grey{0.45, 0.45, 0.45};
inline constexpr Colour gridGrey{0.85, 0.85, 0.85};
inline constexpr Colour outsideRed{0.75, 0.0, 0.0};  // what fails its requirements

enum class Align { left, centre, right };

// Text through Pango, so that Cyrillic and every other script is shaped and set right, in
// the report's one font family.
class Text {
public:
    explicit Text(cairo_t* cr);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // Sets the layout up for `text`; returns its width and height in points.
    std::pair<double, double> measure(const std::string& text, double size, bool bold = false,
                                      double wrapWidth = -1);

    // Draws `text` with its top at y, aligned to x; returns its height. With a wrap width the
    // text is a block of that width, aligned to x, and each line is aligned within it.
    double draw(const std::string& text, double x, double y, double size, Align align = Align::left,
                Colour colour = black, bool bold = false, double wrapWidth = -1);

    // Draws `text` turned a quarter left, centred on (x, y).
    void drawUpwards(const std::string& text, double x, double y, double size);

private:
    cairo_t* cr_;
    PangoLayout* layout_;
};

void setColour(cairo_t* cr, Colour c);

// A horizontal rule from x0 to x1 at y; a vertical one from y0 to y1 at x.
void hline(cairo_t* cr, double x0, double x1, double y, double width, Colour c);
void vline(cairo_t* cr, double x, double y0, double y1, double width, Colour c);

}  // namespace trelvo::reportgen
