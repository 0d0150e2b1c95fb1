#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pregonix::testing {

// How a child process ended.
struct Ending {
    bool killed = false;  // by ChildProcess::Kill
    int exitCode = -1;    // when it ended by itself
    int signal = 0;       // POSIX: a signal other than Kill's that ended it
    bool ExitedWith(int code) const { return !killed && signal == 0 && exitCode == code; }
};
std::ostream& operator<<(std::ostream& out, const Ending& ending);

// Where a child's standard output goes. Its standard error is always this process's, so that
// whatever it reports shows in the test's log.
enum class Output { Inherit, Discard, File };

struct ChildOptions {
    // Added to this process's environment for the child (UTF-8), each replacing a variable of
    // the same name.
    std::vector<std::pair<std::string, std::string>> environment;
    Output output = Output::Inherit;
    std::filesystem::path outputFile;  // for Output::File: created, or emptied
    // Standard input from a pipe whose end here CloseInput() closes, so that a child blocked
    // reading it goes on at once (at the latest when this process dies). Otherwise the null
    // device.
    bool inputPipe = false;
};

// A started program (posix_spawn, CreateProcessW). Arguments are UTF-8; on Windows they are
// quoted so that CommandLineToArgvW and the C runtime give them back exactly. A child still
// running when this is destroyed is killed and reaped, so a failed test leaves no process
// behind.
class ChildProcess {
  public:
    // Throws std::runtime_error when the program cannot be started.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Blocks until the child has ended.
    Ending Wait();
    // How the child ended, or nothing while it still runs.
    std::optional<Ending> Poll();
    // Ends the child where it stands, with no chance to clean up (SIGKILL, TerminateProcess),
    // and waits until it is gone with all its handles closed. A child that had already ended
    // by itself is not reported killed.
    Ending Kill();
    void CloseInput();

  private:
    std::optional<Ending> ending_;
#ifdef _WIN32
    void* process_ = nullptr;  // HANDLE; the header stays free of <windows.h>
    void* input_ = nullptr;
#else
    int pid_ = -1;
    int input_ = -1;
#endif
};

// The file of the running test executable.
std::filesystem::path SelfPath();

// Runs this test executable again to run the one test `test` ("Suite.Name"), a child role
// that does nothing unless IsChildRun() says it was started for it: the way to run code in
// another process where fork is missing. The child gets the options' environment; gtest
// reports only its failures. Throws std::runtime_error when there is no such test.
ChildProcess StartSelf(std::string_view test, ChildOptions options = {});

// Whether this process was started by StartSelf for the test now running.
bool IsChildRun();

// A variable of this process's environment (UTF-8), empty when it is not set.
std::string EnvironmentValue(std::string_view name);
// A path handed to a child through its environment, and back.
std::string Utf8Of(const std::filesystem::path& path);
std::filesystem::path PathOfUtf8(std::string_view text);

}  // namespace pregonix::testing
