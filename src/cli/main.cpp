#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After <windows.h>: it declares what shellapi.h needs.
#include <shellapi.h>

#include <cstdio>

namespace {

std::string Utf8Of(const wchar_t* wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// The arguments as the user typed them, in UTF-8 like everywhere else: main's narrow argv is
// in the ANSI code page and has already lost every character that page lacks.
std::vector<std::string> Utf8Arguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

// Bytes pass through unchanged (the program writes its own CR LF and notes keep theirs), and a
// console shows the UTF-8 output as text.
void PrepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

}  // namespace

int main() {
    PrepareStandardStreams();
    std::ios::sync_with_stdio(false);
    return pregonix::cli::RunCli(Utf8Arguments(), std::cin, std::cout, std::cerr);
}

#else

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv, argv + argc);
    return pregonix::cli::RunCli(arguments, std::cin, std::cout, std::cerr);
}

#endif
