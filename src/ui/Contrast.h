#pragma once

#include <QColor>

// Colours that carry meaning stay readable on whatever palette the desktop's theme gives.
namespace pregonix::ui {

// The contrast ratio of two colours, 1 (the same) to 21 (black on white), by their relative
// luminance in sRGB.
double ContrastRatio(const QColor& a, const QColor& b);

// `wanted` where it reaches `least` against `background`; else the same hue made lighter (on a
// dark background) or darker (on a light one), just far enough to reach it.
QColor ReadableOn(const QColor& wanted, const QColor& background, double least);

}  // namespace pregonix::ui
