#include "app/window/window_files.hpp"

#include <string>
#include <system_error>

#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"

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
    const fs::path left = fs::absolute(a, ec).lexically_normal();
    const fs::path right = fs::absolute(b, ec).lexically_normal();
    return left == right;
}

std::optional<fs::path> NewestOtherSave(const fs::path& folder, const fs::path& shown) {
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path file = it->path();
        if (!IsSave(file) || !it->is_regular_file(ec) || SameFile(file, shown)) continue;
        const fs::file_time_type time = it->last_write_time(ec);
        if (ec) continue;
        if (!newest || time > newestTime || (time == newestTime && file.filename() > newest->filename())) {
            newest = file;
            newestTime = time;
        }
    }
    return newest;
}

TemporaryPages::~TemporaryPages() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

fs::path TemporaryPages::Write(const fs::path& stem, std::string_view page) {
    if (folder_.empty()) folder_ = MakeOwnFolder();
    const fs::path name = stem.filename().empty() ? fs::path("report") : stem.filename();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(page.data());
    while (true) {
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
