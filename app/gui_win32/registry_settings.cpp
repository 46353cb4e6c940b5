/*
 * Keeps the window's settings, and single entries, as string values of a registry key. Both
 * readers open the key for queries, fetch through StringValue and close it; both writers create or
 * open the key, convert the texts to UTF-16 and set them. No handle outlives a call, so each call
 * opens the key anew.
 */
#include "app/gui_win32/registry_settings.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/utf8.hpp"

namespace rostermark {

namespace {

// The longest path Windows takes (32767 UTF-16 units) and its NUL: a longer
// value is not ours, and is not read at all.
constexpr DWORD kMaxValueBytes = (32767 + 1) * sizeof(wchar_t);

// Asks twice: first without a buffer, for type and size, then for the data. A value that is
// absent, not REG_SZ, too long or grown between the two calls gives nothing.
std::optional<std::string> StringValue(HKEY key, const std::string& name) {
    const std::wstring wideName = WideFromUtf8(name);
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ || bytes > kMaxValueBytes)
        return std::nullopt;
    // The extra unit makes room for an odd byte count: 7 bytes give 3 + 1 units, which hold 8.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // A stored string need not end in NUL, or may carry several.
    std::wstring text(data.data(), bytes / sizeof(wchar_t));
    // Without a NUL find gives npos, for which erase would throw; min makes it size(), which
    // erases nothing. "de" stored with its NUL is 6 bytes, so 3 units, cut at index 2.
    text.erase(std::min(text.find(L'\0'), text.size()));
    return Utf8FromWide(text);
}

}  // namespace

WindowSettings ReadSettings(const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return WindowSettings{};
    // SettingsFrom reads through the open key, so the key is closed only after it returns.
    WindowSettings settings =
        SettingsFrom([opened](const std::string& name) { return StringValue(opened, name); });
    RegCloseKey(opened);
    return settings;
}

std::optional<std::string> ReadEntry(const std::wstring& key, const std::string& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<std::string> value = StringValue(opened, name);
    RegCloseKey(opened);
    return value;
}

bool WriteEntry(const std::wstring& key, const std::string& name, const std::string& text) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &created, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring value = WideFromUtf8(text);
    // The size counts the closing NUL: "de" is written as (2 + 1) * 2 = 6 bytes.
    const bool written = RegSetValueExW(created, WideFromUtf8(name).c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(created);
    return written;
}

bool WriteSettings(const std::wstring& key, const WindowSettings& settings) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &created, nullptr) != ERROR_SUCCESS)
        return false;
    bool written = true;
    for (const auto& [name, text] : SettingsEntries(settings)) {
        const std::wstring value = WideFromUtf8(text);
        const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        // &= does not stop early: after one value fails the others are still written, and the
        // result is false.
        written &= RegSetValueExW(created, WideFromUtf8(name).c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(value.c_str()),
                                  bytes) == ERROR_SUCCESS;
    }
    RegCloseKey(created);
    return written;
}

}  // namespace rostermark
