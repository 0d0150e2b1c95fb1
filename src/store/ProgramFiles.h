#pragma once

#include <string>
#include <vector>

#include "store/FileIo.h"

namespace pregonix::store {

// Names of the program-information files in the folder: every regular file whose name ends in
// "._pi" in any letter case, in the order the system lists them. Names that Windows-1252 cannot
// spell are left out, since no command could open them.
std::vector<std::string> FindProgramFiles(const Folder& folder);

}  // namespace pregonix::store
