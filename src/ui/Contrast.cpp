/*
 * Measures contrast from linear light and, where it falls short, searches for the smallest shift
 * towards white or black that passes the same measure.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace pregonix::ui {

namespace {

double Linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// `colour` moved towards white (amount 0..1) or black.
QColor Towards(const QColor& colour, bool white, double amount) {
    const QColor rgb = colour.toRgb();
    const auto mix = [&](double channel) {
        return white ? channel + (1.0 - channel) * amount : channel * (1.0 - amount);
    };
    return QColor::fromRgbF(static_cast<float>(mix(rgb.redF())),
                            static_cast<float>(mix(rgb.greenF())),
                            static_cast<float>(mix(rgb.blueF())));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter goes on top, so argument order does not matter; white and black give 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double least) {
    if (ContrastRatio(wanted, background) >= least) return wanted;
    // Near 0.18 both directions offer about the same: white reaches 1.05 / 0.23 = 4.57, black 0.23
    // / 0.05 = 4.6.
    const bool white = Luminance(background) < 0.18;
    // The least change that reaches the ratio, found by halving: contrast grows steadily as
    // the colour moves away from the background's side.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2.0;
        if (ContrastRatio(Towards(wanted, white, middle), background) >= least) {
            high = middle;
        } else {
            low = middle;
        }
    }
    // high is the last amount that passed, within 1/65536; if none did, it is still 1.0 and gives
    // pure white or black.
    return Towards(wanted, white, high);
}

}  // namespace pregonix::ui
