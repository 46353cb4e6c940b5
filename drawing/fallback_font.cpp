// The fallback font's file, read from beside the programs the first time a
// text needs a character the built-in font lacks: the programs' own folder
// (the Windows programs, a build folder), then share/rostermark beside their
// folder (an installed package). Whatever the systems' fonts are, the
// pictures are drawn with this one file.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "drawing/font_files.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace rostermark::drawing {

namespace {

// The folder of the running program; empty when the system does not tell.
std::filesystem::path ProgramFolder() {
    std::error_code error;
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name).parent_path();
#else
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

std::vector<std::uint8_t> ReadFallbackFont() {
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) return {};
    for (const std::filesystem::path& file :
         {folder / kFallbackFontFile, folder.parent_path() / "share" / "rostermark" / kFallbackFontFile}) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        if (in.bad() || bytes.empty()) continue;
        return bytes;
    }
    return {};
}

}  // namespace

std::span<const std::uint8_t> FallbackFontFile() {
    static const std::vector<std::uint8_t> bytes = ReadFallbackFont();
    return bytes;
}

}  // namespace rostermark::drawing
