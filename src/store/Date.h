#pragma once

namespace pregonix::store {

struct Date {
    int year = 2000;  // full year, e.g. 2000
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    bool operator==(const Date&) const = default;
};

}  // namespace pregonix::store
