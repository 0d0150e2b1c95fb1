#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes of a PAD file as the UTF-8 text the reader parses, and the small text helpers the
// reader and the writer share; the layer's own, not for its users.
namespace pregonix::pad {

inline constexpr std::string_view kWhiteSpace = " \t\r\n";

[[noreturn]] void Fail(const std::string& message);

bool IsBlank(std::string_view text);
std::string_view Trim(std::string_view text);

// "line L, column C" of the byte at `offset` of UTF-8 text. Columns count characters, so a
// position means the same whatever encoding the file was in; CR LF, CR and LF each end a line.
std::string At(std::string_view text, std::size_t offset);

// A name from the file as a message may show it: cut short, and only printable ASCII when the
// text's encoding is not known.
std::string Shown(std::string_view text, bool asciiOnly);

// The file as UTF-8 text. A byte-order mark decides the encoding; without one, the
// declaration does, and UTF-8 is the default, as in XML. Throws PadError for a file over
// kMaxPadBytes, an encoding it does not read, or bytes that are not in the file's encoding.
std::string DecodeToUtf8(std::string_view bytes);

}  // namespace pregonix::pad
