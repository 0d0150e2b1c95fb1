// Errors that end a window command, whatever their kind: one message naming the file and the
// reason (or saying it is an internal error), and the window goes on with what it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>

#include "AppTest.h"
#include "FaultInjection.h"
#include "formats/pad/PadValues.h"
#include "ops/Failures.h"
#include "ops/Formats.h"
#include "store/FileError.h"
#include "store/FolderLock.h"

namespace pregonix::testing {
namespace {

using app::FailureKind;
using app::Field;

// What the one policy makes of each kind of error a command can meet.
struct ThrownError {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // A lambda without captures converts to this plain pointer. It has to throw: if it returned,
    // the test would compare a failure that was never filled in.
    void (*raise)();
    FailureKind kind;
    const char* text;  // FailureText in full, or a piece of it
};

const ThrownError kThrownErrors[] = {
    {"FileFault", [] { throw store::FileError("web.lst", "No space left on device"); },
     FailureKind::FileFault, "web.lst: No space left on device"},
    {"DamagedContent", [] { throw store::ContentError("W_1.pad.xml", "not XML"); },
     FailureKind::Refused, "W_1.pad.xml: not XML"},
    {"FolderBusy", [] { throw store::FolderBusy(); }, FailureKind::Busy, "pregonix.lock"},
    {"PadDocument", [] { throw pad::PadError("the value of X holds a NUL"); }, FailureKind::Refused,
     "the value of X holds a NUL"},
    {"FormatRefusal", [] { throw app::FormatError("the value of X holds a NUL"); },
     FailureKind::Refused, "the value of X holds a NUL"},
    {"Filesystem",
     [] {
         // The path is given in UTF-8, where the last letter takes the two bytes C3 A9, but the
         // expected text holds the single byte E9, as in Windows-1252. The row therefore also
         // checks that the path is converted for display.
         throw std::filesystem::filesystem_error(
             "status", std::filesystem::path(u8"/data/caf\u00E9"),
             std::make_error_code(std::errc::permission_denied));
     },
     FailureKind::FileFault, "/data/caf\xE9: Permission denied"},
    {"Stream", [] { throw std::ios_base::failure("basic_filebuf::underflow error"); },
     FailureKind::FileFault, "a read or write failed (basic_filebuf::underflow error"},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, FailureKind::Internal,
     "internal error: out of memory"},
    {"AnyOther", [] { throw std::logic_error("vector::at"); }, FailureKind::Internal,
     "internal error: vector::at"},
    {"NotAnException", [] { throw 42; }, FailureKind::Internal, "internal error: "},
};

class ThrownErrors : public ::testing::TestWithParam<ThrownError> {};

TEST_P(ThrownErrors, BecomeOneFailureOfTheirKind) {
    app::Failure failure;
    try {
        GetParam().raise();
    } catch (...) {
        // CurrentFailure gets no argument and works on the exception being handled, so it must be
        // called inside the handler. Catching everything lets the row that throws an int through
        // as well.
        failure = app::CurrentFailure();
    }
    EXPECT_EQ(failure.kind, GetParam().kind);
    // A search rather than a comparison, because some rows give only a piece, such as the lock
    // file's name.
    EXPECT_NE(app::FailureText(failure).find(GetParam().text), std::string::npos)
        << app::FailureText(failure);
}

INSTANTIATE_TEST_SUITE_P(Policy, ThrownErrors, ::testing::ValuesIn(kThrownErrors),
                         [](const auto& info) { return std::string(info.param.name); });

class WindowFailures : public AppTest {
  protected:
    // Every message box shown from `since` on is the one failure, and nothing was asked.
    void ExpectOneFailure(std::string_view file, std::string_view reason, std::size_t since = 0) {
        EXPECT_TRUE(OneFailureNaming(window, file, reason, since));
        // The count includes the earlier messages: a second failing command is checked with since
        // = 1 and expects 2 in total.
        EXPECT_EQ(window.messages.size(), since + 1);
        EXPECT_TRUE(window.fileDialogs.empty());
    }
};

TEST_F(WindowFailures, ADamagedKeptPadDocumentIsNamedByExportAndCheck) {
    SaveAs("Widget", "1.2");
    // The elements are opened but not closed, so the kept document cannot be parsed.
    folder.Write("Widget_1.2.pad.xml", "<XML_DIZ_INFO><Program_Info>");
    window.messages.clear();
    // Compared at the end to show that neither command left a new file behind.
    const std::string listing = folder.Listing();

    app.ExportPadFile();
    ExpectOneFailure("Widget_1.2.pad.xml", "not XML");
    app.CheckPadFile();
    ExpectOneFailure("Widget_1.2.pad.xml", "not XML", 1);
    EXPECT_EQ(folder.Listing(), listing);
}

TEST_F(WindowFailures, ANulInCompanyDatIsNamedWhenAPadFileIsWritten) {
    // The length is given because the constructor would otherwise stop at the NUL: 4 + 1 + 4
    // characters and the line break's 2 make 11.
    folder.Write("company.dat", std::string("Acme\0Soft\r\n", 11));
    app.LoadCompanyInfo();
    SaveAs("Widget", "1.2");
    // Drops the messages of loading and saving, so the count below covers the export alone.
    window.messages.clear();

    app.ExportPadFile();
    ExpectOneFailure("company.dat", "NUL");
}

TEST_F(WindowFailures, MemoryRunningOutIsAMessageAndTheWindowGoesOn) {
    TypeProgram("Widget", "1.2");
    window.field(Field::appCost) = "5";
    {
        // The block limits the fault to this one command, so the checks and the second save have
        // memory again.
        const ScopedOutOfMemory outOfMemory;
        window.answers.push_back(app::Answer::Yes);
        app.RunMenuCommand(app::Menu::mu_savePI);
    }
    // No file is at fault here, so the message names the action instead.
    EXPECT_TRUE(
        OneFailureNaming(window, "save the program information", "internal error: out of memory"));
    EXPECT_FALSE(folder.Exists("Widget_1.2._PI"));
    // Nothing typed was lost: the same Save now writes it.
    EXPECT_EQ(window.field(Field::appCost), "5");
    // The first failure stays in the list, so only messages from this count on are searched.
    const std::size_t shown = window.messages.size();
    window.answers.push_back(app::Answer::Yes);
    app.SaveProgram();
    EXPECT_EQ(FailuresSince(shown), 0u);
    EXPECT_TRUE(folder.Exists("Widget_1.2._PI"));
}

TEST_F(WindowFailures, AnErrorNoHandlerCatchesIsShownAtTheBoundary) {
    // The error is thrown straight into Handle, with no command around it, so the message must
    // come from Handle itself.
    app.Handle([] { throw std::out_of_range("basic_string::substr"); });
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].icon, app::Icon::Critical);
    EXPECT_NE(window.messages[0].text.find("internal error: basic_string::substr"),
              std::string::npos)
        << window.messages[0].text;
}

}  // namespace
}  // namespace pregonix::testing
