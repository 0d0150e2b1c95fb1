#pragma once

#include <string>
#include <string_view>

namespace pregonix::store {

// Throws FileError(name, why) unless `name` is a plain file name that is valid on Windows and on
// Linux and stays inside the working folder: no path separator, no control character, none of
// <>:"|?*, not "." or ".." (a leading full stop is fine: ".NET Helper"), not a Windows device name
// (CON, NUL, COM1, ...), not ending in a blank or a full stop, at most 255 characters.
void CheckFileName(std::string_view name);

// The program-information file: trimmed name, "_", trimmed version, "._PI"; checked, and
// refused when the name or the version is empty.
std::string ProgramFileName(std::string_view name, std::string_view version);

// The history file: the trimmed program text (name, blank, version) and ".hst"; checked, and
// refused when the program text is empty.
std::string HistoryFileName(std::string_view currentProgram);

}  // namespace pregonix::store
