/*
 * Turns the name of a saved game into the game's folder and finds files below it. DiskName makes
 * the name absolute, GameDir cuts it down to its folder and steps up one, and FindGameFile walks
 * from there through FindAll, one component at a time. Outside Windows each component is looked up
 * by Found, which reads the folder when the exact spelling is absent. The device name test and the
 * lookup of the running program stand apart from that path. Nothing is cached, so a result holds
 * for the disk as it was during the call.
 */
#include "platform/paths.hpp"

#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/translation.hpp"
#include "platform/utf8.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace rostermark {

namespace {

using Native = std::filesystem::path::string_type;

// Cuts after the last separator, then drops that one too if it is `dropped` and not needed. A root
// keeps its separator, as /X.SAV gives / and not an empty name; so does a doubled one, as A\\B
// gives A\\. A name without a separator gives an empty string.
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

// An empty path stays empty: a separator there would turn a relative name into one at the root.
void AppendSeparator(Native& path) {
    constexpr auto kSep = std::filesystem::path::preferred_separator;
    if (!path.empty() && path.back() != kSep && path.back() != Native::value_type('/'))
        path += kSep;
}

// Looks at the entry itself, not at what a link points to, so a dangling link exists. The error
// code keeps a failed lookup from throwing.
bool Exists(const Native& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

#ifdef _WIN32

// A name from a game file as the system's ANSI code page spells it.
Native WideFromAnsi(std::string_view text) {
    // MultiByteToWideChar fails on a length of 0, so empty text is answered here. Otherwise the
    // first call only measures and the second fills the buffer.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    Native wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
    return wide;
}

// Windows file names ignore case already.
std::optional<Native> Found(const Native& folder, const Native& name) {
    Native path = folder;
    AppendSeparator(path);
    path += name;
    if (Exists(path)) return path;
    return std::nullopt;
}

#else

// `folder` + `name` as written when it exists, else the first (by byte order)
// entry of the folder whose name matches ignoring ASCII letter case.
std::optional<Native> Found(const Native& folder, std::string_view name) {
    Native path = folder;
    AppendSeparator(path);
    Native exact = path + std::string(name);
    // An empty name counts as found and gives the folder with its separator.
    if (name.empty() || Exists(exact)) return exact;
    // Folders copied from Windows keep names like EQUIP97.EQP.
    std::string best;
    std::error_code ec;
    // A folder that is missing or cannot be read sets `ec` and ends the loop, so the name is
    // simply not found.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().native();
        // Keeping the lowest name makes the result independent of the order in which the folder
        // lists its entries: of EQUIP.EQP and Equip.eqp, the first wins for equip.eqp.
        if (EqualIgnoringAsciiCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    if (best.empty()) return std::nullopt;
    return path + best;
}

#endif

using Components = std::span<const std::string_view>;

// Joins the components, each found as Found() finds it or kept as written.
// `lastFound` (when given) tells whether the last one was found.
Native FindAll(const std::filesystem::path& dir, Components components,
               bool* lastFound = nullptr) {
    Native result = dir.native();
    bool found = true;
    for (std::string_view component : components) {
#ifdef _WIN32
        AppendSeparator(result);
        result += WideFromAnsi(component);
#else
        // Searches in the folder as matched so far, so a corrected spelling carries over to the
        // components below it. After a miss the later ones normally miss too and are appended as
        // written.
        auto match = Found(result, component);
        found = match.has_value();
        if (found) {
            result = *match;
        } else {
            AppendSeparator(result);
            result += std::string(component);
        }
#endif
    }
#ifdef _WIN32
    // The loop above does not look at the disk on Windows; one check of the whole path does, and
    // only for a caller that asks.
    if (lastFound != nullptr) found = Exists(result);
#endif
    if (lastFound != nullptr) *lastFound = found;
    return result;
}

// Only a view: the list's array lives as long as the caller's argument, so the span must not be
// kept beyond the call.
Components AsSpan(std::initializer_list<std::string_view> components) {
    return Components(components.begin(), components.size());
}

}  // namespace

std::string FolderPartWindows(std::string_view name) {
    return FolderPartOf<char>(name, "\\:", '\\');
}

std::wstring FolderPartWindows(std::wstring_view name) {
    return FolderPartOf<wchar_t>(name, L"\\:", L'\\');
}

std::string FolderPartPosix(std::string_view name) { return FolderPartOf<char>(name, "/", '/'); }

// The parent step stays in the path for the system to resolve: /games/SAVE/X.SAV gives
// /games/SAVE/../ here. Pass a name that went through DiskName, so that there is a folder part to
// cut.
std::filesystem::path GameDir(const std::filesystem::path& saveFile) {
#ifdef _WIN32
    return std::filesystem::path(FolderPartWindows(saveFile.native()) + L"\\..\\");
#else
    return std::filesystem::path(FolderPartPosix(saveFile.native()) + "/../");
#endif
}

std::filesystem::path DiskName(const std::filesystem::path& saveFile) {
    if (saveFile.empty()) throw GameError(Said{TrMark("saved game"), {}}, Said{TrMark("no file name given"), {}});
    // Relative names are resolved against the current folder at this moment; the file need not
    // exist.
    return std::filesystem::absolute(saveFile).make_preferred();
}

std::filesystem::path FindGameFile(const std::filesystem::path& dir,
                                   std::initializer_list<std::string_view> components) {
    return std::filesystem::path(FindAll(dir, AsSpan(components)));
}

std::filesystem::path FindGameFile(const std::filesystem::path& dir,
                                   std::initializer_list<std::string_view> components,
                                   std::string_view lastSpelledOtherwise) {
    const Components all = AsSpan(components);
    bool found = false;
    const Native asWritten = FindAll(dir, all, &found);
    // A second search is pointless when the name was found or both spellings are the same; without
    // components there is no last one to replace.
    if (found || all.empty() || lastSpelledOtherwise == all.back()) return asWritten;
    // asWritten already ends in the failed name, so the folder is found again without it.
    const Native folder = FindAll(dir, all.first(all.size() - 1));
#ifdef _WIN32
    // This spelling is UTF-8, unlike the components, which FindAll converts from the ANSI code
    // page.
    const auto other = Found(folder, WideFromUtf8(lastSpelledOtherwise));
#else
    const auto other = Found(folder, lastSpelledOtherwise);
#endif
    return std::filesystem::path(other ? *other : asWritten);
}

bool IsReservedDeviceName(std::string_view name) {
    // Windows drops trailing dots and spaces; the device is what comes before
    // the first dot, without trailing spaces ("NUL .txt" is NUL too).
    const std::size_t last = name.find_last_not_of(". ");
    if (last == std::string_view::npos) return false;
    name = name.substr(0, last + 1);
    name = name.substr(0, name.find('.'));
    // For a name such as .nul nothing is left before the dot; npos + 1 wraps to 0, and the empty
    // name matches no device.
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL",
                                                                 "CONIN$", "CONOUT$"};
    for (std::string_view device : kDevices)
        if (EqualIgnoringAsciiCase(name, device)) return true;
    // The length is tested first, so name[3] exists; COM10 has five characters and is an ordinary
    // name.
    return name.size() == 4 && (EqualIgnoringAsciiCase(name.substr(0, 3), "COM") ||
                                EqualIgnoringAsciiCase(name.substr(0, 3), "LPT")) &&
           name[3] >= '0' && name[3] <= '9';
}

std::filesystem::path RunningProgram() {
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A length that fills the buffer means the path was cut short, which is treated like a
    // failure.
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    return std::filesystem::path(name);
#else
    std::error_code error;
    // The link exists where Linux's /proc is mounted; elsewhere the read fails and the result is
    // empty.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program;
#endif
}

}  // namespace rostermark
