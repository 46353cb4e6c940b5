#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.hpp"
#include "platform/utf8.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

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
    for (int i = 0; i < argc; ++i) args.push_back(rostermark::Utf8FromWide(wide[i]));
    LocalFree(wide);
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    return rostermark::RunCommand(argc, argv.data(), std::cout, std::cerr);
}

#else

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // A report is one short process: memory freed on the way (the games as
    // read, the roster) is used again for what follows instead of going back
    // to the system and being faulted in anew, which costs more than the
    // work on the largest game.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#ifdef MADV_POPULATE_WRITE
    // The first 256 KiB of the heap, about what the smallest report uses (the
    // save's image alone is 100,000 bytes), made ready in one call instead of
    // a fault at each first touch of a page; freed, it serves what follows.
    // A system without the call leaves it to the faults.
    constexpr std::size_t kReady = 256 << 10;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (void* block = pageSize > 0 ? std::malloc(kReady) : nullptr) {
        const auto page = static_cast<std::uintptr_t>(pageSize);
        const auto from = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (from + page - 1) & ~(page - 1);
        const std::uintptr_t last = (from + kReady) & ~(page - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
        std::free(block);
    }
#endif
#endif
    return rostermark::RunCommand(argc, argv, std::cout, std::cerr);
}

#endif
