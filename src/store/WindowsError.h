#pragma once

#ifdef _WIN32

#include <string>

namespace pregonix::store {

// A Windows error code in words a user can read. The codes a data folder meets every day read
// as they do on Linux ("No such file or directory", "Permission denied"), so messages and
// scripts see one text on both; a file another program holds open says so and what to do;
// anything else is the system's own English text.
std::string WindowsErrorText(unsigned long error);

// Errors that another program holding the file causes for a moment (a virus scanner, an
// indexer, a backup tool): worth a few retries before giving up.
bool IsPassingSharingError(unsigned long error);

}  // namespace pregonix::store

#endif
