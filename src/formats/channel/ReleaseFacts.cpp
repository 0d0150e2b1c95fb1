/*
 * Reads and writes the release facts as JSON and checks single values. Tables of keys and member
 * pointers drive both directions, so parsing and writing cover the same members. An empty string
 * stands for an absent fact: parsing yields it for a missing or null member, and writing removes
 * the member again. The checks return nothing when a value is fine, or else a phrase starting with
 * a verb that can follow the value's name. FactValueProblem picks the check for a key; parsing
 * itself does not call it.
 */
#include "formats/channel/ReleaseFacts.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>

#include "text/Control.h"
#include "text/Utf8.h"

namespace pregonix::channel {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kInstallersKey = "installers";

// Ties a JSON key to the member that holds its text, so ParseReleaseFacts and WriteReleaseFacts
// share one list and a new text member needs only a row.
struct InstallerKey {
    std::string_view key;
    std::string Installer::*member;
};
constexpr InstallerKey kInstallerKeys[] = {
    {"url", &Installer::url},       {"arch", &Installer::arch},     {"type", &Installer::type},
    {"sha256", &Installer::sha256}, {"silent", &Installer::silent}, {"scope", &Installer::scope},
};

// Missing and null both give an empty string, while any other type is refused. The where prefix
// places the error: with "installer 2: " the message reads installer 2: "url" is not a text.
std::string TextMember(const Json& object, std::string_view key, std::string_view where) {
    const auto found = object.find(std::string(key));
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_string()) {
        throw FactsError(std::string(where) + "\"" + std::string(key) + "\" is not a text");
    }
    return found->get<std::string>();
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Gives at least one part, even for empty text, and keeps empty parts: "a..b" gives "a", "" and
// "b", and a trailing separator gives an empty last part. The checks rely on this to notice stray
// dots and dashes. The parts are views into the text.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string LocaleOf(const ReleaseFacts& facts) {
    return facts.locale.empty() ? std::string(kDefaultLocale) : facts.locale;
}

// The table is built on the first call and shared afterwards. Its order is the order in which new
// members are added to a written file. FactValueProblem chooses by these key names, so a key
// ending in "-url" gets the web address check without further code.
const std::vector<FactKey>& FactKeys() {
    static const std::vector<FactKey> keys = {
        {"app-id", &ReleaseFacts::appId},
        {"package-id", &ReleaseFacts::packageId},
        {"license", &ReleaseFacts::license},
        {"license-url", &ReleaseFacts::licenseUrl},
        {"copyright", &ReleaseFacts::copyright},
        {"support-url", &ReleaseFacts::supportUrl},
        {"privacy-url", &ReleaseFacts::privacyUrl},
        {"icon-url", &ReleaseFacts::iconUrl},
        {"release-notes", &ReleaseFacts::releaseNotes},
        {"release-notes-url", &ReleaseFacts::releaseNotesUrl},
        {"locale", &ReleaseFacts::locale},
    };
    return keys;
}

std::optional<FactKey> FactKeyed(std::string_view key) {
    for (const FactKey& row : FactKeys()) {
        if (row.key == key) return row;
    }
    return std::nullopt;
}

// Any failure is thrown as FactsError, including the JSON library's own parse errors. Members with
// unknown keys are passed over here; WriteReleaseFacts can keep them when it is given the earlier
// text.
ReleaseFacts ParseReleaseFacts(std::string_view json) {
    Json document;
    try {
        document = Json::parse(json);
    } catch (const Json::exception& error) {
        throw FactsError(std::string("is not JSON: ") + error.what());
    }
    if (!document.is_object()) throw FactsError("is not a JSON object");
    ReleaseFacts facts;
    for (const FactKey& row : FactKeys()) {
        facts.*row.member = TextMember(document, row.key, "");
    }
    const auto installers = document.find(std::string(kInstallersKey));
    if (installers != document.end() && !installers->is_null()) {
        if (!installers->is_array()) throw FactsError("\"installers\" is not a list");
        for (std::size_t index = 0; index < installers->size(); ++index) {
            const Json& entry = (*installers)[index];
            // Installers are numbered from 1 in messages, so index 0 is "installer 1: ".
            const std::string where = "installer " + std::to_string(index + 1) + ": ";
            if (!entry.is_object()) throw FactsError(where + "is not a JSON object");
            Installer installer;
            for (const InstallerKey& row : kInstallerKeys) {
                installer.*row.member = TextMember(entry, row.key, where);
            }
            facts.installers.push_back(std::move(installer));
        }
    }
    return facts;
}

// Starts from the kept JSON, so members this code does not know survive, and then sets or erases
// its own. As the JSON type keeps insertion order, existing members stay in place and new ones go
// to the end.
std::string WriteReleaseFacts(const ReleaseFacts& facts, std::string_view kept) {
    Json document = Json::object();
    if (!kept.empty()) {
        // With exceptions switched off, malformed text gives a discarded value. That is not an
        // object, so writing starts afresh instead of failing.
        document = Json::parse(kept, nullptr, false);
        if (!document.is_object()) document = Json::object();
    }
    for (const FactKey& row : FactKeys()) {
        const std::string& value = facts.*row.member;
        if (value.empty()) {
            // An empty fact must remove the member, or a value from the kept text would come back
            // after it was cleared.
            document.erase(std::string(row.key));
        } else {
            document[std::string(row.key)] = value;
        }
    }
    // Each installer keeps the members it had that are not ours, matched by its address.
    Json keptInstallers = Json::array();
    if (const auto found = document.find(std::string(kInstallersKey));
        found != document.end() && found->is_array()) {
        keptInstallers = *found;
    }
    // The list is rebuilt from the facts, so their order holds and a kept entry whose address is
    // no longer among them is dropped.
    Json installers = Json::array();
    for (const Installer& installer : facts.installers) {
        Json entry = Json::object();
        for (const Json& old : keptInstallers) {
            if (old.is_object() && old.value("url", std::string()) == installer.url) {
                // Copies the first entry with the same address, and the loop below then overwrites
                // or erases the known members. If an installer's address changes, nothing matches
                // and its additional members are not carried over.
                entry = old;
                break;
            }
        }
        for (const InstallerKey& row : kInstallerKeys) {
            const std::string& value = installer.*row.member;
            if (value.empty()) {
                entry.erase(std::string(row.key));
            } else {
                entry[std::string(row.key)] = value;
            }
        }
        installers.push_back(std::move(entry));
    }
    if (installers.empty()) {
        document.erase(std::string(kInstallersKey));
    } else {
        document[std::string(kInstallersKey)] = std::move(installers);
    }
    // dump throws if a string is not valid UTF-8, so values need that check before they get here.
    return document.dump(2) + "\n";
}

// Takes "io.github.example.Widget" as four parts and tests each. A leading, trailing or doubled
// dot shows up as an empty part.
std::optional<std::string> ReverseDomainProblem(std::string_view id) {
    const auto parts = SplitAt(id, '.');
    if (parts.size() < 2) {
        return "is not a reverse-domain id such as io.github.example.Widget";
    }
    for (const std::string_view part : parts) {
        if (part.empty()) return "has an empty part between dots";
        for (const char c : part) {
            if (!IsAsciiAlnum(c) && c != '-' && c != '_') {
                return std::string("holds \"") + c +
                       "\"; only ASCII letters, digits, \"-\" and \"_\" may stand between dots";
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> PackageIdProblem(std::string_view id) {
    const auto parts = SplitAt(id, '.');
    if (parts.size() < 2 || parts.size() > 8) {
        return "is not a package id of the form Publisher.Package (2 to 8 dot-separated parts)";
    }
    for (const std::string_view part : parts) {
        if (part.empty() || part.size() > 32)
            return "has a part that is empty or over 32 characters";
        for (const char c : part) {
            // Where char is signed, bytes of non-ASCII characters are negative and would pass for
            // control characters; the cast keeps them above 0x20.
            const auto byte = static_cast<unsigned char>(c);
            if (byte <= 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
                return "holds a blank, a control character or one of \\ / : * ? \" < > |";
            }
        }
    }
    return std::nullopt;
}

// Checks form, not meaning: it cuts the text into tokens and then walks them with a small
// recursive parser. Any run of the permitted characters counts as an id.
std::optional<std::string> SpdxExpressionProblem(std::string_view expression) {
    // Tokens: "(", ")", operators, and license ids (letters, digits, ".", "-", "+", ":").
    std::vector<std::string> tokens;
    for (std::size_t at = 0; at < expression.size();) {
        const char c = expression[at];
        if (c == ' ') {
            ++at;
        } else if (c == '(' || c == ')') {
            tokens.emplace_back(1, c);
            ++at;
        } else {
            std::size_t end = at;
            while (end < expression.size() &&
                   (IsAsciiAlnum(expression[end]) || expression[end] == '.' ||
                    expression[end] == '-' || expression[end] == '+' || expression[end] == ':')) {
                ++end;
            }
            // No character was taken, so this one belongs to no token. Returning here also keeps
            // the loop from standing still at the same position.
            if (end == at) {
                return std::string("holds \"") + c + "\", which no SPDX licence expression holds";
            }
            tokens.emplace_back(expression.substr(at, end - at));
            at = end;
        }
    }
    if (tokens.empty()) return "is empty";
    // expression := term ((AND|OR) term)* ; term := id [WITH id] | "(" expression ")"
    std::size_t next = 0;
    // Operators are upper case only. In "MIT and ISC" the word "and" is an ordinary id, so parsing
    // stops after MIT and the expression is refused.
    const auto isOperator = [](const std::string& token) {
        return token == "AND" || token == "OR" || token == "WITH";
    };
    std::optional<std::string> problem;
    // Declared before parseTerm because the two call each other: parseTerm captures it by
    // reference, and it must be assigned before the first call.
    std::function<bool()> parseExpression;
    // Both parsers move the shared index next past what they accept. For "(MIT OR ISC) AND Zlib",
    // seven tokens, the bracket opens at 0, the inner expression ends at 4, the closing bracket
    // moves next to 5, and AND with Zlib brings it to 7.
    const auto parseTerm = [&]() -> bool {
        if (next >= tokens.size()) return false;
        if (tokens[next] == "(") {
            ++next;
            if (!parseExpression()) return false;
            if (next >= tokens.size() || tokens[next] != ")") return false;
            ++next;
            return true;
        }
        if (tokens[next] == ")" || isOperator(tokens[next])) return false;
        ++next;
        // WITH belongs to a single id, so it is looked for only here. After a closing bracket it
        // is left unread and the expression fails.
        if (next < tokens.size() && tokens[next] == "WITH") {
            ++next;
            if (next >= tokens.size() || tokens[next] == "(" || tokens[next] == ")" ||
                isOperator(tokens[next])) {
                return false;
            }
            ++next;
        }
        return true;
    };
    parseExpression = [&]() -> bool {
        if (!parseTerm()) return false;
        // AND and OR are treated alike, since precedence changes the meaning of an expression but
        // not whether it is well formed.
        while (next < tokens.size() && (tokens[next] == "AND" || tokens[next] == "OR")) {
            ++next;
            if (!parseTerm()) return false;
        }
        return true;
    };
    // The second test catches leftovers: "MIT ISC" parses one term and stops with next at 1 of 2.
    if (!parseExpression() || next != tokens.size()) {
        return "is not an SPDX licence expression (such as MIT, GPL-3.0-or-later, "
               "MIT OR Apache-2.0, LicenseRef-proprietary)";
    }
    return problem;
}

std::optional<std::string> WebUrlProblem(std::string_view url) {
    const auto lower = [](std::string_view text) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return result;
    };
    const std::string head = lower(url.substr(0, 8));
    std::size_t rest = 0;
    if (head.starts_with("https://")) {
        rest = 8;
    } else if (head.starts_with("http://")) {
        rest = 7;
    } else {
        return "is not an http:// or https:// address";
    }
    if (url.size() == rest) return "has nothing after \"://\"";
    for (const char c : url) {
        if (c == ' ' || text::IsControlByte(static_cast<unsigned char>(c)) ||
            static_cast<unsigned char>(c) == 0x7F) {
            return "holds a blank or a control character";
        }
    }
    return std::nullopt;
}

std::optional<std::string> LocaleProblem(std::string_view locale) {
    const auto parts = SplitAt(locale, '-');
    // front() is valid even for an empty locale, as SplitAt gives at least one part.
    const std::string_view language = parts.front();
    const bool letters = std::all_of(language.begin(), language.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    // The length test is needed beside the letter test, because all_of is true for an empty range.
    // "en-US" passes with "en"; "e-US" fails.
    if (language.size() < 2 || language.size() > 3 || !letters) {
        return "is not a language tag such as en-US (a language of 2 or 3 letters first)";
    }
    // Starts at 1, after the language. "en-" leaves an empty second part and is refused.
    for (std::size_t index = 1; index < parts.size(); ++index) {
        const std::string_view part = parts[index];
        if (part.empty() || part.size() > 8 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return IsAsciiAlnum(c); })) {
            return "is not a language tag such as en-US (each part after \"-\" 1 to 8 letters or "
                   "digits)";
        }
    }
    return std::nullopt;
}

// Accepts both letter cases and converts nothing. An empty text passes the digit test, so the
// length test is what refuses it.
std::optional<std::string> Sha256Problem(std::string_view hex) {
    const bool digits = std::all_of(hex.begin(), hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (hex.size() != 64 || !digits) return "is not a SHA-256: 64 hexadecimal digits";
    return std::nullopt;
}

std::optional<std::string> FactValueProblem(std::string_view key, std::string_view value) {
    if (value.empty()) return std::nullopt;  // clears the fact
    // Encoding is checked before the search for control characters, so that search only gets valid
    // UTF-8.
    if (!text::IsUtf8(value)) return "is not valid UTF-8";
    // Only the release notes may hold line breaks and tabs; for the other keys no control
    // character is exempt.
    const bool multiLine = key == "release-notes";
    if (const auto control = text::FindControlCharacter(value, multiLine ? "\n\r\t" : "")) {
        return "holds " + text::Describe(*control);
    }
    if (key == "app-id") return ReverseDomainProblem(value);
    if (key == "package-id") return PackageIdProblem(value);
    if (key == "license") return SpdxExpressionProblem(value);
    if (key == "locale") return LocaleProblem(value);
    if (key.ends_with("-url")) return WebUrlProblem(value);
    return std::nullopt;
}

}  // namespace pregonix::channel
