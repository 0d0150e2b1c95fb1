#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The facts of a release that the program record has no field for: the channels' identifiers,
// the licence, addresses, the release notes and the installers. They live in a UTF-8 JSON file
// beside the version's record, "Widget_1.3.release.json"; every text here is UTF-8.
namespace pregonix::channel {

struct Installer {
    std::string url;
    std::string arch;    // x64, x86, arm64 or neutral
    std::string type;    // exe, msi, msix, inno, nullsoft, wix, burn, zip or portable
    std::string sha256;  // 64 hexadecimal digits, as given
    std::string silent;  // the installer's silent switches
    std::string scope;   // user, machine or ""
    bool operator==(const Installer&) const = default;
};

struct ReleaseFacts {
    std::string appId;      // app-id: reverse-domain, "io.github.example.Widget"
    std::string packageId;  // package-id: "Example.Widget"
    std::string license;    // an SPDX expression
    std::string licenseUrl;
    std::string copyright;
    std::string supportUrl;
    std::string privacyUrl;
    std::string iconUrl;
    std::string releaseNotes;
    std::string releaseNotesUrl;
    std::string locale;  // "" stands for kDefaultLocale
    std::vector<Installer> installers;
    bool operator==(const ReleaseFacts&) const = default;
};

inline constexpr std::string_view kDefaultLocale = "en-US";
// The locale the channels write: the fact, or en-US.
std::string LocaleOf(const ReleaseFacts& facts);

// The command line's keys of the text facts, in the order `release` shows them.
struct FactKey {
    std::string_view key;  // "app-id"
    std::string ReleaseFacts::*member;
};
const std::vector<FactKey>& FactKeys();
std::optional<FactKey> FactKeyed(std::string_view key);

// A release facts file that is not JSON, or whose members have the wrong kinds; or a value
// refused as it is set. what() says which and why.
class FactsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The facts of a release facts file. Members it does not know are ignored here and kept by
// WriteReleaseFacts. Throws FactsError.
ReleaseFacts ParseReleaseFacts(std::string_view json);
// The file of the facts: `kept` (the file as it was, "" for none) with every known member set
// from `facts` (an empty text drops its member) and every other member left as it was. Two
// blanks of indentation, LF line ends, a final LF.
std::string WriteReleaseFacts(const ReleaseFacts& facts, std::string_view kept);

// The checks a value gets as it is set; each gives the reason it is refused, or nothing.
// "org.example.Widget": at least two dot-separated parts of ASCII letters, digits, "-" and "_".
std::optional<std::string> ReverseDomainProblem(std::string_view id);
// "Example.Widget": the package id form Publisher.Package.
std::optional<std::string> PackageIdProblem(std::string_view id);
// "MIT", "GPL-3.0-or-later OR MIT", "LicenseRef-proprietary": the SPDX expression syntax.
std::optional<std::string> SpdxExpressionProblem(std::string_view expression);
// An http or https address with a host and no blank.
std::optional<std::string> WebUrlProblem(std::string_view url);
// "en-US": a well-formed BCP 47 tag (language, then subtags of 1-8 letters or digits).
std::optional<std::string> LocaleProblem(std::string_view locale);
// Sixty-four hexadecimal digits.
std::optional<std::string> Sha256Problem(std::string_view hex);
// The reason a text fact's value is refused for its key, or nothing.
std::optional<std::string> FactValueProblem(std::string_view key, std::string_view value);

inline constexpr std::string_view kArchitectures[] = {"x64", "x86", "arm64", "neutral"};
inline constexpr std::string_view kInstallerTypes[] = {"exe", "msi",  "msix", "inno",    "nullsoft",
                                                       "wix", "burn", "zip",  "portable"};
inline constexpr std::string_view kScopes[] = {"user", "machine"};

}  // namespace pregonix::channel
