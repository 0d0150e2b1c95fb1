#include "formats/pad/PadCheck.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "formats/pad/PadMatchers.h"
#include "formats/pad/PadRules.h"
#include "text/Control.h"
#include "text/Utf8.h"

namespace pregonix::pad {
namespace {

// a value is checked.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kXmlWhiteSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kXmlWhiteSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kXmlWhiteSpace) - first + 1);
}

const std::string* Find(const Values& values, std::string_view path, std::string& key) {
    key.assign(path);  // one buffer for every lookup of a check
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

std::string_view ValueOf(const Values& values, std::string_view path, std::string& key) {
    const std::string* found = Find(values, path, key);
    return found ? Trimmed(*found) : std::string_view();
}

// A size as File_Size_K and File_Size_MB write it: digits with at most one point.
struct Decimal {
    double value;
    int decimals;
};

std::optional<Decimal> ParseDecimal(std::string_view text) {
    const std::size_t point = text.find('.');
    if (text.find('.', point == std::string_view::npos ? text.size() : point + 1) !=
            std::string_view::npos ||
        text == ".") {
        return std::nullopt;
    }
    Decimal decimal{0, 0};
    for (char c : text) {
        if (c == '.') continue;
        decimal.value = decimal.value * 10 + (c - '0');
    }
    if (point != std::string_view::npos) {
        decimal.decimals = static_cast<int>(text.size() - point - 1);
        decimal.value /= std::pow(10.0, decimal.decimals);
    }
    return decimal;
}

std::string Fixed(double value) {
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, 2)
                         .ptr;
    std::string text(buffer.data(), end);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// A size in KB or MB agrees with the bytes when it is the bytes over `unit` (1024 or 1024 x
// 1024; editors that count 1000 are accepted too) cut or rounded at its last written digit.
std::string SizeProblem(std::string_view value, std::string_view bytesText, double unit,
                        std::string_view unitName) {
    if (bytesText.size() < 3 || bytesText.size() > 16 || !AllDigits(bytesText)) return {};
    std::uint64_t bytes = 0;
    std::from_chars(bytesText.data(), bytesText.data() + bytesText.size(), bytes);
    const std::optional<Decimal> size = ParseDecimal(value);
    if (!size) return "is not a number";
    const double lastDigit = std::pow(10.0, -size->decimals);
    const double binary = static_cast<double>(bytes) / unit;
    const double metric = static_cast<double>(bytes) / (unit == 1024.0 ? 1000.0 : 1e6);
    const auto near = [&](double exact) { return std::abs(size->value - exact) < lastDigit; };
    if (near(binary) || near(metric)) return {};
    return "does not agree with File_Size_Bytes: " + std::string(bytesText) + " bytes are " +
           Fixed(binary) + " " + std::string(unitName);
}

Verdict Advise(rules::Advice advice, std::string_view value, const Values& values,
               std::string& key) {
    using rules::Advice;
    switch (advice) {
        case Advice::None:
            return {};
        case Advice::PreferHttps:
            if (value.starts_with("http://")) {
                return {rule::kPreferHttps, "uses http://; download sites now prefer https://"};
            }
            return {};
        case Advice::PriceForPaid: {
            const std::string_view type = ValueOf(values, "Program_Info/Program_Type", key);
            if (value.empty() && (type == "Shareware" || type == "Commercial")) {
                return {rule::kPriceForPaid, "is empty, but Program_Type is " + std::string(type) +
                                                 "; give the price in US dollars"};
            }
            return {};
        }
        case Advice::SizeInKilobytes:
            return {
                rule::kSizeInKilobytes,
                SizeProblem(value, ValueOf(values, "Program_Info/File_Info/File_Size_Bytes", key),
                            1024.0, "KB")};
        case Advice::SizeInMegabytes:
            return {
                rule::kSizeInMegabytes,
                SizeProblem(value, ValueOf(values, "Program_Info/File_Info/File_Size_Bytes", key),
                            1024.0 * 1024.0, "MB")};
        case Advice::ExpiryGiven: {
            if (value != "Y" && value != "y") return {};
            for (std::string_view path :
                 {"Program_Info/Expire_Info/Expire_Count", "Program_Info/Expire_Info/Expire_Month",
                  "Program_Info/Expire_Info/Expire_Day", "Program_Info/Expire_Info/Expire_Year"}) {
                if (!ValueOf(values, path, key).empty()) return {};
            }
            return {rule::kExpiryGiven,
                    "is Y, but neither Expire_Count nor an expiry date is given"};
        }
        case Advice::DescriptionWanted:
            if (value.empty()) {
                return {rule::kDescriptionWanted,
                        "is empty; download sites list programs by this description"};
            }
            return {};
    }
    return {};
}

using Entry = Values::value_type;

constexpr std::string_view kDescriptionsRoot = "Program_Descriptions/";

// "French/" for a path under Program_Descriptions/French/, else empty.
std::string_view LanguageOf(std::string_view path) {
    if (!path.starts_with(kDescriptionsRoot)) return {};
    const std::string_view below = path.substr(kDescriptionsRoot.size());
    const std::size_t slash = below.find('/');
    return slash == std::string_view::npos ? std::string_view() : below.substr(0, slash + 1);
}

class Checker {
  public:
    Checker(const Values& values, PadVersion version)
        : values_(values), context_{version == PadVersion::V311 ? "PAD 3.11" : "PAD 4.0"} {}

    // Checks one element; `found` is its value, null when the document lacks it.
    void Check(const rules::Element& element, std::string_view path, const std::string* found,
               bool advise) {
        const std::string_view value = found ? Trimmed(*found) : std::string_view();
        if (found) {
            checked_.insert(path);
            if (CheckControl(path, value)) return;
        }
        Verdict verdict;
        if (value.empty()) {
            if (!AcceptsEmpty(element.rule)) {
                verdict = {rule::kRequired,
                           found ? "is empty; it is required" : "is missing; it is required"};
            }
        } else if (const std::optional<std::size_t> codePoints = text::CodePointsIfUtf8(value)) {
            verdict = Judge(element.rule, CheckedText{value, *codePoints}, context_);
        } else {
            verdict = {rule::kNotUtf8, "holds bytes that are not UTF-8 text"};
        }
        if (!verdict.problem.empty()) {
            Add(path, Severity::Error, std::move(verdict), value);
        } else if (advise) {
            verdict = Advise(element.advice, value, values_, key_);
            if (!verdict.problem.empty()) Add(path, Severity::Warning, std::move(verdict), value);
        }
    }

    // The descriptions of every language but English (`entries`, in the values' order), language
    // by language, each with English's rules in English's order. Only those written are checked:
    // none is required, and an absent one is empty.
    void CheckOtherLanguages(std::span<const Entry* const> entries,
                             std::span<const rules::Element> english) {
        for (auto group = entries.begin(); group != entries.end();) {
            const std::string_view language = LanguageOf((*group)->first);
            const auto groupEnd = std::find_if(group, entries.end(), [&](const Entry* entry) {
                return LanguageOf(entry->first) != language;
            });
            for (const rules::Element& element : english) {
                const std::string_view leaf =
                    element.path.substr(rules::kEnglishDescriptions.size());
                for (auto entry = group; entry != groupEnd; ++entry) {
                    const std::string_view path = (*entry)->first;
                    if (path.substr(kDescriptionsRoot.size() + language.size()) == leaf) {
                        Check(element, path, &(*entry)->second, false);
                    }
                }
            }
            group = groupEnd;
        }
    }

    // A control character breaks every element's rule, also of an element with no rule of its
    // own (an extension's, say): each value the rules did not look at is checked for them.
    void CheckTheRest() {
        for (const auto& [path, text] : values_) {
            if (!checked_.contains(path)) CheckControl(path, Trimmed(text));
        }
    }

    std::vector<Finding> Take() { return std::move(findings_); }

  private:
    // Adds the error for a control character of `value`; true when it has one.
    bool CheckControl(std::string_view path, std::string_view value) {
        const std::optional<text::ControlCharacter> control =
            text::FindControlCharacter(value, text::kLineSpacing);
        if (!control) return false;
        Add(path, Severity::Error, {rule::kControlCharacter, "holds " + text::Describe(*control)},
            value);
        return true;
    }

    void Add(std::string_view path, Severity severity, Verdict verdict, std::string_view value) {
        findings_.push_back(Finding{std::string(path), severity, std::move(verdict.problem),
                                    std::string(value), verdict.rule});
    }

    const Values& values_;
    CheckContext context_;
    std::string key_;
    std::vector<Finding> findings_;
    std::set<std::string_view> checked_;  // the paths whose values the rules looked at
};

bool Applies(rules::In in, PadVersion version) {
    return in == rules::In::Both || (in == rules::In::V311) == (version == PadVersion::V311);
}

bool IsEnglishDescription(const rules::Element& element) {
    return element.path.starts_with(rules::kEnglishDescriptions);
}

// The table's rows ordered by path, so that one walk through the sorted values meets them in turn.
const std::vector<std::size_t>& RowsByPath() {
    static const std::vector<std::size_t> rows = [] {
        const std::span<const rules::Element> elements = rules::Elements();
        std::vector<std::size_t> sorted(elements.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            return elements[a].path < elements[b].path;
        });
        return sorted;
    }();
    return rows;
}

// What one walk through the values finds: the value of each row (null when the document lacks
// it), and the descriptions of the languages other than English. A lookup per row would compare
// several times as many paths.
struct Located {
    std::vector<const std::string*> rowValues;
    std::vector<const Entry*> otherDescriptions;
};

Located Locate(const Values& values, std::span<const rules::Element> elements) {
    Located located{std::vector<const std::string*>(elements.size(), nullptr), {}};
    const std::vector<std::size_t>& rows = RowsByPath();
    auto row = rows.begin();
    for (const Entry& entry : values) {
        const std::string_view path = entry.first;
        while (row != rows.end() && elements[*row].path < path) ++row;
        bool known = false;
        // A path whose rule changed has a row for each version.
        for (; row != rows.end() && elements[*row].path == path; ++row) {
            located.rowValues[*row] = &entry.second;
            known = true;
        }
        if (!known && !LanguageOf(path).empty() && !path.starts_with(rules::kEnglishDescriptions)) {
            located.otherDescriptions.push_back(&entry);
        }
    }
    return located;
}

}  // namespace

std::vector<Finding> CheckPad(const Values& values, PadVersion version) {
    const std::span<const rules::Element> elements = rules::Elements();
    // The English descriptions are one run of rows; the other languages follow them.
    const auto englishBegin = std::find_if(elements.begin(), elements.end(), IsEnglishDescription);
    const auto englishEnd = std::find_if_not(englishBegin, elements.end(), IsEnglishDescription);
    const std::span<const rules::Element> english(englishBegin, englishEnd);

    const Located located = Locate(values, elements);
    Checker checker(values, version);
    for (std::size_t row = 0; row < elements.size(); ++row) {
        const rules::Element& element = elements[row];
        if (Applies(element.in, version)) {
            checker.Check(element, element.path, located.rowValues[row], true);
        }
        if (elements.begin() + row + 1 == englishEnd) {
            checker.CheckOtherLanguages(located.otherDescriptions, english);
        }
    }
    checker.CheckTheRest();
    return checker.Take();
}

}  // namespace pregonix::pad
