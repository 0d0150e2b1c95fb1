#include "ops/DisplayOrder.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "store/FixedText.h"

namespace pregonix::app {

std::vector<std::string> InDisplayOrder(std::vector<std::string> lines) {
    // The upper-cased keys are made once, into one buffer, and the lines are sorted by index:
    // a long list is neither upper-cased in every comparison nor copied key by key.
    std::size_t total = 0;
    for (const std::string& line : lines) total += line.size();
    std::string keys;
    keys.reserve(total);
    struct Entry {
        std::size_t keyAt;
        std::size_t index;
    };
    std::vector<Entry> order;
    order.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        order.push_back({keys.size(), i});
        for (const char c : lines[i]) {
            keys.push_back(static_cast<char>(store::UpperByte(static_cast<unsigned char>(c))));
        }
    }
    const auto key = [&](const Entry& e) {
        return std::string_view(keys).substr(e.keyAt, lines[e.index].size());
    };
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        const int byKey = key(a).compare(key(b));
        return byKey != 0 ? byKey < 0 : lines[a.index] < lines[b.index];
    });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const Entry& e : order) sorted.push_back(std::move(lines[e.index]));
    return sorted;
}

}  // namespace pregonix::app
