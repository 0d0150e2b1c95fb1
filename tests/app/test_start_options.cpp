// How `pregonix [--desktop] [FOLDER]` decides what to do, on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "window/StartOptions.h"

#ifdef _WIN32
#include <aclapi.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using app::StartAction;

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

#ifdef _WIN32

// A folder's read-only attribute keeps no file out of it on Windows; a rule in its access list
// denying this user new files and folders does.
class NoNewFiles {
  public:
    // Reads the folder's present access list, merges a deny entry into it and sets the result on
    // the folder. If a step fails, set_ stays false, and Holds then reports that the rule is not
    // in force.
    explicit NoNewFiles(fs::path folder) : folder_(std::move(folder)) {
        PACL old = nullptr;
        if (::GetNamedSecurityInfoW(folder_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &old, nullptr,
                                    &oldDescriptor_) != ERROR_SUCCESS) {
            return;
        }
        EXPLICIT_ACCESS_W deny{};
        // Two separate rights: one for new files, the other for new folders. Reading and listing
        // the folder stay allowed.
        deny.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
        deny.grfAccessMode = DENY_ACCESS;
        // The rule applies to this folder alone and is not passed on to anything inside it.
        deny.grfInheritance = NO_INHERITANCE;
        deny.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
        deny.Trustee.TrusteeType = TRUSTEE_IS_USER;
        deny.Trustee.ptstrName = const_cast<wchar_t*>(L"CURRENT_USER");
        PACL denying = nullptr;
        // The old entries are merged into the new list, so the folder keeps its other rules. The
        // new list is a separate allocation with its own LocalFree.
        if (::SetEntriesInAclW(1, &deny, old, &denying) != ERROR_SUCCESS) return;
        set_ = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(folder_.c_str()), SE_FILE_OBJECT,
                                       DACL_SECURITY_INFORMATION, nullptr, nullptr, denying,
                                       nullptr) == ERROR_SUCCESS;
        ::LocalFree(denying);
        // Remembers the list to put back. It is part of the descriptor, so the descriptor must not
        // be freed before the destructor has used it.
        restore_ = old;
    }
    // Puts the old list back first and frees the descriptor afterwards, because restore_ points
    // into it. The descriptor is freed even when the rule was never set.
    ~NoNewFiles() {
        if (set_) {
            ::SetNamedSecurityInfoW(const_cast<wchar_t*>(folder_.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, restore_, nullptr);
        }
        if (oldDescriptor_ != nullptr) ::LocalFree(oldDescriptor_);
    }
    // A copy would free the same descriptor a second time, so copying is ruled out.
    NoNewFiles(const NoNewFiles&) = delete;
    NoNewFiles& operator=(const NoNewFiles&) = delete;

    // Whether the rule keeps a file out: Wine enforces it through the Unix permissions, which
    // root passes.
    bool Holds() const {
        if (!set_) return false;
        // Tries the rule out by creating a file. If that works, the probe is deleted again and the
        // folder is left as it was.
        const fs::path probe = folder_ / "probe";
        const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return true;
        ::CloseHandle(file);
        ::DeleteFileW(probe.c_str());
        return false;
    }

  private:
    fs::path folder_;
    PSECURITY_DESCRIPTOR oldDescriptor_ = nullptr;
    PACL restore_ = nullptr;  // points into oldDescriptor_
    // True only once the new list is on the folder; the destructor restores the old one only then.
    bool set_ = false;
};

#endif

// A folder holding one of everything an argument may name.
class StartPlace {
  public:
    // Builds the whole tree anew for each object, so a folder created by one test row, such as
    // docs/Pregonix, is not there for the next. "ro" is locked as the last step.
    StartPlace() {
        fs::create_directory(root() / "data");
        fs::create_directory(root() / "-odd");
        fs::create_directory(root() / "docs");
        fs::create_directories(root() / "blocked");
        WriteFile(root() / "file.txt", "x");
        // A file already has the name the desktop folder needs, so creating that folder must fail.
        // The row that uses "blocked" as its documents folder depends on this.
        WriteFile(root() / "blocked" / "Pregonix", "a file where the desktop folder would go");
        MakeLinks();
        fs::create_directory(root() / "ro");
#ifdef _WIN32
        noNewFiles_.emplace(root() / "ro");
#else
        fs::permissions(root() / "ro", fs::perms(0555));
#endif
    }
    // Lifts the lock in the destructor's body, which runs before the members are destroyed, so
    // "ro" still exists at this point.
    ~StartPlace() {
#ifdef _WIN32
        noNewFiles_.reset();
#else
        fs::permissions(root() / "ro", fs::perms(0755));
#endif
    }
    StartPlace(const StartPlace&) = delete;
    StartPlace& operator=(const StartPlace&) = delete;

    const fs::path& root() const {
        return folder_.path();
    }
    bool linksMade() const {
        return linksMade_;
    }
    // Whether "ro" really takes no new file from this process.
    bool readOnlyHolds() const {
#ifdef _WIN32
        return noNewFiles_->Holds();
#else
        // The effective user decides what the system lets the process write, so that is the id to
        // ask for.
        return ::geteuid() != 0;  // root writes into any folder
#endif
    }

  private:
    void MakeLinks() {
#ifdef _WIN32
        // Windows makes links only with a privilege or in developer mode; Wine not at all.
        std::error_code error;
        // Passing an error code keeps a refused link from throwing. The second link is tried only
        // after the first has worked, so linksMade_ is true only when both exist.
        fs::create_symlink(root() / "file.txt", root() / "to-file", error);
        if (!error) fs::create_directory_symlink(root() / "data", root() / "to-data", error);
        linksMade_ = !error;
#else
        // These calls throw when they fail. Outside Windows a link that cannot be made is an error
        // and not a reason to skip a row.
        fs::create_symlink(root() / "file.txt", root() / "to-file");
        fs::create_directory_symlink(root() / "data", root() / "to-data");
#endif
    }

    TempFolder folder_;
    bool linksMade_ = true;
#ifdef _WIN32
    // Optional because the rule needs an existing "ro" folder, which is made only in the body of
    // the StartPlace constructor.
    std::optional<NoNewFiles> noNewFiles_;
#endif
};

// The rows write paths with '/'; Windows prints them with backslashes.
std::string NativeSeparators(std::string text) {
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '/', '\\');
#endif
    return text;
}

// One command line and the decision expected for it. The members from folder on have defaults, so
// a row may stop early, but a row that sets link must also spell out everything before it.
struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    StartAction action;
    int exitCode;
    std::string text;                // a part of the printed or refused text
    std::string folder = "";         // OpenWindow: the folder, relative to the start folder
    std::string documents = "docs";  // the documents folder, relative to the start folder
    bool readOnlyFolder = false;     // needs "ro" to take no new file
    bool link = false;               // names a symbolic link
};

// Rows print as their names, in failure messages and test listings.
void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.name;
}

// The exit codes follow the kind of refusal: 64 for a command line that makes no sense, 66 for a
// folder that is missing or is no folder, 73 for a desktop folder that cannot be created and 77
// for a read-only one. "TwoFolders" names a link without asking for one to exist, since the number
// of folders alone is reason to refuse. "HelpBeforeAnyCheck" gives a missing folder and must still
// print the help.
const StartCase kCases[] = {
    {"NothingOpensTheCurrentFolder", {}, StartAction::OpenWindow, 0, "", "."},
    {"AFolderOpensIt", {"data"}, StartAction::OpenWindow, 0, "", "data"},
    {"ALinkToAFolderOpensIt",
     {"to-data"},
     StartAction::OpenWindow,
     0,
     "",
     "to-data",
     "docs",
     false,
     true},
    {"DashDashLetsAFolderStartWithADash", {"--", "-odd"}, StartAction::OpenWindow, 0, "", "-odd"},
    {"DesktopCreatesItsFolderAmongTheDocuments",
     {"--desktop"},
     StartAction::OpenWindow,
     0,
     "",
     "docs/Pregonix"},
    {"DesktopWithAFolderOpensThatFolder",
     {"--desktop", "data"},
     StartAction::OpenWindow,
     0,
     "",
     "data"},
    {"MissingFolder", {"missing"}, StartAction::Refuse, 66, "There is no folder missing."},
    {"AFileIsNoFolder",
     {"file.txt"},
     StartAction::Refuse,
     66,
     "file.txt is not a folder: Pregonix keeps its files in a folder."},
    {"ALinkToAFileIsNoFolder",
     {"to-file"},
     StartAction::Refuse,
     66,
     "to-file is not a folder",
     "",
     "docs",
     false,
     true},
    {"ReadOnlyFolder",
     {"ro"},
     StartAction::Refuse,
     77,
     "The folder ro is read-only: Pregonix keeps its files there.",
     "",
     "docs",
     true},
    {"DesktopFolderBlockedByAFile",
     {"--desktop"},
     StartAction::Refuse,
     73,
     "Pregonix could not be created",
     "",
     "blocked"},
    {"EmptyArgument", {""}, StartAction::Refuse, 64, "an empty argument names no folder"},
    {"EmptyArgumentAfterAFolder", {"data", ""}, StartAction::Refuse, 64, "empty argument"},
    {"UnknownOption", {"--bogus"}, StartAction::Refuse, 64, "unknown option --bogus; usage:"},
    {"TwoFolders",
     {"data", "to-data"},
     StartAction::Refuse,
     64,
     "more than one folder given (data, to-data)"},
    {"Help", {"--help"}, StartAction::PrintHelp, 0, "Usage: pregonix [--desktop] [FOLDER]"},
    {"HelpNamesTheDesktopFolder", {"--help"}, StartAction::PrintHelp, 0, "docs/Pregonix"},
    {"HelpBeforeAnyCheck", {"missing", "--help"}, StartAction::PrintHelp, 0, "--desktop"},
    {"Version", {"--version"}, StartAction::PrintVersion, 0, "pregonix 2.1\n"},
};

class StartOptions : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOptions, Decides) {
    const StartCase& row = GetParam();
    // Made before the skip checks, because only the finished folder can tell whether the lock
    // holds and the links exist.
    const StartPlace place;
    if (row.readOnlyFolder && !place.readOnlyHolds()) {
        GTEST_SKIP() << "this process writes into any folder: it runs as root (under Wine too, "
                        "whose Windows programs then pass every access rule)";
    }
    if (row.link && !place.linksMade()) {
        GTEST_SKIP() << "this system does not let a test make a symbolic link (Windows wants a "
                        "privilege or developer mode for it, Wine cannot make one)";
    }
    // The environment is passed in as the start folder and the documents folder, so the decision
    // depends on neither the real current folder nor the user's own documents.
    const app::StartDecision decision =
        app::DecideStart(row.arguments, {place.root(), place.root() / row.documents});
    EXPECT_EQ(decision.action, row.action);
    EXPECT_EQ(decision.exitCode, row.exitCode);
    // Only a part of the text is compared, with the separators of the platform, because the real
    // text may also hold the path of the temporary folder.
    EXPECT_NE(decision.text.find(NativeSeparators(row.text)), std::string::npos) << decision.text;
    if (row.action == StartAction::Refuse) {
        EXPECT_EQ(decision.text.find('\n'), std::string::npos) << "one line: " << decision.text;
    }
    // The remaining checks are about the folder to open, which only an OpenWindow decision has.
    if (row.action != StartAction::OpenWindow) return;
    const fs::path expected = place.root() / row.folder;
    EXPECT_TRUE(fs::is_directory(expected));
    // Compares the folders themselves and not their spelling, so a path that leads through a link
    // still counts as the same folder.
    EXPECT_TRUE(fs::equivalent(decision.folder, expected)) << decision.folder;
    EXPECT_TRUE(decision.folder.is_absolute()) << decision.folder;
    // The check for new files leaves none behind.
    EXPECT_TRUE(fs::is_empty(expected) || row.folder == ".") << row.folder;
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartOptions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StartOptionsDesktop, ASecondStartKeepsTheFolderAndItsFiles) {
    const TempFolder place;
    // "Documents" does not exist yet, so the first start has to create it as well as the folder
    // inside it.
    const app::StartEnvironment environment{place.path(), place.path() / "Documents"};
    const app::StartDecision first = app::DecideStart({"--desktop"}, environment);
    ASSERT_EQ(first.action, StartAction::OpenWindow) << first.text;
    // Stands for the user's data: the second start must find the folder already there and use it
    // without emptying it.
    WriteFile(first.folder / "notes.txt", "kept");
    const app::StartDecision second = app::DecideStart({"--desktop"}, environment);
    ASSERT_EQ(second.action, StartAction::OpenWindow) << second.text;
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_TRUE(fs::exists(second.folder / "notes.txt"));
    // "kept" is 4 bytes long, so this size shows that the file was not cut or written anew.
    EXPECT_EQ(fs::file_size(second.folder / "notes.txt"), 4u);
    // Neither start may leave anything else beside the documents folder.
    EXPECT_EQ(place.Listing(), "Documents\n");
}

}  // namespace
}  // namespace pregonix::testing
