#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace CLI {
class Formatter;
}

namespace pregonix::cli {

// No line of --help is wider than this, in characters.
inline constexpr std::size_t kHelpWidth = 100;

// `text` wrapped at word boundaries so that no line is wider than kHelpWidth: the first line
// goes on from column `first`, the others start with `indent` blanks. A line of its own that
// starts with a blank (a table) is kept as it is.
std::string Wrapped(std::string_view text, std::size_t first, std::size_t indent);

// CLI11's help with every description wrapped.
std::shared_ptr<CLI::Formatter> WrappingFormatter();

}  // namespace pregonix::cli
