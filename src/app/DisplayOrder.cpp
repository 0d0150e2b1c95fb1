#include "app/DisplayOrder.h"

#include <algorithm>
#include <utility>

#include "store/FixedText.h"

namespace pregonix::app {

std::vector<std::string> InDisplayOrder(std::vector<std::string> lines) {
    // The upper-cased keys are made once, not in every comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(lines.size());
    for (auto& line : lines) keyed.emplace_back(store::UpperAscii(line), std::move(line));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) lines[i] = std::move(keyed[i].second);
    return lines;
}

}  // namespace pregonix::app
