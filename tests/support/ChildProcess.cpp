/*
 * Starts child processes for tests and reports how they ended, with one implementation for Windows
 * and one for POSIX systems behind the same methods. The constructor prepares the child's standard
 * handles, arguments and environment and then starts it; Wait, Poll and Kill record the ending
 * once in ending_ and afterwards return that record. The destructor kills and collects a child
 * whose ending was not yet recorded. StartSelf runs this very test program again for a single
 * test, and IsChildRun lets that test see, through an environment variable, that it is the child.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <memory>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this.
extern char** environ;
#endif

namespace pregonix::testing {

namespace {

// Names the test a child was started to run.
constexpr const char* kChildVariable = "PREGONIX_TEST_CHILD";

[[noreturn]] void Fail(const std::string& what, const std::string& reason) {
    throw std::runtime_error(what + ": " + reason);
}

#ifdef _WIN32

// What Kill() makes TerminateProcess leave as the exit code: the shell's code for SIGKILL.
constexpr UINT kKilledCode = 137;

// Owns one handle; null and INVALID_HANDLE_VALUE both mean none.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    // Taking the other's handle first leaves that object empty, so one handle is never closed
    // twice; Reset then closes the one held here before.
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(nullptr); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Release() { return std::exchange(handle_, nullptr); }
    // Closes the old handle before keeping the new one, so it must not be given the handle it
    // already holds.
    void Reset(HANDLE handle) {
        if (valid()) ::CloseHandle(handle_);
        handle_ = handle;
    }

  private:
    HANDLE handle_ = nullptr;
};

// Converts in two calls, the first to measure and the second to fill. Empty text returns early
// because the system call treats a length of 0 as an error, which would look like bad UTF-8 here.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) Fail(std::string(utf8), "is not UTF-8");
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          wide.data(), size);
    return wide;
}

// Measures, then fills, like Wide. With no flags set, a lone surrogate becomes a replacement
// character instead of an error, so a message can still be built from an odd file name.
std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

// The default argument is evaluated at the call. A caller that must do other system work first,
// even building the message, has to save the error code and pass it in.
[[noreturn]] void FailWindows(const std::string& what, DWORD error = ::GetLastError()) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer argument, hence the cast; LocalFree gives it back. If there is no text for the code,
    // length is 0 and the message carries the number alone.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 ? std::wstring(text, length) : std::wstring();
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    Fail(what, "system error " + std::to_string(error) + " (" + Narrow(reason) + ")");
}

// One argument as CommandLineToArgvW reads it back: backslashes are literal except before a
// quote, where each pair stands for one and an odd one escapes the quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    // Backslashes alone need no quoting, since they are literal away from a quote. An empty
    // argument does need it: without the quotes it would vanish from the child's list.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    // The run of backslashes is held back until the next character shows what it means. One
    // backslash and then a quote comes out as 2 * 1 + 1 = 3 backslashes and the quote; one
    // backslash and then a letter stays as it is.
    for (const wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote of the argument's own each is doubled and one more escapes the
        // quote; before anything else they stand as they are.
        line.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += ch;
    }
    // An argument with a blank that ends in one backslash gets two here; a single one would escape
    // the closing quote and pull the next argument into this one.
    line.append(2 * backslashes, L'\\');  // before the closing quote
    line += L'"';
}

// The program's name is read up to the next quote with no escapes: it is quoted whole, and a
// Windows path has no quote in it.
std::wstring CommandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments) {
        line += L' ';
        AppendQuoted(line, Wide(argument));
    }
    return line;
}

// The search starts at index 1, so "=C:=C:\dir" gives "=C:" and "PATH=x" gives "PATH".
std::wstring NameOf(std::wstring_view entry) {
    // A variable's name may start with '=' (the per-drive folders, "=C:=C:\...").
    return std::wstring(entry.substr(0, entry.find(L'=', 1)));
}

// Compares without regard to case and without the user's locale, as Windows treats variable names,
// so an addition named PATH replaces an inherited Path.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the additions, as CreateProcessW takes it: sorted by name
// without regard to case, each entry ended by a null, the block by one more.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& additions) {
    // Frees the system's copy on each way out, also when a conversion below throws.
    const std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> own(
        ::GetEnvironmentStringsW(), &::FreeEnvironmentStringsW);
    if (!own) FailWindows("GetEnvironmentStringsW");
    std::vector<std::wstring> entries;
    // The block is a row of null-terminated strings ended by an empty one; each step goes past an
    // entry and its null.
    for (const wchar_t* entry = own.get(); *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        entries.emplace_back(entry);
    }
    for (const auto& [name, value] : additions) {
        const std::wstring wideName = Wide(name);
        // Removes the inherited entry and also an earlier addition of that name, so the last
        // addition wins and no name occurs twice.
        std::erase_if(entries,
                      [&](const std::wstring& entry) { return SameName(NameOf(entry), wideName); });
        entries.push_back(wideName + L"=" + Wide(value));
    }
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring nameA = NameOf(a);
        const std::wstring nameB = NameOf(b);
        return ::CompareStringOrdinal(nameA.c_str(), static_cast<int>(nameA.size()), nameB.c_str(),
                                      static_cast<int>(nameB.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring block;
    // The null is added as a character; as part of a string literal it would be taken for the end
    // and lost.
    for (const std::wstring& entry : entries) block += entry + L'\0';
    block += L'\0';
    return block;
}

// The descriptor stays null, which means default security. The inherit flag is what matters: a
// handle without it cannot be passed on through InheritOnly's list.
SECURITY_ATTRIBUTES Inheritable() {
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.bInheritHandle = TRUE;
    return attributes;
}

// Sharing for reading and writing lets others open an output file while the child is still writing
// to it.
Handle OpenForChild(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inheritable = Inheritable();
    Handle file(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        // Saved first, because Narrow makes system calls that may change the last error.
        const DWORD error = ::GetLastError();
        FailWindows("cannot open " + Narrow(path) + " for a child", error);
    }
    return file;
}

// An inheritable copy of one of this process's standard handles, or the null device where it
// has none.
Handle StandardForChild(DWORD which, DWORD access) {
    const HANDLE own = ::GetStdHandle(which);
    HANDLE copy = nullptr;
    // A duplicate is made so that this process's own handle keeps its inherit setting, and so that
    // the returned Handle can close its copy without closing the original.
    if (own != nullptr && own != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                          DUPLICATE_SAME_ACCESS)) {
        return Handle(copy);
    }
    return OpenForChild(L"NUL", access, OPEN_EXISTING);
}

// The attribute list that lets a child inherit the listed handles only, never another
// inheritable handle this process happens to have open at the moment.
class InheritOnly {
  public:
    explicit InheritOnly(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        // This first call is expected to fail; it is made for the size it stores.
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
            FailWindows("InitializeProcThreadAttributeList");
        }
        // The list keeps a pointer to the handle array rather than a copy, so handles_ has to
        // live, unchanged, as long as the list does. That is also why the object cannot be copied.
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         handles_.data(), handles_.size() * sizeof(HANDLE), nullptr,
                                         nullptr)) {
            // The destructor does not run when a constructor throws, so the list is deleted here,
            // after the error code has been saved from being overwritten.
            const DWORD error = ::GetLastError();
            ::DeleteProcThreadAttributeList(list_);
            FailWindows("UpdateProcThreadAttribute", error);
        }
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;
    ~InheritOnly() { ::DeleteProcThreadAttributeList(list_); }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

  private:
    std::vector<HANDLE> handles_;
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

Ending EndingOf(HANDLE process, bool terminated) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) FailWindows("GetExitCodeProcess");
    Ending ending;
    // Both conditions are needed: a child may return 137 by itself, and that is an ordinary exit
    // code unless Kill's own call succeeded.
    ending.killed = terminated && code == kKilledCode;
    ending.exitCode = static_cast<int>(code);
    return ending;
}

#else

// The posix_spawn functions return their error instead of setting errno, so their callers pass it
// in; the others rely on the default, which reads errno at the call.
[[noreturn]] void FailErrno(const std::string& what, int error = errno) {
    Fail(what, std::strerror(error));
}

// The file actions of one spawn, destroyed with it.
class FileActions {
  public:
    FileActions() {
        if (const int error = ::posix_spawn_file_actions_init(&actions_)) {
            FailErrno("posix_spawn_file_actions_init", error);
        }
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    // Only records the step: the file is opened in the child at the spawn. The mode 0644 counts
    // only when flags include O_CREAT.
    void Open(int fd, const std::filesystem::path& path, int flags) {
        if (const int error =
                ::posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0644)) {
            FailErrno("posix_spawn_file_actions_addopen", error);
        }
    }
    void Dup(int from, int to) {
        if (const int error = ::posix_spawn_file_actions_adddup2(&actions_, from, to)) {
            FailErrno("posix_spawn_file_actions_adddup2", error);
        }
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// Both ends of a pipe until they are handed on; neither is inherited by a child unless it is
// made one of its standard handles.
class Pipe {
  public:
    Pipe() {
        // Close-on-exec is set as the pipe is made, leaving no moment in which another thread's
        // spawn could inherit an end. A child holding a copy of the write end would never see its
        // input end.
        if (::pipe2(fds_, O_CLOEXEC) != 0) FailErrno("pipe2");
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        for (const int fd : fds_) {
            if (fd >= 0) ::close(fd);
        }
    }
    int read() const { return fds_[0]; }
    // Leaves -1 behind, which the destructor skips, so the caller now has to close the descriptor.
    int ReleaseWrite() { return std::exchange(fds_[1], -1); }

  private:
    int fds_[2] = {-1, -1};
};

std::vector<std::string> Environment(
    const std::vector<std::pair<std::string, std::string>>& additions) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    for (const auto& [name, value] : additions) {
        // The '=' is part of the comparison, so adding A removes "A=1" but leaves "AB=1". Names
        // differ by case here, unlike on Windows.
        std::erase_if(entries, [&](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// Death by SIGKILL counts as killed whoever sent it; other signals are kept by number, with
// exitCode left at its default.
Ending EndingOf(int status) {
    Ending ending;
    if (WIFEXITED(status)) {
        ending.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ending.killed = WTERMSIG(status) == SIGKILL;
        if (!ending.killed) ending.signal = WTERMSIG(status);
    }
    return ending;
}

#endif

}  // namespace

// GoogleTest prints an Ending through this. The exit code comes last because it says nothing about
// a child that was killed or died of a signal.
std::ostream& operator<<(std::ostream& out, const Ending& ending) {
    if (ending.killed) return out << "killed";
    if (ending.signal != 0) return out << "died of signal " << ending.signal;
    return out << "exit code " << ending.exitCode;
}

#ifdef _WIN32

// The Handle objects close this process's copies of the child's ends when the constructor returns
// or throws. The raw members are set at the very end, since the destructor would not run after a
// throw.
ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildOptions& options) {
    Handle input;
    Handle inputHere;
    if (options.inputPipe) {
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!::CreatePipe(&read, &write, nullptr, 0)) FailWindows("CreatePipe");
        input.Reset(read);
        inputHere.Reset(write);
        // CreatePipe without attributes makes both ends non-inheritable; only the child's end is
        // opened up. If the child got the write end too, CloseInput could not end its input.
        if (!::SetHandleInformation(input.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            FailWindows("SetHandleInformation");
        }
    } else {
        input = OpenForChild(L"NUL", GENERIC_READ, OPEN_EXISTING);
    }
    Handle output;
    switch (options.output) {
        case Output::Inherit:
            output = StandardForChild(STD_OUTPUT_HANDLE, GENERIC_WRITE);
            break;
        case Output::Discard:
            output = OpenForChild(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
            break;
        case Output::File:
            output = OpenForChild(options.outputFile.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
            break;
    }
    // Errors go to this process's own error stream whatever options.output says.
    const Handle error = StandardForChild(STD_ERROR_HANDLE, GENERIC_WRITE);
    const InheritOnly inherit({input.get(), output.get(), error.get()});

    STARTUPINFOEXW startup{};
    // The size must be that of the extended structure, and EXTENDED_STARTUPINFO_PRESENT must be
    // passed below, or the handle list is not used.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = output.get();
    startup.StartupInfo.hStdError = error.get();
    startup.lpAttributeList = inherit.get();

    std::wstring line = CommandLine(program, arguments);
    std::wstring environment;
    // Left empty when nothing is added; the null pointer then passed makes the child inherit this
    // environment as it is.
    if (!options.environment.empty()) environment = EnvironmentBlock(options.environment);
    PROCESS_INFORMATION started{};
    // Wine now and then loses a process it is still setting up when many start at once, and
    // says ERROR_INTERNAL_ERROR; that start is tried again.
    for (int attempt = 1;; ++attempt) {
        // The command line goes in as a writable buffer because CreateProcessW may modify it.
        if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                             environment.empty() ? nullptr : environment.data(), nullptr,
                             &startup.StartupInfo, &started)) {
            break;
        }
        const DWORD failure = ::GetLastError();
        // At most three starts, 100 ms apart; another error is reported at once.
        if (failure != ERROR_INTERNAL_ERROR || attempt == 3) {
            FailWindows("cannot start " + Narrow(program.wstring()), failure);
        }
        std::fprintf(stderr, "starting %s failed (ERROR_INTERNAL_ERROR), trying again\n",
                     Narrow(program.wstring()).c_str());
        ::Sleep(100);
    }
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
    input_ = inputHere.Release();
}

// A child whose ending is unknown is terminated and waited for, so none outlives its object.
// Results are ignored, since a destructor must not throw. After a move there is no process and
// nothing is left to do.
ChildProcess::~ChildProcess() {
    CloseInput();
    if (process_ == nullptr) return;
    if (!ending_) {
        ::TerminateProcess(process_, kKilledCode);
        ::WaitForSingleObject(process_, INFINITE);
    }
    ::CloseHandle(process_);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : ending_(std::move(other.ending_)),
      process_(std::exchange(other.process_, nullptr)),
      input_(std::exchange(other.input_, nullptr)) {}

Ending ChildProcess::Wait() {
    if (!ending_) {
        if (::WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0) {
            FailWindows("WaitForSingleObject");
        }
        ending_ = EndingOf(process_, false);
    }
    return *ending_;
}

// A timeout of 0 asks without waiting; the result is empty while the child runs.
std::optional<Ending> ChildProcess::Poll() {
    if (!ending_ && ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
        ending_ = EndingOf(process_, false);
    }
    return ending_;
}

// The child may end just before the call. It is then reported with its own exit code and not as
// killed.
Ending ChildProcess::Kill() {
    if (!ending_) {
        // Fails for a process that has ended already, which then keeps its own exit code.
        const bool terminated = ::TerminateProcess(process_, kKilledCode) != 0;
        // Signalled only once the process is gone and the system has closed its handles.
        if (::WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0) {
            FailWindows("WaitForSingleObject");
        }
        ending_ = EndingOf(process_, terminated);
    }
    return *ending_;
}

// Closing the write end is how the child learns that its input is over. The exchange makes a
// second call, such as the destructor's, do nothing.
void ChildProcess::CloseInput() {
    if (input_ != nullptr) ::CloseHandle(std::exchange(input_, nullptr));
}

std::filesystem::path SelfPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) FailWindows("GetModuleFileNameW");
        // A path that was cut short returns the full buffer size, so only a smaller length is a
        // whole path. The buffer grows from 260 to 520, 1040 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: try again with more room
    }
}

std::string EnvironmentValue(std::string_view name) {
    const std::wstring wideName = Wide(name);
    // A value of 100 characters does not fit: the first call returns 101, the second 100, which is
    // below the new size and ends the loop. It is a loop because the value may grow between calls.
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                       static_cast<DWORD>(value.size()));
        if (length == 0) return {};  // unset, or set to nothing
        if (length < value.size()) {
            value.resize(length);
            return Narrow(value);
        }
        value.resize(length);  // the size it needs, its terminating null included
    }
}

#else

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildOptions& options) {
    FileActions actions;
    std::optional<Pipe> input;
    if (options.inputPipe) {
        input.emplace();
        actions.Dup(input->read(), STDIN_FILENO);  // dup2 clears close-on-exec on the copy
    } else {
        actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    }
    // Inherit needs no action, since a spawned child keeps the open standard descriptors; for the
    // same reason its error stream is this process's in each case.
    switch (options.output) {
        case Output::Inherit:
            break;
        case Output::Discard:
            actions.Open(STDOUT_FILENO, "/dev/null", O_WRONLY);
            break;
        case Output::File:
            actions.Open(STDOUT_FILENO, options.outputFile, O_WRONLY | O_CREAT | O_TRUNC);
            break;
    }

    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    // The pointers lead into the strings of argv, so that vector must not change between here and
    // the spawn. The same holds for the environment below.
    for (std::string& argument : argv) argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);
    std::vector<std::string> environment = Environment(options.environment);
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    pid_t pid = -1;
    if (const int error = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr,
                                        argvPointers.data(), environmentPointers.data())) {
        FailErrno("cannot start " + program.string(), error);
    }
    pid_ = pid;
    // Released only after the spawn has succeeded; until then the Pipe closes both ends if
    // something throws. Its read end is closed here on return, leaving the child's copy.
    if (input) input_ = input->ReleaseWrite();
}

ChildProcess::~ChildProcess() {
    CloseInput();
    // Once an ending is recorded the child has been collected and its number may belong to another
    // process, so it must not be signalled.
    if (pid_ < 0 || ending_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

// Wait, Poll and Kill are for the new object alone from here on: the -1 left behind means any
// child to waitpid and every process within reach to kill.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : ending_(std::move(other.ending_)),
      pid_(std::exchange(other.pid_, -1)),
      input_(std::exchange(other.input_, -1)) {}

// waitpid hands out a child's status once, so it is kept in ending_ for later calls. An
// interrupted wait is simply repeated.
Ending ChildProcess::Wait() {
    if (!ending_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) != pid_) {
            if (errno != EINTR) FailErrno("waitpid");
        }
        ending_ = EndingOf(status);
    }
    return *ending_;
}

std::optional<Ending> ChildProcess::Poll() {
    if (!ending_) {
        int status = 0;
        // With WNOHANG the result is 0 while the child runs. That and an interruption both leave
        // ending_ empty, and the caller can ask again.
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended < 0 && errno != EINTR) FailErrno("waitpid");
        if (ended == pid_) ending_ = EndingOf(status);
    }
    return ending_;
}

// Wait collects the status, so a child that exited before the signal shows its exit code and not
// killed.
Ending ChildProcess::Kill() {
    if (!ending_) {
        // An unreaped child that has ended by itself still takes the signal, and its status
        // then says how it ended.
        if (::kill(pid_, SIGKILL) != 0) FailErrno("kill");
        Wait();
    }
    return *ending_;
}

void ChildProcess::CloseInput() {
    if (input_ >= 0) ::close(std::exchange(input_, -1));
}

std::filesystem::path SelfPath() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::string EnvironmentValue(std::string_view name) {
    // The view need not end in a null, so getenv gets a copy. Unset and empty both give an empty
    // string, as on Windows.
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
}

#endif

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The char8_t string marks the text as UTF-8; from plain chars Windows would read it in the active
// code page.
std::filesystem::path PathOfUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

ChildProcess StartSelf(std::string_view test, ChildOptions options) {
    // A filter that matches nothing runs nothing and passes: refuse a name that is no test.
    bool found = false;
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count() && !found; ++s) {
        const ::testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count() && !found; ++t) {
            // Compares with the full "Suite.Name" form, the same text that the filter and
            // IsChildRun use.
            found = test == std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
        }
    }
    if (!found) Fail(std::string(test), "no such test to run in a child");
    // Added last, so it replaces a value given by the caller or inherited when a child starts a
    // child of its own.
    options.environment.emplace_back(kChildVariable, std::string(test));
    return ChildProcess(SelfPath(), {"--gtest_filter=" + std::string(test), "--gtest_brief=1"},
                        options);
}

// True only inside the test the child was started for. Outside a running test, or with the
// variable unset, it is false, so a test can branch on it between the parent's part and the
// child's.
bool IsChildRun() {
    const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
    if (running == nullptr) return false;
    const std::string expected = EnvironmentValue(kChildVariable);
    return !expected.empty() &&
           expected == std::string(running->test_suite_name()) + "." + running->name();
}

}  // namespace pregonix::testing
