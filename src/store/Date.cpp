/*
 * Turns the system clock into today's local calendar date.
 */
#include "store/Date.h"

#include <ctime>

namespace pregonix::store {

Date SystemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace pregonix::store
