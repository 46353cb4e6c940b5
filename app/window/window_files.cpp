/*
 * Finds, names and writes files for the window: picks the newest other save in a folder, turns
 * text into a usable file name, locates the installed documents and keeps pages for the browser.
 * OfferedFileName cleans its text through SafeFileName before it adds the page's suffix and the
 * extension. A TemporaryPages object makes its folder at the first Write, reuses it for later ones
 * and removes it when destroyed, so a returned path is good only while the object lives.
 */
#include "app/window/window_files.hpp"

#include <string>
#include <system_error>

#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"
#include "platform/paths.hpp"
#include "platform/translation.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace rostermark {

namespace fs = std::filesystem;

namespace {

bool IsSave(const fs::path& file) {
    const std::string extension = PathText(file.extension());
    return extension.size() == 4 && AsciiLower(extension[1]) == 's' && AsciiLower(extension[2]) == 'a' &&
           AsciiLower(extension[3]) == 'v';
}

// A folder of our own under the temporary folder: made anew, never one that
// was there before.
fs::path MakeOwnFolder() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) throw GameError("temporary folder", ec.message());
#ifdef _WIN32
    // The user's temporary folder is the user's alone; a name taken already fails.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = temp / ("rostermark-" + std::to_string(GetCurrentProcessId()) + "-" +
                                        std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw GameError(PathText(temp), "cannot make a folder for the page there");
#else
    // mkdtemp writes the real name over the six X in this buffer, so the string must be writable
    // and holds the folder's path afterwards.
    std::string name = PathText(temp / "rostermark-XXXXXX");
    if (::mkdtemp(name.data()) == nullptr)  // mode 0700
        throw GameError(PathText(temp), std::string("cannot make a folder for the page there: ") + std::strerror(errno));
    return fs::path(name);
#endif
}

}  // namespace

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    // equivalent() also returns false for paths that lead to no file, so the names decide then:
    // with both missing, saves/../a.sav and a.sav come out equal.
    const fs::path left = fs::absolute(a, ec).lexically_normal();
    const fs::path right = fs::absolute(b, ec).lexically_normal();
    return left == right;
}

std::optional<fs::path> NewestOtherSave(const fs::path& folder, const fs::path& shown) {
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    std::error_code ec;
    // A folder that cannot be opened sets ec before the first pass, and the result is none. An
    // error on one entry only skips that entry, because increment() clears ec when it succeeds.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path file = it->path();
        if (!IsSave(file) || !it->is_regular_file(ec) || SameFile(file, shown)) continue;
        const fs::file_time_type time = it->last_write_time(ec);
        if (ec) continue;
        // The order of a directory listing is not fixed, so the greater name settles equal times
        // and the same files give the same answer.
        if (!newest || time > newestTime || (time == newestTime && file.filename() > newest->filename())) {
            newest = file;
            newestTime = time;
        }
    }
    return newest;
}

std::string SafeFileName(std::string_view name) {
    std::string out;
    const auto space = [&out] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below 0x20
        // without this cast.
        const auto c = static_cast<unsigned char>(name[i]);
        const bool c1 = c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(name[i + 1]) <= 0x9F;  // U+0080 to U+009F
        if (c < 0x20 || c == 0x7F || c1 || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
            // space() adds nothing at the start or after another space, so "a: b" becomes "a b". A
            // C1 control takes two bytes, and the second is skipped too.
            space();
            if (c1) ++i;
        } else if (c == ' ') {
            space();
        } else {
            out += static_cast<char>(c);
        }
    }
    const auto trim = [&out] {
        const std::size_t first = out.find_first_not_of(". ");
        if (first == std::string::npos) {
            out.clear();
            return;
        }
        out = out.substr(first, out.find_last_not_of(". ") - first + 1);
    };
    trim();
    if (out.size() > kMaxFileNameBytes) {
        // out[cut] is the first byte dropped. With a two-byte character at 119 and 120, byte 120
        // is a continuation byte, so cut goes back to 119 and the character is dropped whole.
        std::size_t cut = kMaxFileNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        out.resize(cut);
        trim();
    }
    if (out.empty() || !IsReservedDeviceName(out)) return out;
    // Appended piece by piece: GCC 12 sees a false overlap in an insert at the front.
    std::string prefixed = "_";
    prefixed += out;
    return prefixed;
}

fs::path OfferedFileName(std::string_view scenario, int turn, const fs::path& save, Page page,
                         std::string_view extension) {
    std::string stem = SafeFileName(Fill(Tr("{scenario} - turn {turn}"),
                                         {{"scenario", std::string(scenario)}, {"turn", std::to_string(turn)}}));
    // The scenario is tested by itself, because the filled text holds the turn as well and would
    // not come out empty.
    if (SafeFileName(scenario).empty()) stem = SafeFileName(PathText(save.stem()));
    if (stem.empty()) stem = "report";
    if (page == Page::History) stem += "-history";
    if (page == Page::Map) stem += "-map";
    return PathFromText(stem + "." + std::string(extension));
}

fs::path DocumentFolder() {
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A path too long for the buffer is cut and the buffer's size returned, so that result counts
    // as failure, like 0.
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    return fs::path(name).parent_path();
#else
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Two steps up from the program: /usr/bin/x gives /usr/share/doc/rostermark.
    return program.parent_path().parent_path() / "share" / "doc" / "rostermark";
#endif
}

fs::path ManualFile(const fs::path& documents) {
#ifdef _WIN32
    return documents / "README.txt";
#else
    return documents / "README.md";
#endif
}

std::string NoticesPlace(const fs::path& documents) {
#ifdef _WIN32
    return Fill(Tr("{file} and the {folder} folder beside it"),
                {{"file", PathText(documents / "LICENSE.txt")}, {"folder", "LICENSES"}});
#else
    return PathText(documents / "copyright");
#endif
}

TemporaryPages::~TemporaryPages() {
    // With ec, remove_all reports a failing file system instead of throwing; an exception leaving
    // a destructor would end the program.
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

fs::path TemporaryPages::Write(const fs::path& stem, std::string_view page) {
    if (folder_.empty()) folder_ = MakeOwnFolder();
    const fs::path name = stem.filename().empty() ? fs::path("report") : stem.filename();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(page.data());
    while (true) {
        // Counted before each try, so a number refused is not tried again. The count runs on
        // across stems: after GAME1.html, a page for GAME2 becomes GAME2-2.html.
        ++written_;
        fs::path file = folder_ / name;
        // Appended piece by piece: GCC 12 sees a false overlap in "-" + number.
        if (written_ > 1) {
            file += "-";
            file += std::to_string(written_);
        }
        file += ".html";
        if (WriteNewFile(file, {bytes, page.size()})) return file;
    }
}

}  // namespace rostermark
