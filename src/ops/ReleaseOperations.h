#pragma once

#include <string>
#include <string_view>

#include "formats/channel/ReleaseFacts.h"
#include "store/FileIo.h"

// A version's release facts, in their own file beside its record, without a window.
namespace pregonix::app {

// "Widget_1.3._PI" gives "Widget_1.3.release.json".
std::string ReleaseFactsFileOf(std::string_view programFile);

// The facts of a version as its file holds them, and the file's bytes (kept members the
// program does not know are written back from them). No file means no facts yet.
struct StoredReleaseFacts {
    channel::ReleaseFacts facts;
    std::string kept;  // the file's bytes; "" when there is none
};
// Throws store::FileError when the file cannot be read and store::ContentError, naming the
// file, when it is not a release facts file.
StoredReleaseFacts ReadReleaseFacts(const store::Folder& folder, std::string_view programFile);

}  // namespace pregonix::app
