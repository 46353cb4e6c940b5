#include "app/cli/console_output.hpp"

#include <ostream>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include <iostream>
#include <string>
#endif

namespace rostermark {

// On a Windows console, UTF-8 text goes through the wide console API so that
// non-ASCII names show right whatever the console's code page; everywhere
// else (files, pipes, other systems) the bytes go out unchanged.
void WriteOutput(std::ostream& out, std::string_view bytes, bool utf8) {
#ifdef _WIN32
    const bool toStdout = &out == &std::cout;
    HANDLE console = (toStdout || &out == &std::cerr)
                         ? GetStdHandle(toStdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)
                         : nullptr;
    DWORD mode = 0;
    if (utf8 && console != nullptr && GetConsoleMode(console, &mode)) {
        out.flush();
        const int size = static_cast<int>(bytes.size());
        int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), n);
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#else
    (void)utf8;
#endif
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
}

}  // namespace rostermark
