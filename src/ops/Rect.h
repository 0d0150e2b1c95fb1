#pragma once

namespace pregonix::app {

// Positions and sizes in twips (1/1440 inch; 15 twips are one pixel at 96 dots per inch).
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace pregonix::app
