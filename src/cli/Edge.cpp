/*
 * Converts text where the program meets its surroundings: UTF-8 arguments and input on one side,
 * Windows-1252 storage on the other. On the way in, FromUtf8 makes one byte of each character,
 * RefuseControlCharacters relies on that for its positions, and AsFieldText settles the line
 * breaks. On the way out, control characters are replaced by visible symbols, so stored text
 * cannot steer a terminal, while ToUtf8 converts without that step. The rest finds out the
 * encoding and width of the output, builds paths from arguments and reads standard input up to a
 * limit.
 */
#include "cli/Edge.h"

#include <cstdlib>
#include <ios>
#include <istream>
#include <streambuf>

#include "cli/ExitCode.h"
#include "text/Control.h"
#include "text/Cp1252.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace pregonix::cli {

namespace {

// One line end on every platform, so a script's output is the same wherever it runs; --raw
// gives the stored CR LF bytes unchanged.
constexpr std::string_view kLineEnd = "\n";

// The symbol a control character is shown as: its picture for C0 and DEL, U+FFFD for C1.
char32_t SymbolOf(char32_t control) {
    // The Unicode control pictures lie in the same order as the C0 codes, so an escape, 0x1B,
    // becomes U+241B. DEL has its picture apart from them, at U+2421.
    if (control < 0x20) return 0x2400 + control;
    return control == 0x7F ? 0x2421 : 0xFFFD;
}

// `multiLine`: CR LF and LF are line ends and a tab stays.
std::string Shown(std::string_view cp1252, bool multiLine) {
    std::string shown;
    shown.reserve(cp1252.size());
    for (std::size_t at = 0; at < cp1252.size(); ++at) {
        const auto byte = static_cast<unsigned char>(cp1252[at]);
        // The pair is taken before the single bytes, so CR LF gives one line end rather than a
        // symbol and a line end. A CR without LF falls through to the control branch.
        if (multiLine && byte == '\r' && at + 1 < cp1252.size() && cp1252[at + 1] == '\n') {
            shown.append(kLineEnd);
            ++at;
        } else if (multiLine && byte == '\n') {
            shown.append(kLineEnd);
        } else if (multiLine && byte == '\t') {
            shown.push_back('\t');
        } else if (text::IsControlByte(byte)) {
            text::AppendUtf8(shown, SymbolOf(text::Cp1252ToUnicode(byte)));
        } else {
            text::AppendUtf8(shown, text::Cp1252ToUnicode(byte));
        }
    }
    return shown;
}

}  // namespace

void RefuseControlCharacters(std::string_view cp1252, std::string_view allowed,
                             std::string_view what) {
    // `allowed` lists control bytes to let through; the first other one found is reported, counted
    // from 1.
    const std::size_t at = text::FindControlByte(cp1252, allowed);
    if (at == std::string_view::npos) return;
    // FromUtf8 made one byte of each character, so the index counts characters.
    throw CliError(ExitCode::Refused,
                   std::string(what) + ": " +
                       text::ControlCharacterName(static_cast<unsigned char>(cp1252[at])) +
                       " at position " + std::to_string(at + 1) + " cannot be stored");
}

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        // The first variable that is set and not empty decides alone, as in POSIX: LC_ALL=C with
        // LANG=en_US.UTF-8 gives false. With none set the answer is false as well.
        if (value == nullptr || *value == '\0') continue;
        std::string upper(value);
        std::string squeezed;
        for (const char c : upper) {
            // Spellings differ between systems, so dashes and underscores go and letters are
            // raised: "en_US.utf-8" becomes "ENUS.UTF8". The case is changed by hand to stay
            // independent of the current locale.
            if (c != '-' && c != '_') squeezed += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        }
        return squeezed.find("UTF8") != std::string::npos;
    }
    return false;
}

bool OutputIsUtf8() {
#ifdef _WIN32
    return GetConsoleOutputCP() == CP_UTF8;
#else
    return LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
#endif
}

std::size_t OutputColumns() {
    // COLUMNS wins over the terminal's own width, also when output is redirected.
    if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && *columns != '\0') {
        char* end = nullptr;
        const long value = std::strtol(columns, &end, 10);
        // The whole value must be a positive number; "120x", "0" or "-5" is ignored and the
        // terminal is asked instead.
        if (*end == '\0' && value > 0) return static_cast<std::size_t>(value);
    }
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (_isatty(_fileno(stdout)) &&
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0) {
        // Both edges are inclusive, so a window from 0 to 119 is 120 wide. This is the visible
        // window, as the buffer may be wider.
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0) return static_cast<std::size_t>(width);
    }
#else
    winsize size{};
    // A terminal may report 0 columns when it does not know its size; that ends in the default of
    // 80, as does output to a file or a pipe.
    if (isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return size.ws_col;
    }
#endif
    return 80;
}

std::filesystem::path PathOfArgument(const std::string& utf8) {
#ifdef _WIN32
    // A path built from a plain char string would be read in the system code page on Windows;
    // u8string marks the bytes as UTF-8. Elsewhere they are used unchanged.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

std::string ReadStandardInput(std::istream& in, std::uint64_t limit) {
    std::string bytes;
    std::string chunk(64 * 1024, '\0');
    try {
        // Read from the buffer directly: the stream's own read would swallow an exception from the
        // buffer and just set badbit, and the catch below would lose the error code.
        std::streambuf* const buffer = in.rdbuf();
        while (buffer != nullptr) {
            const std::streamsize got =
                buffer->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (got <= 0) break;
            // Checked before appending, so `bytes` never grows past the limit, and input of
            // exactly `limit` bytes is accepted. With a limit of 100000, a first chunk of 65536 is
            // kept and a second of 40000 is refused.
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
        // On success `at` moves past the character, so start to `at` spans its bytes for the
        // message below. Invalid input is reported by byte, since no character can be named there.
        if (!text::NextCodePoint(utf8, at, code)) {
            throw CliError(ExitCode::Refused, std::string(what) + ": not valid UTF-8 at byte " +
                                                  std::to_string(start + 1));
        }
        // Example: in "né→" the arrow starts at byte 4 but is reported at position 3, because "é"
        // takes two bytes.
        const auto stored = text::UnicodeToCp1252(code);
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
    return text::Cp1252ToUtf8(cp1252);
}

std::string ForOutput(std::string_view cp1252) {
    return Shown(cp1252, true);
}

std::string LineForOutput(std::string_view cp1252) {
    // Line breaks and tabs become symbols too, which keeps the result on a single line.
    return Shown(cp1252, false);
}

std::string Utf8ForOutput(std::string_view utf8, bool multiLine) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const std::size_t start = at;
        if (!text::NextCodePoint(utf8, at, code)) {
            text::AppendUtf8(shown, 0xFFFD);
            // Resumes one byte after the bad start, so the loop always advances and valid text
            // behind it is kept: "a", 0xFF, "b" shows as "a", U+FFFD, "b".
            at = start + 1;
        } else if (multiLine && code == '\r' && at < utf8.size() && utf8[at] == '\n') {
            shown.append(kLineEnd);
            ++at;
        } else if (multiLine && (code == '\n' || code == '\t')) {
            shown.append(code == '\n' ? kLineEnd : "\t");
        } else if (text::IsControlCharacter(code)) {
            text::AppendUtf8(shown, SymbolOf(code));
        } else {
            text::AppendUtf8(shown, code);
        }
    }
    return shown;
}

// Unlike Utf8ForOutput it joins no CR LF pairs and makes no exception for tabs: LF is the one
// control character that stays.
std::string MessageForOutput(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        if (!text::NextCodePoint(utf8, at, code)) {
            text::AppendUtf8(shown, 0xFFFD);
            ++at;
        } else if (code == '\n' || !text::IsControlCharacter(code)) {
            text::AppendUtf8(shown, code);
        } else {
            text::AppendUtf8(shown, SymbolOf(code));
        }
    }
    return shown;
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
        // "a", CR, "b", LF, "c" becomes three lines parted by CR LF, and LF followed by CR counts
        // as two breaks. Text already in CR LF form comes out unchanged, so a second pass does no
        // harm.
        text.append("\r\n");
    }
    return text;
}

}  // namespace pregonix::cli
