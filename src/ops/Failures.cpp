#include "ops/Failures.h"

#include <exception>
#include <filesystem>
#include <ios>
#include <new>

#include "formats/channel/ReleaseFacts.h"
#include "formats/pad/PadValues.h"
#include "ops/Formats.h"
#include "store/FileError.h"
#include "store/FolderLock.h"
#include "text/Cp1252.h"

namespace pregonix::app {

namespace {

// Library texts (what(), system messages, paths) are UTF-8 or plain ASCII.
std::string Stored(std::string_view utf8) {
    return text::Utf8ToCp1252Replacing(utf8);
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return Stored(std::string(utf8.begin(), utf8.end()));
}

Failure Classify() {
    try {
        throw;
    } catch (const store::FolderBusy& busy) {
        return {FailureKind::Busy, busy.file(), busy.reason()};
    } catch (const store::ContentError& error) {
        return {FailureKind::Refused, error.file(), error.reason()};
    } catch (const store::FileError& error) {
        return {FailureKind::FileFault, error.file(), error.reason()};
    } catch (const pad::PadError& error) {
        // The operations name the file where they know it; this is the document being written.
        return {FailureKind::Refused, "", Stored(error.what())};
    } catch (const FormatError& error) {
        return {FailureKind::Refused, "", Stored(error.what())};
    } catch (const channel::FactsError& error) {
        // A release fact refused as it was set; a damaged facts file is a ContentError.
        return {FailureKind::Refused, "", Stored(error.what())};
    } catch (const std::filesystem::filesystem_error& error) {
        return {FailureKind::FileFault, PathText(error.path1()), Stored(error.code().message())};
    } catch (const std::ios_base::failure& error) {
        return {FailureKind::FileFault, "",
                "a read or write failed (" + Stored(error.what()) + ")"};
    } catch (const std::bad_alloc&) {
        return {FailureKind::Internal, "", "out of memory"};
    } catch (const std::exception& error) {
        return {FailureKind::Internal, "", Stored(error.what())};
    } catch (...) {
        return {FailureKind::Internal, "", "an error of unknown type"};
    }
}

}  // namespace

Failure CurrentFailure() noexcept {
    try {
        return Classify();
    } catch (...) {
        // Building the texts ran out of memory: the kind is still known to be serious.
        return {};
    }
}

std::string FailureText(const Failure& failure) {
    std::string text = failure.kind == FailureKind::Internal ? "internal error" : "";
    for (const std::string* part : {&failure.file, &failure.reason}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ": ";
        text += *part;
    }
    return text.empty() ? "no reason known" : text;
}

}  // namespace pregonix::app
