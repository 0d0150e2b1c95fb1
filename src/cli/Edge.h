#pragma once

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

// The file or folder a UTF-8 argument names. (Windows would read a narrow string in the ANSI
// code page, so "é" or "€" in a name would name another file.)
std::filesystem::path PathOfArgument(const std::string& utf8);

// The UTF-8 text of stored Windows-1252 bytes.
std::string ToUtf8(std::string_view cp1252);

// Stored text for showing: UTF-8, with each CR LF as a line feed.
std::string ForOutput(std::string_view cp1252);

// A field's value as the window would hold it: every line break a CR LF. A one-line field
// refuses a line break (exit 65).
std::string AsFieldText(std::string_view cp1252, bool multiLine, std::string_view what);

}  // namespace pregonix::cli
