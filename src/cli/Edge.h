#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

// Text crosses the command line's edge here: arguments, standard input and output are UTF-8,
// the files Windows-1252.
namespace pregonix::cli {

// The Windows-1252 text of a UTF-8 argument; refused (exit 65) when it is not valid UTF-8 or
// holds a character Windows-1252 has no byte for, naming `what` and the character's position.
std::string FromUtf8(std::string_view utf8, std::string_view what);

// All of standard input, at most `limit` bytes. More than that, or a stream that cannot be read
// (closed, or a folder put in its place), is exit 74.
std::string ReadStandardInput(std::istream& in, std::uint64_t limit);

// Refused (exit 65) when the Windows-1252 text of an argument holds a control character other
// than those of `allowed`: stored, it would act on a terminal when printed. The message names
// `what`, the character and its position, as FromUtf8 counts them.
void RefuseControlCharacters(std::string_view cp1252, std::string_view allowed,
                             std::string_view what);

// The file or folder a UTF-8 argument names. (Windows would read a narrow string in the ANSI
// code page, so "é" or "€" in a name would name another file.)
std::filesystem::path PathOfArgument(const std::string& utf8);

// Whether standard output takes UTF-8: on Windows, the console's output code page is UTF-8's;
// elsewhere, the locale the environment names (the first of LC_ALL, LC_CTYPE and LANG that is
// set) names UTF-8.
bool OutputIsUtf8();
// The same decision from the three variables' values, for any platform.
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// The columns a table may use: COLUMNS when it is a positive number, else the terminal's width
// when standard output is one, else 80.
std::size_t OutputColumns();

// The UTF-8 text of stored Windows-1252 bytes.
std::string ToUtf8(std::string_view cp1252);

// Stored text for showing: UTF-8, with each CR LF as a line feed. A control character other
// than a tab or a line feed (ESC would start a terminal command, a lone CR overwrite the line)
// is never printed as it is: C0 and DEL as their symbols of Unicode's Control Pictures (U+2400
// to U+2421: "\u241B" for ESC, "\u240D" for a lone CR), a C1 control as U+FFFD. Windows-1252 has
// none of these, so the output never passes for text that was stored. --raw gives the bytes.
std::string ForOutput(std::string_view cp1252);
// The same for a value shown within one line (a column of tab-separated output, "KEY: value"):
// tabs and line ends as symbols too.
std::string LineForOutput(std::string_view cp1252);

// UTF-8 text (a release fact) for showing as ForOutput shows stored text: multi-line with its
// line ends as line feeds and its tabs, or within one line with those as symbols too; a byte
// that is not UTF-8 becomes U+FFFD.
std::string Utf8ForOutput(std::string_view utf8, bool multiLine);

// A message in UTF-8 (which may quote what the user gave) with its control characters shown as
// ForOutput shows them; a line feed stays, a byte that is not UTF-8 becomes U+FFFD.
std::string MessageForOutput(std::string_view utf8);

// A field's value as the window would hold it: every line break a CR LF. A one-line field
// refuses a line break (exit 65).
std::string AsFieldText(std::string_view cp1252, bool multiLine, std::string_view what);

}  // namespace pregonix::cli
