#include "app/cli/console_output.hpp"

#include "app/display_text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <ostream>

#ifdef _WIN32
#include <windows.h>

#include "platform/utf8.hpp"
#else
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#endif

namespace rostermark {

namespace {

WriteStatus FailedWith(int error) {
    if (error == EPIPE) return {WriteStatus::Kind::ClosedPipe, std::strerror(error)};
    return {WriteStatus::Kind::Failed, error != 0 ? std::strerror(error) : "write failed"};
}

// Any stream: its state says whether the write and the flush went through, and
// errno, where the stream's buffer sets it, why not.
WriteStatus WriteToStream(std::ostream& out, std::string_view bytes) {
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (out) return {};
    return FailedWith(errno);
}

}  // namespace

#ifdef _WIN32

// On a Windows console, UTF-8 text goes through the wide console API so that
// non-ASCII names show right whatever the console's code page; everywhere
// else (files, pipes) the bytes go out unchanged.
WriteStatus WriteOutput(std::ostream& out, std::string_view bytes, bool utf8) {
    const bool toStdout = &out == &std::cout;
    HANDLE console = (toStdout || &out == &std::cerr)
                         ? GetStdHandle(toStdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)
                         : nullptr;
    DWORD mode = 0;
    if (utf8 && console != nullptr && GetConsoleMode(console, &mode)) {
        out.flush();
        const std::wstring wide = WideFromUtf8(bytes);
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
            return {WriteStatus::Kind::Failed, "the console refused the text"};
        return {};
    }
    return WriteToStream(out, bytes);
}

bool IsTerminal(const std::ostream& out) {
    DWORD mode = 0;
    if (&out == &std::cerr) return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    return &out == &std::cout && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::string TerminalCodeset() { return "cp" + std::to_string(GetConsoleOutputCP()); }

#else

WriteStatus WriteOutput(std::ostream& out, std::string_view bytes, bool) {
    if (&out != &std::cout) return WriteToStream(out, bytes);
    // Standard output itself: straight to the descriptor, which gives the
    // failure's reason (a stream only says that it failed) and needs no copy.
    out.flush();
    std::fflush(stdout);
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FailedWith(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

bool IsTerminal(const std::ostream& out) {
    if (&out == &std::cerr) return ::isatty(STDERR_FILENO) == 1;
    return &out == &std::cout && ::isatty(STDOUT_FILENO) == 1;
}

// The environment's character type for the moment it takes to ask, then
// back to what it was: nothing the command writes follows the locale.
// (newlocale() would spare that, but leaks its path when LOCPATH is set.)
std::string TerminalCodeset() {
    const char* was = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = was != nullptr ? was : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, previous.c_str());
    return codeset;
}

#endif

bool WriteAll(std::ostream& out, std::ostream& err, std::string_view bytes, bool utf8,
              const char* what) {
    const WriteStatus status = WriteOutput(out, bytes, utf8);
    if (status.kind == WriteStatus::Kind::Failed)
        WriteOutput(err, std::string("rostermark: cannot write the ") + what + ": " + status.cause + "\n",
                    true);
    return status.kind == WriteStatus::Kind::Written;
}

bool WriteAllLines(std::ostream& out, std::ostream& err, const std::vector<std::string>& lines,
                   std::string_view eol, bool utf8, const char* what) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::string piece;
    piece.reserve(kPiece);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        piece.append(lines[k]).append(eol);
        const bool last = k + 1 == lines.size();
        if (!last && piece.size() + lines[k + 1].size() + eol.size() <= kPiece) continue;
        if (!WriteAll(out, err, piece, utf8, what)) return false;
        piece.clear();
    }
    return true;
}

bool WriteReportOutput(std::ostream& out, std::ostream& err, ReportOutput output,
                       std::string_view eol, bool utf8) {
    if (!output.isText()) {
        const std::string_view bytes(reinterpret_cast<const char*>(output.bytes.data()), output.bytes.size());
        return WriteAll(out, err, bytes, false, "report");
    }
    if (IsTerminal(out)) {
        const std::bitset<32> shown = utf8 ? std::bitset<32>{} : PrintableHighBytes(TerminalCodeset());
        for (auto& line : output.lines) line = TerminalLine(line, utf8, shown);
    }
    return WriteAllLines(out, err, output.lines, eol, utf8, "report");
}

}  // namespace rostermark
