#pragma once

#include <span>

#include <QRect>

#include "ops/Fields.h"
#include "ops/Rect.h"
#include "window/Menus.h"

namespace pregonix::ui {

// The window's layout in twips, as designed: 15 twips make one pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}
inline constexpr int Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}
inline QRect Pixels(const app::Rect& r) {
    return {Pixels(r.left), Pixels(r.top), Pixels(r.width), Pixels(r.height)};
}

inline constexpr int kOuterWidth = 9075;
inline constexpr int kOuterHeight = 5820;
inline constexpr int kWidestOuterWidth = 8565;  // the width limit the window keeps to
inline constexpr int kFrameAllowance = 16;      // pixels of window frame, left and right together
inline constexpr int kLabelHeight = 255;
inline constexpr int kLineLength = 8880;  // the line along the top of the client area

struct ButtonLayout {
    const char* name;
    const char* caption;
    app::Container in;
    app::Rect rect;
    app::Command click;
};
std::span<const ButtonLayout> ButtonLayouts();

inline constexpr app::Rect kAppStat{6960, 240, 1095, 255};
inline constexpr app::Rect kFile1{0, 0, 2895, 1845};
inline constexpr app::Rect kList1{6240, 2400, 1095, 540};
inline constexpr app::Rect kCompanyBox{0, 0, 4095, 2895};  // placed at start
inline constexpr app::Rect kSiteBox{0, 0, 5415, 1455};     // placed at start

}  // namespace pregonix::ui
