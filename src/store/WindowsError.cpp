/*
 * Turns Windows error codes into message text and tells which ones may pass by themselves. Common
 * codes are answered from a fixed mapping; others go to the system's message table, whose text is
 * trimmed and reduced to ASCII. Outside Windows the file compiles to nothing.
 */
#include "store/WindowsError.h"

#ifdef _WIN32

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace pregonix::store {

std::string WindowsErrorText(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
            return std::strerror(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::strerror(ENOSPC);
        case ERROR_WRITE_PROTECT:
            return std::strerror(EROFS);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::strerror(EEXIST);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "it is open in another program that does not let others change it; close it "
                   "there and try again";
        default:
            break;
    }
    wchar_t text[512];
    // No arguments are passed, so inserts such as %1 must be left unexpanded. The returned length
    // excludes the terminating null and is 0 on failure.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                    text, sizeof text / sizeof text[0], nullptr);
    // The English text may not be installed; language 0 lets the system choose one.
    if (length == 0) {
        length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text / sizeof text[0], nullptr);
    }
    // System messages end in a full stop and a line break, which would break up a sentence built
    // around them.
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                          text[length - 1] == L'.' || text[length - 1] == L' ')) {
        --length;
    }
    // Tested after the trimming, so a message with nothing left also falls back to the number.
    if (length == 0) return "system error " + std::to_string(error);
    // Messages are plain text everywhere they go; a letter outside ASCII becomes '?'.
    std::string out;
    for (DWORD i = 0; i < length; ++i) {
        out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    }
    return out;
}

// Access denied can also be permanent, so a caller's retries need a limit.
bool IsPassingSharingError(unsigned long error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

}  // namespace pregonix::store

#endif
