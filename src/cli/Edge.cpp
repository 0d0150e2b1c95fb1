#include "cli/Edge.h"

#include <ios>
#include <istream>
#include <streambuf>

#include "cli/ExitCode.h"
#include "store/Cp1252.h"

namespace pregonix::cli {

namespace {

// One line end on every platform, so a script's output is the same wherever it runs; --raw
// gives the stored CR LF bytes unchanged.
constexpr std::string_view kLineEnd = "\n";

}  // namespace

std::filesystem::path PathOfArgument(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

std::string ReadStandardInput(std::istream& in, std::uint64_t limit) {
    std::string bytes;
    std::string chunk(64 * 1024, '\0');
    try {
        std::streambuf* const buffer = in.rdbuf();
        while (buffer != nullptr) {
            const std::streamsize got =
                buffer->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (got <= 0) break;
            if (bytes.size() + static_cast<std::uint64_t>(got) > limit) {
                throw CliError(ExitCode::FileFault, "standard input holds more than " +
                                                        std::to_string(limit) +
                                                        " bytes, more than can be kept");
            }
            bytes.append(chunk, 0, static_cast<std::size_t>(got));
        }
    } catch (const std::ios_base::failure& error) {
        // The stream's own buffer reports a closed or unreadable input this way.
        throw CliError(ExitCode::FileFault,
                       "standard input could not be read (" + error.code().message() + ")");
    }
    return bytes;
}

std::string FromUtf8(std::string_view utf8, std::string_view what) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    std::size_t position = 1;  // in characters, as a person counts them
    while (at < utf8.size()) {
        const std::size_t start = at;
        char32_t code = 0;
        if (!store::NextCodePoint(utf8, at, code)) {
            throw CliError(ExitCode::Refused, std::string(what) + ": not valid UTF-8 at byte " +
                                                  std::to_string(start + 1));
        }
        const auto stored = store::UnicodeToCp1252(code);
        if (!stored) {
            throw CliError(ExitCode::Refused, std::string(what) + ": the character \"" +
                                                  std::string(utf8.substr(start, at - start)) +
                                                  "\" at position " + std::to_string(position) +
                                                  " cannot be stored in Windows-1252");
        }
        out.push_back(static_cast<char>(*stored));
        ++position;
    }
    return out;
}

std::string ToUtf8(std::string_view cp1252) {
    return store::Cp1252ToUtf8(cp1252);
}

std::string ForOutput(std::string_view cp1252) {
    std::string lines;
    lines.reserve(cp1252.size());
    for (std::size_t at = 0; at < cp1252.size();) {
        if (cp1252.substr(at, 2) == "\r\n") {
            lines.append(kLineEnd);
            at += 2;
        } else {
            lines.push_back(cp1252[at++]);
        }
    }
    return ToUtf8(lines);
}

std::string AsFieldText(std::string_view cp1252, bool multiLine, std::string_view what) {
    std::string text;
    text.reserve(cp1252.size());
    for (std::size_t at = 0; at < cp1252.size(); ++at) {
        const char c = cp1252[at];
        if (c != '\r' && c != '\n') {
            text.push_back(c);
            continue;
        }
        if (!multiLine) {
            throw CliError(ExitCode::Refused,
                           std::string(what) + ": a one-line field cannot hold a line break");
        }
        // CR LF, a lone LF and a lone CR are each one line break.
        if (c == '\r' && at + 1 < cp1252.size() && cp1252[at + 1] == '\n') ++at;
        text.append("\r\n");
    }
    return text;
}

}  // namespace pregonix::cli
