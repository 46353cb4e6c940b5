#include "platform/paths.hpp"

#include <algorithm>
#include <system_error>

namespace rostermark {

namespace {

template <class Char>
std::basic_string<Char> FolderPartOf(std::basic_string_view<Char> name,
                                     std::basic_string_view<Char> separators, Char dropped) {
    auto p = name.find_last_of(separators);
    if (p == std::basic_string_view<Char>::npos) return {};
    std::size_t end = p + 1;
    if (name[p] == dropped && p > 0 && name[p - 1] != Char(':') && name[p - 1] != dropped)
        end = p;
    return std::basic_string<Char>(name.substr(0, end));
}

#ifndef _WIN32
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
#endif

}  // namespace

std::string FolderPartWindows(std::string_view name) {
    return FolderPartOf<char>(name, "\\:", '\\');
}

std::wstring FolderPartWindows(std::wstring_view name) {
    return FolderPartOf<wchar_t>(name, L"\\:", L'\\');
}

std::string FolderPartPosix(std::string_view name) { return FolderPartOf<char>(name, "/", '/'); }

std::filesystem::path GameDir(const std::filesystem::path& saveFile) {
#ifdef _WIN32
    return std::filesystem::path(FolderPartWindows(saveFile.native()) + L"\\..\\");
#else
    return std::filesystem::path(FolderPartPosix(saveFile.native()) + "/../");
#endif
}

std::filesystem::path FindGameFile(const std::filesystem::path& dir,
                                   std::initializer_list<std::string_view> components) {
    using Native = std::filesystem::path::string_type;
    constexpr auto kSep = std::filesystem::path::preferred_separator;
    Native result = dir.native();
    for (std::string_view component : components) {
        if (!result.empty() && result.back() != kSep && result.back() != Native::value_type('/'))
            result += kSep;
#ifdef _WIN32
        result += std::filesystem::path(std::string(component)).native();
#else
        Native exact = result + std::string(component);
        std::error_code ec;
        if (component.empty() || std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) {
            result = exact;
            continue;
        }
        // Folders copied from Windows keep names like EQUIP97.EQP.
        std::string best;
        for (auto it = std::filesystem::directory_iterator(result, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            std::string name = it->path().filename().native();
            if (SameIgnoringAsciiCase(name, component) && (best.empty() || name < best)) best = name;
        }
        result += best.empty() ? std::string(component) : best;
#endif
    }
    return std::filesystem::path(result);
}

}  // namespace rostermark
