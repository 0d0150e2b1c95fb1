#include "ops/ReleaseOperations.h"

#include "store/FileError.h"
#include "store/FixedText.h"
#include "text/Cp1252.h"

namespace pregonix::app {

std::string ReleaseFactsFileOf(std::string_view programFile) {
    std::string base(programFile);
    if (base.size() >= 4 && store::UpperAscii(base.substr(base.size() - 4)) == "._PI") {
        base.resize(base.size() - 4);
    }
    return base + ".release.json";
}

StoredReleaseFacts ReadReleaseFacts(const store::Folder& folder, std::string_view programFile) {
    const std::string file = ReleaseFactsFileOf(programFile);
    if (!store::FileExists(folder, file)) return {};
    StoredReleaseFacts stored;
    stored.kept = store::ReadFileBytes(folder, file);
    try {
        stored.facts = channel::ParseReleaseFacts(stored.kept);
    } catch (const channel::FactsError& error) {
        throw store::ContentError(file, text::Utf8ToCp1252Replacing(error.what()));
    }
    return stored;
}

}  // namespace pregonix::app
