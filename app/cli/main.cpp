#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace {

std::string Utf8From(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);  // the terminator
    return out;
}

}  // namespace

// The arguments as the system holds them (UTF-16), handed on as UTF-8: the
// narrow argv would have turned every letter outside the ANSI code page into
// '?', and a saved game in such a folder could not be found.
int main() {
    // The report carries its own line ends.
    _setmode(_fileno(stdout), _O_BINARY);
    int argc = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (wide == nullptr) {
        std::cerr << "rostermark: cannot read the command line\n";
        return rostermark::kExitUsage;
    }
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Utf8From(wide[i]));
    LocalFree(wide);
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    return rostermark::RunCommand(argc, argv.data(), std::cout, std::cerr);
}

#else

int main(int argc, char** argv) { return rostermark::RunCommand(argc, argv, std::cout, std::cerr); }

#endif
