#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/pad/PadRules.h"

// The matchers that say whether a value keeps the rule of its row, and which part of it a value
// breaks; the check's own.
namespace pregonix::pad {

struct CheckContext {
    std::string_view versionName;  // "PAD 3.11", for messages
};

// A value being checked: non-empty UTF-8, measured once.
struct CheckedText {
    std::string_view bytes;
    std::size_t codePoints;
};

// What a value breaks: the rule's id and the problem in words; an empty problem when it keeps
// the rule.
struct Verdict {
    std::string_view rule;
    std::string problem;
};

// Whether an empty value keeps the rule; a matcher is never asked about one.
bool AcceptsEmpty(const rules::Rule& rule);
Verdict Judge(const rules::Rule& rule, const CheckedText& text, const CheckContext& context);

bool AllDigits(std::string_view text);

}  // namespace pregonix::pad
