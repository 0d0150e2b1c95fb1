#include "formats/scoop/ScoopJson.h"

#include <algorithm>

namespace pregonix::scoop::detail {
namespace {

// The deepest nesting of arrays and objects in JSON text, counted before parsing so that no
// reader or writer recurses deeper than the limit; stops counting once past it.
int NestingDepth(std::string_view bytes) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxDepth) return deepest;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<std::string> ParseManifest(std::string_view bytes, Json& document) {
    if (bytes.size() > channel::kMaxChannelFileBytes) {
        return "is larger than 4 MiB (" + std::to_string(bytes.size()) + " bytes)";
    }
    if (NestingDepth(bytes) > kMaxDepth) {
        return "nests objects and arrays more than " + std::to_string(kMaxDepth) + " deep";
    }
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        return std::string("is not JSON: ") + error.what();
    }
    if (!document.is_object()) return "is not a JSON object";
    return std::nullopt;
}

std::string WriteManifest(const Json& document) {
    const std::string text = document.dump(4, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    // Line breaks inside strings are escaped by dump, so every LF here ends a line.
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    out += "\r\n";
    return out;
}

std::string AppName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() >= 5 && name.substr(name.size() - 5) == ".json") {
        name.remove_suffix(5);
    }
    return std::string(name);
}

}  // namespace pregonix::scoop::detail
